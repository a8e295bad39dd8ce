#pragma once
// "New Compliance Record" / "Edit Compliance Record": staff member, type,
// name, reference, issue and expiry dates and notes. Save needs a staff
// member and a name, waits for the write and closes once it succeeded.
#include "models/models.h"
#include "ui/widgets/record_dialog.h"

#include <optional>

class ChoiceBox;
class DataService;
class FormField;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ComplianceRecordDialog : public RecordDialog {
    Q_OBJECT
public:
    ComplianceRecordDialog(DataService& data, const QList<EmployeeModel>& staff,
                           const std::optional<ComplianceRecordModel>& record, QWidget* parent = nullptr);

    ChoiceBox* staffBox() const { return m_staff; }
    ChoiceBox* typeBox() const { return m_type; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* issueButton() const { return m_issue; }
    QPushButton* expiryButton() const { return m_expiry; }
    QPushButton* clearExpiryButton() const { return m_clearExpiry; }

    void setIssueDate(const QDate& date);
    void setExpiryDate(const std::optional<QDate>& date);

protected:
    bool validate() override;
    QFuture<void> write() override;

private:
    void showDates();
    void chooseIssueDate();
    void chooseExpiryDate();

    DataService& m_data;
    ComplianceRecordModel m_record;
    // The stored record as the dialog opened it, which a save expects still to find.
    std::optional<ComplianceRecordModel> m_asRead;

    ChoiceBox* m_staff;
    FormField* m_staffField;
    ChoiceBox* m_type;
    FormField* m_nameField;
    QLineEdit* m_name;
    QLineEdit* m_reference;
    QPushButton* m_issue;
    QPushButton* m_expiry;
    QPushButton* m_clearExpiry;
    QPlainTextEdit* m_notes;
};
