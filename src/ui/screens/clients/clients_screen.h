#pragma once
// The client register: a live, searchable and filterable list of client
// cards with the new/edit dialog, delete, and a shortcut to each client's
// important dates.
#include "models/models.h"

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

    void setGroupFilter(const std::optional<QString>& group);
    void setLocationFilter(const std::optional<QString>& location);
    void openFilters();
    void openDialog(const std::optional<ServiceUserModel>& existing);
    void confirmDelete(const ServiceUserModel& client);
    void openImportantDates(const ServiceUserModel& client);

private:
    void runAction(const QString& action, int sourceRow);

    DataService& m_data;
    ClientListModel* m_model;
    RecordFilterProxy* m_proxy;
    RecordListPage* m_page;
    std::optional<QString> m_group;
    std::optional<QString> m_location;
};
