// Client groups: members written on both sides in one transaction, the
// panels' texts, and a failed change that leaves everything as stored.
#include "services/data/data_service.h"
#include "support/store_test_support.h"
#include "ui/screens/groups/group_members_manager.h"
#include "ui/screens/groups/groups_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/staff_list_widget.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The fixture uses a temporary store with two employees, Ann with no groups and Bob already in
// "Day team", and one client Cora with no members. ann and bob hold the ids that addEmployee
// returns.
struct GroupsScreenTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
    QString ann, bob;

    GroupsScreenTest() {
        EmployeeModel a, b;
        a.id = "ann";
        a.name = "Ann";
        b.id = "bob";
        b.name = "Bob";
        b.assignedGroups = {"Day team"};
        ann = await(data.addEmployee(a));
        bob = await(data.addEmployee(b));
        ServiceUserModel client;
        client.id = "cora";
        client.name = "Cora";
        await(data.addServiceUser(client));
    }
    // Reads a record's raw JSON straight from the store rather than through DataService, so checks
    // see the stored field names and values. The result is dereferenced, so the record must exist.
    Json stored(const QString& collection, const QString& id) {
        return await(temp.store->getById(collection, id))->data;
    }
    // The screen is ready only once its client list shows the single client and the manager's
    // staff list has finished loading; tests wait for both before selecting a client.
    static bool ready(GroupsScreen& screen) {
        return screen.clientList()->model()->rowCount() == 1 &&
               screen.manager()->staff()->state() == RecordListModelBase::State::ready;
    }
};

}  // namespace

TEST_F(GroupsScreenTest, MembersAreAddedAndRemovedOnBothSides) {
    GroupsScreen screen(data);
    screen.resize(1000, 700);
    screen.show();
    // The tester checks the clients model's signals and indexes for as long as it lives and aborts
    // the test on any inconsistency.
    QAbstractItemModelTester tester(screen.clients(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(spinUntil([&] { return ready(screen); }));
    EXPECT_FALSE(screen.selectedClient().has_value());

    // Activating the only card selects Cora. With no members, the manager shows the noMembers
    // page, and her card is highlighted.
    emit screen.clientList()->cardActivated(screen.clientList()->model()->index(0, 0));
    ASSERT_TRUE(screen.selectedClient().has_value());
    EXPECT_EQ(screen.manager()->page(), GroupMembersManager::Page::noMembers);
    EXPECT_TRUE(screen.clients()->index(0).data(CardRole::Highlighted).toBool());

    screen.manager()->updateGroupMembers({"ann", "bob"});
    // While the write runs, the client list is disabled and the manager shows the updating page,
    // so no other client can be chosen mid-update.
    EXPECT_FALSE(screen.clientList()->isEnabled());
    EXPECT_EQ(screen.manager()->page(), GroupMembersManager::Page::updating);
    ASSERT_TRUE(spinUntil([&] { return !screen.manager()->isUpdating(); }));
    EXPECT_TRUE(screen.clientList()->isEnabled());
    // Both sides are written: Cora lists both staff ids, and Bob's groups keep "Day team" with the
    // client's id appended after it.
    EXPECT_EQ(stored(Collections::serviceUsers, "cora")["assigned_staff_ids"], Json::array({"ann", "bob"}));
    EXPECT_EQ(stored(Collections::employees, "bob")["assigned_groups"], Json::array({"Day team", "cora"}));
    // The card text catches up after the store does, hence the wait; two members read "2 Members".
    ASSERT_TRUE(spinUntil([&] {
        return screen.clients()->index(0).data(CardRole::Lines).toStringList() == QStringList{"2 Members"};
    }));
    EXPECT_EQ(screen.manager()->page(), GroupMembersManager::Page::members);
    EXPECT_EQ(screen.manager()->memberList()->model()->rowCount(), 2);

    // The remove button of Bob's card.
    const QModelIndex bobRow = screen.manager()->memberList()->model()->index(1, 0);
    ASSERT_EQ(bobRow.data().toString(), "Bob");
    // The card's "Remove" action writes both sides again: Cora keeps only Ann, Bob loses only the
    // client's id, and the selected client's list follows.
    emit screen.manager()->memberList()->actionTriggered("Remove", bobRow);
    ASSERT_TRUE(spinUntil([&] { return !screen.manager()->isUpdating(); }));
    EXPECT_EQ(stored(Collections::serviceUsers, "cora")["assigned_staff_ids"], Json::array({"ann"}));
    EXPECT_EQ(stored(Collections::employees, "bob")["assigned_groups"], Json::array({"Day team"}));
    EXPECT_EQ(screen.selectedClient()->assignedStaffIds, QStringList{"ann"});
}

TEST_F(GroupsScreenTest, AFailedChangeLeavesBothSidesAndTheSelectionAsTheyWere) {
    GroupsScreen screen(data);
    screen.show();
    ASSERT_TRUE(spinUntil([&] { return ready(screen); }));
    emit screen.clientList()->cardActivated(screen.clientList()->model()->index(0, 0));
    // The store is made to fail when writing Bob's employee record, so the two-sided update fails
    // partway. The checks below show Cora's and Ann's records still as stored, so nothing of the
    // change remains.
    failInsertOf(temp.databasePath(), Collections::employees, "bob");

    screen.manager()->updateGroupMembers({"ann", "bob"});
    ASSERT_TRUE(spinUntil([&] { return !screen.manager()->isUpdating(); }));
    ASSERT_NE(MessageBar::current(&screen), nullptr);
    // The bar puts "Error updating group: " before the planted error's text.
    EXPECT_EQ(MessageBar::current(&screen)->text(), "Error updating group: Planted failure");
    EXPECT_EQ(stored(Collections::serviceUsers, "cora")["assigned_staff_ids"], Json::array());
    EXPECT_EQ(stored(Collections::employees, "ann")["assigned_groups"], Json::array());
    // The selection keeps its old empty member list, and the client list is enabled again after
    // the failure.
    EXPECT_TRUE(screen.selectedClient()->assignedStaffIds.isEmpty());
    EXPECT_TRUE(screen.clientList()->isEnabled());
}

TEST_F(GroupsScreenTest, DeletedMembersStillCountAndCancelChangesNothing) {
    ServiceUserModel client;
    client.id = "cora";
    client.name = "Cora";
    // "gone" matches no employee, and it is stored before the screen opens.
    client.assignedStaffIds = {"gone"};
    await(data.updateServiceUser("cora", client));
    GroupsScreen screen(data);
    screen.show();
    ASSERT_TRUE(spinUntil([&] { return ready(screen); }));
    // The unknown id still counts as a member, giving "1 Member", but selecting Cora shows the
    // invalidMembers page.
    EXPECT_EQ(screen.clients()->index(0).data(CardRole::Lines).toStringList(), QStringList{"1 Member"});
    emit screen.clientList()->cardActivated(screen.clientList()->model()->index(0, 0));
    EXPECT_EQ(screen.manager()->page(), GroupMembersManager::Page::invalidMembers);

    // The member dialog: select Ann, then Cancel.
    QTimer::singleShot(0, [] {
        QDialog* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())); }));
        EXPECT_EQ(dialog->windowTitle(), "Manage Cora Group");
        auto* list = dialog->findChild<StaffListWidget*>();
        ASSERT_TRUE(spinUntil([&] { return list->model()->rowCount() == 2; }));
        list->model()->toggleSelection("ann");
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Cancel") button->click();
    });
    QTest::mouseClick(screen.manager()->manageButton(), Qt::LeftButton);
    // The short spin lets any queued work run after Cancel; no update starts and "gone" stays
    // stored.
    spinFor(100);
    EXPECT_FALSE(screen.manager()->isUpdating());
    EXPECT_EQ(stored(Collections::serviceUsers, "cora")["assigned_staff_ids"], Json::array({"gone"}));
}
