// Two computers on one database, as the managers of a care group see it: a
// week or a record saved from what one of them read is refused, whole, in
// the manager's words, once the other changed it; both then see the other's
// version.
#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "services/store/collections.h"
#include "services/store/postgres_store.h"

#include "support/postgres_test_support.h"

#include <gtest/gtest.h>

namespace {

// The whole refusal text is compared, so any change in the manager-facing wording fails these
// tests.
const QString kWeekRefusal = QStringLiteral(
    "This week was changed on another computer while you were editing. Reload to see the changes; your edits stay "
    "on screen until you leave.");
const QString kRecordRefusal = QStringLiteral(
    "This record was changed on another computer while you were editing. Reload to see the changes; your edits stay "
    "on screen until you leave.");

// A minimal employee whose name is its id; only the id matters when the assignments are compared.
EmployeeModel staff(const QString& id) {
    EmployeeModel e;
    e.id = id;
    e.name = id;
    return e;
}

// Two PostgresStore connections are opened on the same test database, each behind its own
// DataService, so one side sees the other's writes only through the database.
struct TwoComputers {
    TestDatabase database;
    std::shared_ptr<PostgresStore> mineStore = await(PostgresStore::open(database.url()));
    std::shared_ptr<PostgresStore> theirStore = await(PostgresStore::open(database.url()));
    DataService mine{mineStore, QString()};
    DataService theirs{theirStore, QString()};
    // The destructor body runs before members are destroyed, so queued store jobs finish while
    // both stores and the database still exist.
    ~TwoComputers() {
        mineStore->waitForQueuedJobs();
        theirStore->waitForQueuedJobs();
    }
};

TEST(TwoComputers, AWeekChangedOnTheOtherComputerRefusesTheSaveAndBothSeeTheirVersion) {
    TwoComputers group;
    const QDate monday(2024, 5, 6), sunday(2024, 5, 12);
    const QList<EmployeeModel> everyone{staff("ann"), staff("bob"), staff("zed")};
    await(group.theirs.saveRotaRange(monday, sunday, AssignmentMap{{"c1_2024-05-06_am", staff("ann")}}, true));
    // The draft day documents as read here are the snapshot the later guarded save is checked
    // against.
    const DocList read = await(group.mineStore->getIdRange(Collections::rotaDraftDays, "2024-05-06", "2024-05-12"));

    // The second save replaces the week: afterwards only the pm slot remains, so the snapshot
    // above is now stale.
    await(group.theirs.saveRotaRange(monday, sunday, AssignmentMap{{"c1_2024-05-07_pm", staff("bob")}}, true));
    const AssignmentMap onScreen{{"c1_2024-05-06_am", staff("zed")}};
    EXPECT_EQ(awaitError(GuardedSaves::saveRotaRange(group.mine, monday, sunday, onScreen, true, read)), kWeekRefusal);

    // Both sides still hold just the other computer's version, so the refused save wrote nothing
    // at all.
    for (DataService* side : {&group.mine, &group.theirs}) {
        const AssignmentMap stored = await(side->loadRotaRange(monday, sunday, everyone, true));
        EXPECT_EQ(stored.size(), 1);
        EXPECT_TRUE(stored.contains("c1_2024-05-07_pm"));
    }

    // Read again, the same save goes through and reaches the other computer.
    const DocList fresh = await(group.mineStore->getIdRange(Collections::rotaDraftDays, "2024-05-06", "2024-05-12"));
    // An empty error string means the save was accepted once it was checked against a fresh read.
    EXPECT_EQ(awaitError(GuardedSaves::saveRotaRange(group.mine, monday, sunday, onScreen, true, fresh)), QString());
    EXPECT_TRUE(await(group.theirs.loadRotaRange(monday, sunday, everyone, true)).contains("c1_2024-05-06_am"));
}

TEST(TwoComputers, ARecordChangedOnTheOtherComputerIsNotOverwrittenByAnOldEdit) {
    TwoComputers group;
    await(group.theirs.addEmployee(staff("ann")));
    // asRead is this computer's copy from before the other computer renames the record.
    const EmployeeModel asRead = await(group.mine.fetchEmployees()).front();
    EmployeeModel renamed = asRead;
    renamed.name = "Annie";
    await(group.theirs.updateEmployee(asRead.id, renamed));

    EmployeeModel edited = asRead;
    edited.role = "Team Leader";
    // The edit touches only role, yet it is still refused because the stored record no longer
    // matches asRead. The loop below checks that the new role was not merged in either.
    EXPECT_EQ(awaitError(GuardedSaves::saveEdited(group.mine, edited, asRead)), kRecordRefusal);
    for (DataService* side : {&group.mine, &group.theirs}) {
        const auto stored = await(side->fetchEmployeeById(asRead.id));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->name, "Annie");
        EXPECT_NE(stored->role, "Team Leader");
    }
}

}  // namespace
