#pragma once
// Client groups: each client's care team. The left panel lists the clients
// with their member counts; the right panel manages the selected client's
// members, written on both sides (the client's assignedStaffIds and each
// member's assignedGroups) in one transaction.
#include "models/models.h"
#include "ui/widgets/record_list_model.h"

#include <QWidget>
#include <optional>

class CardListView;
class DataService;
class GroupMembersManager;
class QStackedWidget;
class RecordFilterProxy;
class RecordListArea;
class SortChoice;

class ClientGroupListModel : public RecordListModel<ServiceUserModel> {
    Q_OBJECT
public:
    using RecordListModel<ServiceUserModel>::RecordListModel;
    QVariant data(const QModelIndex& index, int role) const override;
    void setSelectedId(const QString& id);

private:
    QString m_selectedId;
};

class GroupsScreen : public QWidget {
    Q_OBJECT
public:
    explicit GroupsScreen(DataService& data, QWidget* parent = nullptr);

    ClientGroupListModel* clients() const { return m_clients; }
    CardListView* clientList() const { return m_clientList; }
    SortChoice* sortChoice() const { return m_sort; }
    GroupMembersManager* manager() const { return m_manager; }
    const std::optional<ServiceUserModel>& selectedClient() const { return m_selectedClient; }
    void selectClient(const ServiceUserModel& client);

private:
    // A delivery of the client stream keeps the selected client current.
    void followStream();

    DataService& m_data;
    std::optional<ServiceUserModel> m_selectedClient;
    ClientGroupListModel* m_clients;
    RecordFilterProxy* m_order;
    SortChoice* m_sort;
    CardListView* m_clientList;
    RecordListArea* m_clientArea;
    QStackedWidget* m_right;
    GroupMembersManager* m_manager;
};
