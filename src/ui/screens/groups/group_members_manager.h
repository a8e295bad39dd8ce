#pragma once
// The members of one client group: the staff whose identifiers the client
// lists, a remove button on each, and "Manage Members", which chooses them
// from the whole staff list. A change is stored on both sides at once; the
// screen is told the updated client.
#include "models/models.h"

#include <QWidget>
#include <functional>

class CardListView;
class DataService;
class QLabel;
class QPushButton;
class QStackedWidget;
class RecordFilterProxy;
class StaffListModel;

class GroupMembersManager : public QWidget {
    Q_OBJECT
public:
    enum class Page { loading, noMembers, invalidMembers, members, updating };

    GroupMembersManager(DataService& data, QWidget* parent = nullptr);

    void setClient(const ServiceUserModel& client);
    const ServiceUserModel& client() const { return m_client; }
    bool isUpdating() const { return m_updating; }
    Page page() const;
    StaffListModel* staff() const { return m_staff; }
    CardListView* memberList() const { return m_members; }
    QPushButton* manageButton() const { return m_manage; }

    // Stores the new member list; "Error updating group: {error}" on failure.
    void updateGroupMembers(const QStringList& memberIds);
    // The member dialog; "Save Changes" updates the members.
    void showAddMembersDialog();

signals:
    // The stored client after a change.
    void clientUpdated(const ServiceUserModel& client);
    void updatingChanged(bool updating);

private:
    void showPage();

    DataService& m_data;
    ServiceUserModel m_client;
    bool m_updating = false;
    StaffListModel* m_staff;
    RecordFilterProxy* m_memberFilter;
    QLabel* m_heading;
    QPushButton* m_manage;
    QStackedWidget* m_pages;
    CardListView* m_members;
};
