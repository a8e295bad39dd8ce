#pragma once
// Choosing a team leader per client: one row per client with a drop-down of
// "None" and every staff member. A choice writes the client again with only
// its team leader changed; a failed write says so and the row keeps showing
// the stored leader. Shown by the team leaders screen as its first tab.
#include "ui/widgets/record_list_model.h"

#include <QHash>
#include <QWidget>
#include <memory>

class DataService;
class QListView;
class RecordFilterProxy;
class RecordListArea;
class SortChoice;

class ClientAssignmentsModel : public RecordListModel<ServiceUserModel> {
    Q_OBJECT
public:
    static constexpr int LocationRole = Qt::UserRole + 1;
    static constexpr int LeaderNameRole = Qt::UserRole + 2;

    using RecordListModel<ServiceUserModel>::RecordListModel;

    void setStaff(const QList<EmployeeModel>& staff);
    const QList<EmployeeModel>& staff() const { return m_staff; }

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Editing asks for the change; the rows follow the stream, not the edit.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void leaderChosen(const ServiceUserModel& client, const QString& staffId);

private:
    QList<EmployeeModel> m_staff;
    QHash<QString, QString> m_names;  // staff id -> name
};

class ClientAssignmentsTab : public QWidget {
    Q_OBJECT
public:
    explicit ClientAssignmentsTab(DataService& data, QWidget* parent = nullptr);

    ClientAssignmentsModel* model() const { return m_model; }
    SortChoice* sortChoice() const { return m_sort; }
    QListView* view() const { return m_view; }
    RecordListArea* area() const { return m_area; }
    // Writes the client with the chosen team leader ("" for none).
    void chooseLeader(const ServiceUserModel& client, const QString& staffId);

private:
    DataService& m_data;
    ClientAssignmentsModel* m_model;
    RecordFilterProxy* m_order;
    SortChoice* m_sort;
    QListView* m_view;
    RecordListArea* m_area;
    std::unique_ptr<Subscription> m_staffStream;
    bool m_watchingClients = false;
};
