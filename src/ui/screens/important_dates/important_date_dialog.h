#pragma once
// Adds or edits one important date of a client: type, description,
// staffing requirement, day and nominated staff. Save hands the date to the
// caller's write (the client is saved with it) and closes only when that
// write succeeded.
#include "models/models.h"
#include "ui/widgets/record_dialog.h"

#include <functional>
#include <optional>

class ChoiceBox;
class DataService;
class DateField;
class QLineEdit;
class StaffListWidget;

class ImportantDateDialog : public RecordDialog {
    Q_OBJECT
public:
    using Write = std::function<QFuture<void>(const ImportantDateModel&)>;

    ImportantDateDialog(DataService& data, std::optional<ImportantDateModel> existing, Write write,
                        QWidget* parent = nullptr);

    ImportantDateModel result() const;
    void setDate(const QDate& day);

    ChoiceBox* typeBox() const { return m_type; }
    ChoiceBox* requirementBox() const { return m_requirement; }
    QLineEdit* descriptionField() const { return m_description; }
    StaffListWidget* staffList() const { return m_staff; }

protected:
    bool validate() override { return true; }
    QFuture<void> write() override;

private:
    std::optional<ImportantDateModel> m_existing;
    Write m_write;
    QString m_newId;
    QDateTime m_date;
    QStringList m_assigned;

    ChoiceBox* m_type;
    QLineEdit* m_description;
    ChoiceBox* m_requirement;
    DateField* m_dateField;
    StaffListWidget* m_staff;
};
