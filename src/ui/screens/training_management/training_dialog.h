#pragma once
// "New Training" / "Edit Training": name, date range, location and the staff
// attending. Save waits for the write and closes once it succeeded.
#include "models/models.h"
#include "ui/widgets/record_dialog.h"

#include <QDate>
#include <optional>

class DataService;
class FormField;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

class TrainingDialog : public RecordDialog {
    Q_OBJECT
public:
    TrainingDialog(DataService& data, const std::optional<TrainingModel>& training, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* locationField() const { return m_location; }
    QPushButton* dateButton() const { return m_dates; }
    QToolButton* addStaffButton() const { return m_addStaff; }
    const QStringList& attendingIds() const { return m_staffIds; }
    bool staffLoaded() const { return m_staffLoaded; }

    // A chosen range: the end is none when it is the start's day.
    void setDates(const QDate& first, const QDate& last);
    void setAttending(const QStringList& ids);
    void chooseStaff();

protected:
    bool validate() override;
    QFuture<void> write() override;

private:
    void chooseDates();
    void showDates();
    void showChips();

    DataService& m_data;
    QString m_id;
    std::optional<TrainingModel> m_asRead;
    QDateTime m_start;
    OptionalDate m_end;
    QStringList m_staffIds;
    QList<EmployeeModel> m_staff;
    bool m_staffLoaded = false;

    FormField* m_nameField;
    QLineEdit* m_name;
    QLineEdit* m_location;
    QPushButton* m_dates;
    QStackedWidget* m_staffArea;
    QGridLayout* m_chips;
    QToolButton* m_addStaff;
};
