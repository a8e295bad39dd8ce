#pragma once
// Creates or edits one staff member: personal details, portal login, job,
// contract, holidays and groups. An edit replaces exactly the fields shown
// here and keeps availability, colour, team-leader flag and device tokens.
#include "models/models.h"
#include "ui/widgets/record_dialog.h"

#include <array>
#include <QHash>
#include <QStringList>
#include <optional>

class ChoiceBox;
class DataService;
class DateField;
class DecimalField;
class FormField;
class LocationChoice;
class FlowLayout;
class QLabel;
class QLineEdit;
class QListWidget;

class EmployeeDialog : public RecordDialog {
    Q_OBJECT
public:
    // groups: the names the group menu offers, in order.
    EmployeeDialog(DataService& data, std::optional<EmployeeModel> existing, QStringList groups,
                   QWidget* parent = nullptr);

    bool isNew() const { return !m_existing.has_value(); }
    // Names of the people already stored: adding one of them again asks first.
    void setNamesInUse(QStringList names) { m_namesInUse = std::move(names); }
    // Client names by identifier: group chips show a client's name, not its identifier.
    void setClientNames(QHash<QString, QString> namesById);
    QString savedName() const;
    // The record Save writes.
    EmployeeModel record() const;

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* usernameField() const { return m_username; }
    DecimalField* contractHoursField() const { return m_contractHours; }
    DecimalField* minHoursField() const { return m_minHours; }
    DecimalField* maxHoursField() const { return m_maxHours; }
    ChoiceBox* roleBox() const { return m_role; }
    ChoiceBox* statusBox() const { return m_status; }
    LocationChoice* placeChoice() const { return m_place; }
    QListWidget* holidayList() const { return m_holidayList; }
    const QList<QDateTime>& holidays() const { return m_holidays; }
    const QStringList& assignedGroups() const { return m_groups; }
    // Adds every calendar day of the span the list does not hold yet, keeping it sorted.
    void addHolidays(const QDate& first, const QDate& last);
    void addGroup(const QString& group);
    void removeGroup(const QString& group);
    void setDateOfBirth(const QDate& date);
    void setServiceEndDate(const QDate& date);

protected:
    bool validate() override;
    QFuture<void> write() override;

private:
    QWidget* personalSection();
    QWidget* jobSection();
    QWidget* contractSection();
    QWidget* holidaySection();
    QWidget* groupSection();
    void showHolidays();
    void showGroups();

    DataService& m_data;
    std::optional<EmployeeModel> m_existing;
    QStringList m_groupChoices;
    std::optional<QDate> m_dateOfBirth;
    std::optional<QDate> m_serviceEnd;
    QList<QDateTime> m_holidays;
    QStringList m_groups;

    QLineEdit* m_name;
    FormField* m_nameField;
    DateField* m_birth;
    QLineEdit* m_username;
    ChoiceBox* m_role;
    LocationChoice* m_place;
    DecimalField* m_contractHours;
    DecimalField* m_minHours;
    DecimalField* m_maxHours;
    std::array<FormField*, 3> m_hourFields;
    ChoiceBox* m_status;
    DateField* m_end;
    QListWidget* m_holidayList;
    QLabel* m_noHolidays;
    FlowLayout* m_chipRow;
    QStringList m_namesInUse;
    QHash<QString, QString> m_clientNames;
};
