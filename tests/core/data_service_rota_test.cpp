/*
 * Checks how DataService keeps the rota as one document per day, keyed by ISO date, in either a
 * live collection or a draft one. Each day document holds an assignments map from slot key to
 * staff id, plus lastUpdated and lastUpdatedBy. Slot keys start with a client id and the date, and
 * saving uses that date to pick the day document. Loading turns ids back into staff from a given
 * list, and saving replaces every day in the range. The tests also show that operations on the
 * service run in the order they are issued.
 */
#include "services/data/data_service.h"

#include "support/scoped_env.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace {

EmployeeModel staff(const QString& id) {
    EmployeeModel employee;
    employee.id = id;
    employee.name = id.toUpper();
    return employee;
}

// slot -> staff id, in map order, for comparing loaded rotas.
QList<QPair<QString, QString>> pairsOf(const AssignmentMap& rota) {
    QList<QPair<QString, QString>> pairs;
    for (const auto& [slot, employee] : rota) pairs.append({slot, employee->id});
    return pairs;
}

QStringList idsOf(const DocList& docs) {
    QStringList ids;
    for (const auto& doc : docs) ids.append(doc.id);
    return ids;
}

// lastUpdatedBy is sam, so tests can tell days the service left alone from ones it rewrote, which
// get the local actor.
Json day(const Json& assignments) {
    return Json{{"assignments", assignments}, {"lastUpdated", "2026-03-01T08:00:00.000"}, {"lastUpdatedBy", "sam"}};
}

// 2 March 2026 is a Monday, so these two dates bound one full week.
const QDate monday(2026, 3, 2);
const QDate sunday(2026, 3, 8);

class RotaDaysTest : public ::testing::Test {
protected:
    TempStore t;
    SqliteStore& store = *t.store;
    DataService service{t.store, t.dir.path()};
    const QList<EmployeeModel> team{staff("a"), staff("b")};
};

TEST_F(RotaDaysTest, LoadingSkipsStaffNotInTheListAndReadsOnlyTheRangeOfTheChosenCopy) {
    // Days either side of the week, an id not in the team ("gone") and a number in place of an id
    // (pm_2 on 8 March) exercise the filters. None of them makes the load fail.
    await(store.putAll(Collections::rotaDays, DocBatch{
        {"2026-03-01", day({{"c1_2026-03-01_am", "a"}})},
        {"2026-03-02", day({{"c1_2026-03-02_am", "a"}, {"c1_2026-03-02_pm", "gone"}, {"c2_2026-03-02_am", "b"}})},
        {"2026-03-08", day({{"c1_2026-03-08_pm", "b"}, {"c1_2026-03-08_pm_2", 7}})},
        {"2026-03-09", day({{"c1_2026-03-09_am", "a"}})},
    }));
    // A draft-only day, showing that the two copies are read separately.
    await(store.put(Collections::rotaDraftDays, "2026-03-03", day({{"c1_2026-03-03_am", "b"}})));

    const auto live = await(service.loadRotaRange(monday, sunday, team));
    // Only in-range slots whose id names someone in team survive; the numeric value is skipped
    // rather than failing the load.
    EXPECT_EQ(pairsOf(live), (QList<QPair<QString, QString>>{
                                 {"c1_2026-03-02_am", "a"}, {"c2_2026-03-02_am", "b"}, {"c1_2026-03-08_pm", "b"}}));
    // The value is the staff member from the list passed in, hence the upper-case name set by
    // staff().
    EXPECT_EQ(live.entries()[0].second->name, "A");

    const auto draft = await(service.loadRotaRange(monday, sunday, team, true));
    EXPECT_EQ(pairsOf(draft), (QList<QPair<QString, QString>>{{"c1_2026-03-03_am", "b"}}));
}

TEST_F(RotaDaysTest, MissingOrNullAssignmentsAreEmptyDays) {
    // A day with no assignments key and one with null assignments both load as having no slots,
    // next to a normal day.
    await(store.putAll(Collections::rotaDays, DocBatch{
        {"2026-03-02", Json{{"lastUpdatedBy", "sam"}}},
        {"2026-03-03", Json{{"assignments", nullptr}}},
        {"2026-03-04", day({{"c1_2026-03-04_am", "a"}})},
    }));
    const auto loaded = await(service.tryLoadRotaRange(monday, sunday, team));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(pairsOf(loaded.value()), (QList<QPair<QString, QString>>{{"c1_2026-03-04_am", "a"}}));
}

TEST_F(RotaDaysTest, AssignmentsThatAreNotAMapFailTheLoad) {
    await(store.putAll(Collections::rotaDays, DocBatch{
        {"2026-03-02", day({{"c1_2026-03-02_am", "a"}})},
        {"2026-03-03", Json{{"assignments", Json::array({"a"})}}},
    }));
    // One bad day empties the plain load entirely, even the readable 2 March; only the try variant
    // says why.
    EXPECT_TRUE(await(service.loadRotaRange(monday, sunday, team)).isEmpty());
    const auto loaded = await(service.tryLoadRotaRange(monday, sunday, team));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), R"(Could not read "2026-03-03" in rota_days: "assignments" is not a map)");
}

TEST_F(RotaDaysTest, AFailedReadIsReportedByTryLoad) {
    await(store.put(Collections::rotaDays, "2026-03-02", day({{"c1_2026-03-02_am", "a"}})));
    // Replaces the stored JSON with text that does not parse, bypassing the store API.
    runSql(t.databasePath(), "UPDATE documents SET data = '[1' WHERE id = '2026-03-02'");
    EXPECT_TRUE(await(service.loadRotaRange(monday, sunday, team)).isEmpty());
    const auto loaded = await(service.tryLoadRotaRange(monday, sunday, team));
    ASSERT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.error().isEmpty());
}

TEST_F(RotaDaysTest, SavingWritesEveryDayOfTheRangeAndOnlyTheRange) {
    // Existing draft days before, inside and after the week. The one inside (4 March) must be
    // replaced, and the outer two kept.
    await(store.putAll(Collections::rotaDraftDays, DocBatch{
        {"2026-03-01", day({{"c1_2026-03-01_am", "a"}})},
        {"2026-03-04", day({{"c1_2026-03-04_am", "a"}})},
        {"2026-03-09", day({{"c1_2026-03-09_am", "a"}})},
    }));
    // Besides two valid slots on 3 March, this holds a null assignment, slots dated outside the
    // range, a key with no date part and a key whose month is 13. Only the two valid slots may be
    // saved.
    const AssignmentMap assignments{
        {"c1_2026-03-03_am", team[0]},
        {"c1_2026-03-03_pm", std::nullopt},
        {"c2_2026-03-03_am_2", team[1]},
        {"c1_2026-03-09_am", team[1]},   // after the range
        {"c1_2026-03-01_am", team[1]},   // before the range
        {"noseparator", team[0]},
        {"c1_2026-13-03_am", team[0]},   // not a date
    };
    await(service.saveRotaRange(monday, sunday, assignments, true));

    const DocList days = await(store.getAll(Collections::rotaDraftDays));
    // Every day of the week is written, even days with nothing assigned, alongside the two outside
    // days that were already there.
    EXPECT_EQ(idsOf(days), (QStringList{"2026-03-01", "2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05",
                                        "2026-03-06", "2026-03-07", "2026-03-08", "2026-03-09"}));
    for (const auto& doc : days) {
        SCOPED_TRACE(doc.id.toStdString());
        if (doc.id == "2026-03-01" || doc.id == "2026-03-09") {
            EXPECT_EQ(doc.data["lastUpdatedBy"], "sam");  // outside the range: untouched
            continue;
        }
        // Assignments hold staff ids and the null slot is left out. Every other day, 4 March
        // included, becomes an empty map.
        const Json expected = doc.id == "2026-03-03" ? Json{{"c1_2026-03-03_am", "a"}, {"c2_2026-03-03_am_2", "b"}}
                                                     : Json::object();
        EXPECT_EQ(doc.data["assignments"].dump(), expected.dump());
        EXPECT_EQ(doc.data["lastUpdatedBy"], toStd(DataService::localActor()));
        EXPECT_TRUE(dateFromJson(doc.data["lastUpdated"]).has_value());
        // Exactly three keys, with assignments first.
        ASSERT_EQ(doc.data.size(), 3u);
        EXPECT_EQ(doc.data.begin().key(), "assignments");
    }
    // A draft save does not touch the live collection.
    EXPECT_TRUE(await(store.getAll(Collections::rotaDays)).isEmpty());
}

TEST_F(RotaDaysTest, SavingARangeThatEndsBeforeItStartsWritesNothing) {
    // With from after to, no day is in range, so not even a collection is created.
    await(service.saveRotaRange(sunday, monday, {{"c1_2026-03-04_am", team[0]}}, false));
    EXPECT_TRUE(await(store.collections()).isEmpty());
}

TEST_F(RotaDaysTest, TheSaverIsNamedFromUsernameWhenUserIsUnset) {
    const QByteArray pat = "pat";
    {
        ScopedEnv env;
        // USER is unset and USERNAME is set. The guard restores both when it leaves scope, before
        // the check below.
        env.set("USER", nullptr);
        env.set("USERNAME", &pat);
        await(service.saveRotaRange(monday, monday, {}, false));
    }
    EXPECT_EQ(await(store.getById(Collections::rotaDays, "2026-03-02"))->data["lastUpdatedBy"], "pat");
}

TEST_F(RotaDaysTest, ASaveIsSeenByALoadIssuedRightAfterItAndTheLaterOfTwoSavesWins) {
    // Both saves and the load are issued before any is awaited. The load still sees the second
    // save's b, so the operations run in issue order and the later save overwrites 2 March.
    auto first = service.saveRotaRange(monday, sunday, {{"c1_2026-03-02_am", team[0]}}, true);
    auto second = service.saveRotaRange(monday, monday, {{"c1_2026-03-02_am", team[1]}}, true);
    auto loaded = service.loadRotaRange(monday, sunday, team, true);
    await(first);
    await(second);
    EXPECT_EQ(pairsOf(await(loaded)), (QList<QPair<QString, QString>>{{"c1_2026-03-02_am", "b"}}));
}

TEST_F(RotaDaysTest, PublishingTheLoadedDraftCopiesItToTheLiveRota) {
    const AssignmentMap edited{{"c1_2026-03-02_am", team[0]}, {"c2_2026-03-05_pm", team[1]}};
    await(service.saveRotaRange(monday, sunday, edited, true));
    AssignmentMap publish;
    // Rebuilds a map from the loaded draft entries and saves it to the live rota.
    for (const auto& [slot, employee] : await(service.loadRotaRange(monday, sunday, team, true)))
        publish.set(slot, employee);
    await(service.saveRotaRange(monday, sunday, publish, false));
    EXPECT_EQ(pairsOf(await(service.loadRotaRange(monday, sunday, team))),
              (QList<QPair<QString, QString>>{{"c1_2026-03-02_am", "a"}, {"c2_2026-03-05_pm", "b"}}));
}

}  // namespace
