#pragma once
// One staff member's contract: status, contracted hours and end of service.
// "Save Contract Details" stores the record with those three replaced and
// closes the page once the write succeeded.
#include "models/models.h"
#include "ui/layout/leave_guard.h"

#include <QWidget>
#include <optional>

class ChoiceBox;
class DataService;
class FormField;
class QLineEdit;
class QPushButton;

class ContractManagerPage : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    static inline const QStringList statuses{QStringLiteral("Active"), QStringLiteral("Expired"),
                                             QStringLiteral("Notice Period"), QStringLiteral("Suspended")};

    ContractManagerPage(DataService& data, const EmployeeModel& staff, QWidget* parent = nullptr);

    ChoiceBox* statusBox() const { return m_status; }
    QLineEdit* hoursField() const { return m_hours; }
    QPushButton* endDateButton() const { return m_endDate; }
    QPushButton* clearEndDateButton() const { return m_clearEndDate; }
    QPushButton* saveButton() const { return m_save; }
    std::optional<QDate> endDate() const { return m_end; }

    void setEndDate(const std::optional<QDate>& date);
    void save();
    bool isModified() const;
    bool confirmLeave() override;

private:
    void chooseEndDate();
    void showEndDate();

    DataService& m_data;
    EmployeeModel m_staff;
    std::optional<QDate> m_end;
    bool m_saving = false;
    bool m_saved = false;

    ChoiceBox* m_status;
    FormField* m_hoursField;
    QLineEdit* m_hours;
    QPushButton* m_endDate;
    QPushButton* m_clearEndDate;
    QPushButton* m_save;
};
