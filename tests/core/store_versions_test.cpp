// Two programs on one data file: a save from what one of them read is
// refused, whole, when the other changed those documents since; and the
// first one's watched collections learn of the other's writes.
#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "services/store/collections.h"
#include "services/store/outside_change_watch.h"
#include "services/store/sqlite_store.h"

#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace {

const QString& days = Collections::rotaDraftDays;

Json day(const QString& staffId) { return Json{{"assignments", Json{{"c1_2024-05-06_am", toStd(staffId)}}}}; }

// The data file as this program and another one (the command line, a second window) see it.
struct TwoPrograms {
    TempStore temp;
    std::shared_ptr<SqliteStore> other = await(SqliteStore::open(temp.dir.path()));
    SqliteStore& mine = *temp.store;

    QString staffOn(const QString& id) {
        const auto doc = await(mine.getById(days, id));
        return doc ? fromStd(doc->data["assignments"]["c1_2024-05-06_am"].get<std::string>()) : QStringLiteral("-");
    }
};

// Ways the other program can change the week after it was read.
struct OtherWrite {
    const char* name;
    std::function<void(SqliteStore&)> write;
};

class StoreVersionsTest : public ::testing::TestWithParam<OtherWrite> {};

TEST_P(StoreVersionsTest, ASaveOfAWeekReadBeforeTheOtherProgramWroteIsRefusedAndWritesNothing) {
    TwoPrograms files;
    DataService mine(files.temp.store, files.temp.dir.path());
    await(files.mine.put(days, "2024-05-06", day("ann")));
    await(files.mine.put(days, "2024-05-07", day("ann")));
    const DocList read = await(files.mine.getIdRange(days, "2024-05-06", "2024-05-12"));

    GetParam().write(*files.other);
    const DocList before = await(files.other->getAll(days));

    EmployeeModel zed;
    zed.id = "zed";
    const AssignmentMap onScreen{{"c1_2024-05-06_am", zed}, {"c1_2024-05-08_am", zed}};
    EXPECT_EQ(awaitError(GuardedSaves::saveRotaRange(mine, QDate(2024, 5, 6), QDate(2024, 5, 12), onScreen, true, read)),
              kWeekRefusal);
    // Not one day of the week was written.
    const DocList after = await(files.mine.getAll(days));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].data, before[i].data);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfChange, StoreVersionsTest,
    ::testing::Values(
        OtherWrite{"changed", [](SqliteStore& s) { await(s.put(days, "2024-05-07", day("bob"))); }},
        OtherWrite{"deleted", [](SqliteStore& s) { await(s.remove(days, "2024-05-06")); }},
        OtherWrite{"created", [](SqliteStore& s) { await(s.put(days, "2024-05-12", day("bob"))); }},
        OtherWrite{"restored", [](SqliteStore& s) {
                       await(s.replaceAll({{days, {{"2024-05-06", day("cat")}, {"2024-05-07", day("ann")}}}}));
                   }}),
    [](const ::testing::TestParamInfo<OtherWrite>& info) { return std::string(info.param.name); });

TEST(StoreVersions, AWeekSavedFromAFreshReadGoesThroughAndTheNextSaveExpectsWhatItWrote) {
    TwoPrograms files;
    DataService mine(files.temp.store, files.temp.dir.path());
    DataService other(files.other, files.temp.dir.path());
    EmployeeModel ann;
    ann.id = "ann";
    await(other.saveRotaRange(QDate(2024, 5, 6), QDate(2024, 5, 12), AssignmentMap{{"c1_2024-05-08_pm", ann}}, true));

    const DocList read = await(files.mine.getIdRange(days, "2024-05-06", "2024-05-12"));
    const AssignmentMap onScreen{{"c1_2024-05-06_am", ann}};
    const DocList written =
        await(GuardedSaves::saveRotaRange(mine, QDate(2024, 5, 6), QDate(2024, 5, 12), onScreen, true, read));
    EXPECT_EQ(written.size(), 7);
    EXPECT_EQ(awaitError(GuardedSaves::saveRotaRange(mine, QDate(2024, 5, 6), QDate(2024, 5, 12), onScreen, true,
                                                     written)),
              QString());
    EXPECT_EQ(await(files.mine.getAll(days)).size(), 7);
    EXPECT_EQ(files.staffOn("2024-05-06"), "ann");
}

TEST(StoreVersions, ARecordDeletedOrChangedByTheOtherProgramIsNotOverwrittenByAnOldEdit) {
    TwoPrograms files;
    DataService mine(files.temp.store, files.temp.dir.path());
    DataService other(files.other, files.temp.dir.path());
    // Stored by an older version, without the keys added since: the record
    // read from it is what the dialog shows, and is still what is stored.
    await(files.mine.put(Collections::employees, "ann", Json{{"name", "Ann"}}));
    const EmployeeModel asRead = await(mine.fetchEmployees()).front();
    EmployeeModel edited = asRead;
    edited.role = "Senior Carer";
    EXPECT_EQ(awaitError(GuardedSaves::saveEdited(mine, edited, asRead)), QString());

    struct Case {
        const char* name;
        std::function<void()> otherWrite;
        std::optional<QString> nameAfter;  // none: the record stays deleted
    };
    const EmployeeModel readAgain = await(mine.fetchEmployees()).front();
    EmployeeModel renamed = readAgain;
    renamed.name = "Annie";
    for (const Case& c : {Case{"deleted", [&] { await(other.deleteEmployee("ann")); }, std::nullopt},
                          Case{"renamed", [&] { await(other.updateEmployee("ann", renamed)); }, "Annie"}}) {
        await(files.mine.put(Collections::employees, "ann", readAgain.toMap()));
        c.otherWrite();
        EmployeeModel late = readAgain;
        late.role = "Team Leader";
        EXPECT_EQ(awaitError(GuardedSaves::saveEdited(mine, late, readAgain)), kRecordRefusal) << c.name;
        const auto stored = await(mine.fetchEmployeeById("ann"));
        ASSERT_EQ(stored.has_value(), c.nameAfter.has_value()) << c.name;
        if (stored) {
            EXPECT_EQ(stored->name, *c.nameAfter) << c.name;
            EXPECT_EQ(stored->role, "Senior Carer") << c.name;
        }
    }
    // Writers that edit nothing they read (imports, restores) store as before.
    EXPECT_EQ(awaitError(mine.updateEmployee("ann", readAgain)), QString());
}

TEST(StoreVersions, AWatchSeesTheOtherProgramsWritesOnceTheStoreLooks) {
    TwoPrograms files;
    await(files.mine.put(days, "2024-05-06", day("ann")));
    QObject context;
    std::vector<DocListEvent> events;
    auto subscription = files.mine.watch(days, &context, [&](const DocListEvent& e) { events.push_back(e); });
    ASSERT_TRUE(spinUntil([&] { return events.size() == 1; }));

    // Its own writes move nothing to look for: they were delivered already.
    await(files.mine.put(days, "2024-05-07", day("ann")));
    ASSERT_TRUE(spinUntil([&] { return events.size() == 2; }));
    EXPECT_FALSE(await(files.mine.refreshIfChangedElsewhere()));

    await(files.other->put(days, "2024-05-06", day("bob")));
    spinFor(50);
    EXPECT_EQ(events.size(), 2u);  // SQLite tells no one by itself
    EXPECT_TRUE(await(files.mine.refreshIfChangedElsewhere()));
    ASSERT_TRUE(spinUntil([&] { return events.size() == 3; }));
    ASSERT_TRUE(events.back().ok());
    EXPECT_EQ(events.back().docs->front().data, day("bob"));
    EXPECT_FALSE(await(files.mine.refreshIfChangedElsewhere()));
}

TEST(StoreVersions, TheOutsideChangeWatchLooksByItself) {
    TwoPrograms files;
    QObject context;
    QList<QStringList> seen;
    auto subscription = files.mine.watch(Collections::employees, &context, [&](const DocListEvent& e) {
        QStringList ids;
        if (e.ok()) {
            for (const StoredDoc& doc : *e.docs) ids << doc.id;
        }
        seen << (e.ok() ? ids : QStringList{e.error});
    });
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 1; }));
    OutsideChangeWatch watch(files.mine);

    // A restore by the command line replaces the staff under the open window.
    await(files.other->replaceAll({{Collections::employees, {{"restored", Json{{"name", "R"}}}}}}));
    ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }, 4 * OutsideChangeWatch::intervalMs));
    EXPECT_EQ(seen.back(), QStringList{"restored"});
}

}  // namespace
