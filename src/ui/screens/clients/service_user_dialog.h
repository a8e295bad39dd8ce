#pragma once
// Creates or edits one client. An edit replaces name, initials, address,
// location, staffing numbers and group, and keeps the client's important
// dates, team leader and regular staff as stored.
#include "models/models.h"
#include "ui/widgets/record_dialog.h"

#include <QStringList>
#include <optional>

class ChoiceBox;
class DataService;
class FormField;
class LocationChoice;
class QLineEdit;
class QPlainTextEdit;
class WholeNumberField;

class ServiceUserDialog : public RecordDialog {
    Q_OBJECT
public:
    static const QStringList& clientGroups();

    ServiceUserDialog(DataService& data, std::optional<ServiceUserModel> existing, QWidget* parent = nullptr);

    bool isNew() const { return !m_existing.has_value(); }
    // Names of the people already stored: adding one of them again asks first.
    void setNamesInUse(QStringList names) { m_namesInUse = std::move(names); }
    QString savedName() const;
    ServiceUserModel record() const;

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* initialsField() const { return m_initials; }
    QPlainTextEdit* addressField() const { return m_address; }
    WholeNumberField* amField() const { return m_am; }
    WholeNumberField* pmField() const { return m_pm; }
    LocationChoice* locationChoice() const { return m_location; }
    ChoiceBox* groupBox() const { return m_group; }
    FormField* field(const QString& label) const;

protected:
    bool validate() override;
    QFuture<void> write() override;

private:
    DataService& m_data;
    std::optional<ServiceUserModel> m_existing;

    QLineEdit* m_name;
    QLineEdit* m_initials;
    LocationChoice* m_location;
    QPlainTextEdit* m_address;
    WholeNumberField* m_am;
    WholeNumberField* m_pm;
    ChoiceBox* m_group;
    QList<FormField*> m_fields;
    QStringList m_namesInUse;
};
