#pragma once
// The client register: a live, searchable and filterable list of client
// cards with the new/edit dialog, delete, and a shortcut to each client's
// important dates. Its empty state leads to adding a client or to the bulk
// data screen, which the screen asks the window for.
#include "models/models.h"
#include "ui/layout/app_screen.h"

#include <QWidget>
#include <optional>

class ClientListModel;
class DataService;
class RecordFilterProxy;
class RecordListPage;

class ClientsScreen : public QWidget {
    Q_OBJECT
public:
    ClientsScreen(DataService& data, const QString& initialSearch = {}, QWidget* parent = nullptr);

    RecordListPage* page() const { return m_page; }
    RecordFilterProxy* proxy() const { return m_proxy; }
    ClientListModel* model() const { return m_model; }

    // The fixed groups, then every other group a client is in (imported ones), by name.
    QStringList groupFilterChoices() const;
    void setGroupFilter(const std::optional<QString>& group);
    void setLocationFilter(const std::optional<QString>& location);
    void openFilters();
    void openDialog(const std::optional<ServiceUserModel>& existing);
    void confirmDelete(const ServiceUserModel& client);
    void openImportantDates(const ServiceUserModel& client);

signals:
    void navigationRequested(const NavigationRequest& request);

private:
    void runAction(const QString& action, int sourceRow);
    void showActiveFilters();

    DataService& m_data;
    ClientListModel* m_model;
    RecordFilterProxy* m_proxy;
    RecordListPage* m_page;
    std::optional<QString> m_group;
    std::optional<QString> m_location;
};
