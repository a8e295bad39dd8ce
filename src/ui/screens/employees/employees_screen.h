#pragma once
// The staff register: a live, searchable and filterable list of staff cards
// with the new/edit dialog, delete, and a shortcut to each person's
// availability grid. Its empty state leads to adding someone or to the bulk
// data screen, which the screen asks the window for.
#include "models/models.h"
#include "ui/layout/app_screen.h"

#include <QHash>
#include <QWidget>
#include <optional>

class DataService;
class EmployeeListModel;
class RecordFilterProxy;
class RecordListPage;

class EmployeesScreen : public QWidget {
    Q_OBJECT
public:
    EmployeesScreen(DataService& data, const QString& initialSearch = {}, QWidget* parent = nullptr);

    RecordListPage* page() const { return m_page; }
    RecordFilterProxy* proxy() const { return m_proxy; }
    EmployeeListModel* model() const { return m_model; }
    const QStringList& groups() const { return m_groups; }
    // What the group filter offers: the groups the dialog offers and every
    // group a staff member is in, by the names they show.
    QStringList groupFilterChoices() const;

    void setStatusFilter(const std::optional<QString>& status);
    void setGroupFilter(const std::optional<QString>& group);
    void openFilters();
    // The dialog for a new record (none) or for the given one.
    void openDialog(const std::optional<EmployeeModel>& existing);
    void confirmDelete(const EmployeeModel& employee);
    void openAvailability(const EmployeeModel& employee);
    // Prints the employee's live shifts of this week (Monday to Sunday), as
    // the custom view prints a carer's filter.
    void printWeek(const EmployeeModel& employee);

signals:
    void navigationRequested(const NavigationRequest& request);

private:
    void runAction(const QString& action, int sourceRow);
    bool inGroup(const EmployeeModel& staff) const;
    void showActiveFilters();

    DataService& m_data;
    EmployeeListModel* m_model;
    RecordFilterProxy* m_proxy;
    RecordListPage* m_page;
    QStringList m_groups{QStringLiteral("General")};
    std::optional<QString> m_status;
    std::optional<QString> m_group;
    QHash<QString, QString> m_clientNames;  // for group entries that hold a client's identifier
};
