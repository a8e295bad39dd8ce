/*
 * Tests the helpers that keep both sides of a client's group membership in step: the client's
 * assignedStaffIds and, on each listed staff member, the client's id in assignedGroups.
 * changeGroupMembers takes a client, a new member list and all staff, and returns the updated
 * client plus only the staff whose groups changed. updateGroupMembers stores both sides through
 * DataService, and the last test shows that it stores nothing when the staff list cannot be read.
 */
#include "services/data/group_membership.h"

#include "services/data/data_service.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace {

EmployeeModel staff(const QString& id, const QStringList& groups = {}) {
    EmployeeModel employee;
    employee.id = id;
    employee.name = id;
    employee.assignedGroups = groups;
    return employee;
}

ServiceUserModel clientWith(const QStringList& members) {
    ServiceUserModel client;
    // The id "C" is the value that appears in the staff members' group lists.
    client.id = "C";
    client.name = "Cora";
    client.group = "North";
    client.assignedStaffIds = members;
    return client;
}

// Each member is shown as id=groups so that both who changed and their exact group list are
// compared.
QStringList idsOf(const QList<EmployeeModel>& staff) {
    QStringList ids;
    for (const auto& e : staff) ids.append(e.id + "=" + e.assignedGroups.join(','));
    return ids;
}

}  // namespace

TEST(GroupMembership, ChangesOnlyTheStaffWhoseGroupsDiffer) {
    // bob already lists "C", so adding him changes nothing for him; cat lists "C" twice.
    const QList<EmployeeModel> everyone{staff("ann"), staff("bob", {"Day team", "C"}), staff("cat", {"C", "X", "C"}),
                                        staff("dan", {"C"})};
    struct Case {
        const char* what;
        QStringList before, after, changed;
    };
    const Case cases[] = {
        {"adding two to an empty group", {}, {"ann", "bob"}, {"ann=C"}},
        {"removing one keeps their other groups", {"ann", "bob"}, {"ann"}, {"bob=Day team"}},
        {"removing drops every occurrence of the client", {"cat"}, {}, {"cat=X"}},
        {"a deleted member touches no one", {"gone"}, {"gone", "ann"}, {"ann=C"}},
        {"an unchanged list changes nobody", {"dan"}, {"dan"}, {}},
        {"a removed member without the client is not rewritten", {"ann"}, {}, {}},
        {"one added twice is written once", {}, {"ann", "ann"}, {"ann=C"}},
    };
    for (const auto& c : cases) {
        const auto change = changeGroupMembers(clientWith(c.before), c.after, everyone);
        // The client list is kept exactly as given, duplicates included, even though ann's groups
        // gain "C" only once.
        EXPECT_EQ(change.client.assignedStaffIds, c.after) << c.what;
        // The client's other fields must come through unchanged.
        EXPECT_EQ(change.client.group, "North") << c.what;
        EXPECT_EQ(change.client.name, "Cora") << c.what;
        EXPECT_EQ(idsOf(change.changedStaff), c.changed) << c.what;
    }
}

TEST(GroupMembership, WithoutMemberRemovesEveryOccurrence) {
    EXPECT_EQ(withoutMember({"a", "b", "a", "c"}, "a"), (QStringList{"b", "c"}));
    EXPECT_EQ(withoutMember({"a"}, "z"), QStringList{"a"});
}

TEST(GroupMembership, UpdateStoresBothSidesAndGivesTheUpdatedClient) {
    TempStore t;
    DataService data(t.store, t.dir.path());
    EmployeeModel bob = staff("bob", {"Day team"});
    // Setting contract hours shows that rewriting groups keeps an employee's other stored fields.
    bob.contractHours = 20;
    await(data.addEmployee(staff("ann")));
    await(data.addEmployee(bob));
    const ServiceUserModel client = clientWith({});
    await(data.addServiceUser(client));

    const ServiceUserModel added = await(updateGroupMembers(data, client, {"ann", "bob"}));
    EXPECT_EQ(added.assignedStaffIds, (QStringList{"ann", "bob"}));
    // Reads the raw stored document so the stored key names and JSON forms are checked.
    auto storedStaff = [&](const QString& id) { return await(t.store->getById(Collections::employees, id))->data; };
    EXPECT_EQ(storedStaff("bob")["assigned_groups"], Json::array({"Day team", "C"}));
    EXPECT_EQ(storedStaff("bob")["contract_hours"], 20.0);
    EXPECT_EQ(await(t.store->getById(Collections::serviceUsers, "C"))->data["assigned_staff_ids"],
              Json::array({"ann", "bob"}));

    // The updated client is passed back in, since its member list is the "before" state for this
    // removal.
    const ServiceUserModel removed = await(updateGroupMembers(data, added, withoutMember(added.assignedStaffIds, "bob")));
    EXPECT_EQ(removed.assignedStaffIds, QStringList{"ann"});
    EXPECT_EQ(storedStaff("bob")["assigned_groups"], Json::array({"Day team"}));
    EXPECT_EQ(storedStaff("ann")["assigned_groups"], Json::array({"C"}));
}

TEST(GroupMembership, AnUnreadableStaffListStoresNothing) {
    TempStore t;
    DataService data(t.store, t.dir.path());
    const ServiceUserModel client = clientWith({});
    await(data.addServiceUser(client));
    // An employee document whose name is a number makes the staff fetch fail.
    runSql(t.databasePath(), "INSERT INTO documents VALUES ('employees', 'bad', '{\"name\": 5}')");

    EXPECT_FALSE(awaitError(updateGroupMembers(data, client, {"ann"})).isEmpty());
    // The client's stored list stays empty, so the failure comes before the client side is
    // written.
    EXPECT_EQ(await(t.store->getById(Collections::serviceUsers, "C"))->data["assigned_staff_ids"], Json::array());
}
