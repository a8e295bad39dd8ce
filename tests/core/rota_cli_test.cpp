// cobalune-cli rota and dashboard commands, run as a separate process over a
// store in a temporary folder.
#include "services/data/data_service.h"
#include "support/store_test_support.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Standard output is parsed at once. Parsing with exceptions off turns output that is not JSON,
// such as an empty stdout after an error, into a discarded value, so the comparisons fail rather
// than abort the test.
struct CliRun {
    int exitCode = -1;
    Json out;
    QString err;
};

class RotaCli : public ::testing::Test {
protected:
    // Ann and Bo share the General group, and Bo is on holiday on Monday 6 May 2024, the only day
    // tests usually run. Cara needs one morning carer. Patterns are fetched last so that the store
    // holds them before any CLI run.
    void SetUp() override {
        DataService data(t.store, t.dir.path());
        EmployeeModel ann;
        ann.id = "ann";
        ann.name = "Ann";
        ann.assignedGroups = {"General"};
        EmployeeModel bo = ann;
        bo.id = "bo";
        bo.name = "Bo";
        bo.holidays = {QDateTime(QDate(2024, 5, 6), QTime())};
        await(data.addEmployee(ann));
        await(data.addEmployee(bo));
        ServiceUserModel c;
        c.id = "C";
        c.name = "Cara";
        c.staff_required_am = 1;
        // Cara is written straight to the store from her map.
        await(t.store->put(Collections::serviceUsers, "C", c.toMap()));
        await(data.fetchShiftPatterns());  // seeds am 08:00-14:00 and pm 14:00-20:00
    }

    CliRun cli(const QStringList& args) const {
        QProcess process;
        process.start(QStringLiteral(COBALUNE_CLI), QStringList{"--data-dir", t.dir.path()} + args);
        process.waitForFinished(60000);
        return {process.exitCode(), Json::parse(process.readAllStandardOutput().toStdString(), nullptr, false),
                QString::fromUtf8(process.readAllStandardError())};
    }

    TempStore t;
    // A single-day range, Monday 6 May 2024.
    const QStringList day = {"--from", "2024-05-06", "--to", "2024-05-06"};
};

}  // namespace

TEST_F(RotaCli, AutofillApplyPublishAndRead) {
    // Autofill with --apply writes the draft. A plain load reads that draft, while the live copy
    // stays empty until publish, which reports one day.
    const CliRun fill = cli(QStringList{"rota", "autofill"} + day + QStringList{"--apply"});
    ASSERT_EQ(fill.exitCode, 0) << fill.err.toStdString();
    EXPECT_EQ(fill.out["assignments"].dump(), R"({"C_2024-05-06_am":"ann"})");
    EXPECT_EQ(fill.out["reasons"]["C_2024-05-06_am"],
              "Group match (General) +300 \u00b7 Location match (Leicester) +200 \u00b7 Within contracted hours +50");
    EXPECT_EQ(fill.out["warnings"], Json::array());

    EXPECT_EQ(cli(QStringList{"rota", "load"} + day).out.dump(), R"({"C_2024-05-06_am":"ann"})");
    EXPECT_EQ(cli(QStringList{"rota", "load", "--source", "live"} + day).out.dump(), "{}");
    EXPECT_EQ(cli(QStringList{"rota", "publish"} + day).out.dump(), R"({"days":1})");
    EXPECT_EQ(cli(QStringList{"rota", "load", "--source", "live"} + day).out.dump(), R"({"C_2024-05-06_am":"ann"})");
    // Hours cover the 08:00 to 14:00 morning, 6.0 for Ann, and still list Bo at 0.0.
    EXPECT_EQ(cli(QStringList{"rota", "hours"} + day).out.dump(), R"({"ann":6.0,"bo":0.0})");
    EXPECT_EQ(cli(QStringList{"rota", "conflicts"} + day).out, Json::array());

    const CliRun verdict = cli(QStringList{"rota", "validate", "--staff", "bo", "--slot", "C_2024-05-06_pm"} + day);
    EXPECT_EQ(verdict.out.dump(), R"({"isValid":false,"message":"P2 Block: On Holiday","severity":"block"})");
    const CliRun score = cli(QStringList{"rota", "score", "--staff", "bo", "--slot", "C_2024-05-06_pm"} + day);
    // The holiday block scores -5000, and the same three bonuses Ann earned are added, -4450 in
    // total.
    EXPECT_EQ(score.out["total"], -5000 + 300 + 200 + 50);
    EXPECT_EQ(score.out["components"][0].dump(), R"({"label":"On holiday","points":-5000})");

    const CliRun dashboard = cli({"dashboard", "--today", "2024-05-06"});
    ASSERT_EQ(dashboard.exitCode, 0) << dashboard.err.toStdString();
    EXPECT_EQ(dashboard.out["activeStaff"], 2);
    EXPECT_EQ(dashboard.out["clients"], 1);
    // Monday's morning is filled, so the unfilled list starts on Tuesday.
    EXPECT_EQ(dashboard.out["unfilledShifts"].size(), 6u);  // Tuesday to Sunday, one am place each
    EXPECT_EQ(dashboard.out["unfilledShifts"][0].dump(), R"({"clientName":"Cara","date":"2024-05-07","shiftName":"AM"})");
}

TEST_F(RotaCli, ErrorsAndBadUsage) {
    // An unknown staff id exits 1 and names the id. An impossible date or a --source of "both"
    // exits 2.
    const CliRun unknown = cli(QStringList{"rota", "validate", "--staff", "zed", "--slot", "C_2024-05-06_am"} + day);
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains("zed")) << unknown.err.toStdString();
    EXPECT_EQ(cli({"rota", "load", "--from", "2024-05-32", "--to", "2024-06-01"}).exitCode, 2);
    EXPECT_EQ(cli(QStringList{"rota", "load", "--source", "both"} + day).exitCode, 2);

    // A rule setting of the wrong kind: the read fails and nothing is saved.
    await(t.store->put(Collections::priorityConfigs, "holiday", Json{{"level", "x"}}));
    const CliRun refused = cli(QStringList{"rota", "autofill", "--apply"} + day);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("holiday")) << refused.err.toStdString();
    // The draft collection is still empty after the refused autofill.
    EXPECT_TRUE(await(t.store->getAll(Collections::rotaDraftDays)).isEmpty());
}

TEST_F(RotaCli, HoursCountAShiftPatternWhoseIdentifierHoldsAnUnderscore) {
    DataService data(t.store, t.dir.path());
    ShiftPattern longDay;
    longDay.id = "long_day";  // as older imports named "Long Day"
    longDay.name = "Long Day";
    longDay.startTime = "08:00";
    longDay.endTime = "20:00";
    await(data.saveShiftPattern(longDay));
    EmployeeModel ann;
    ann.id = "ann";
    // The slot id C_2024-05-06_long_day must resolve to the pattern long_day; with that pattern
    // the 08:00 to 20:00 shift counts 12 hours.
    await(data.saveRotaRange(QDate(2024, 5, 6), QDate(2024, 5, 6), {{"C_2024-05-06_long_day", ann}}, true));

    const CliRun hours = cli(QStringList{"rota", "hours"} + day);
    ASSERT_EQ(hours.exitCode, 0) << hours.err.toStdString();
    EXPECT_EQ(hours.out.dump(), R"({"ann":12.0,"bo":0.0})");
}

TEST_F(RotaCli, AutofillModes) {
    // Cara needs two carers each morning and Dora one; on Monday only Ann and Cy can work.
    ServiceUserModel cara;
    cara.id = "C";
    cara.name = "Cara";
    cara.staff_required_am = 2;
    ServiceUserModel dora = cara;
    dora.id = "D";
    dora.name = "Dora";
    dora.staff_required_am = 1;
    await(t.store->put(Collections::serviceUsers, "C", cara.toMap()));
    await(t.store->put(Collections::serviceUsers, "D", dora.toMap()));
    EmployeeModel cy;
    cy.id = "cy";
    cy.name = "Cy";
    cy.assignedGroups = {"General"};
    await(DataService(t.store, t.dir.path()).addEmployee(cy));

    // Order mode fills places in sequence: both of Cara's places go to the only free carers, Ann
    // and Cy, and Dora's morning is left with a warning. A run with no --mode gives the same
    // answer.
    const CliRun order = cli(QStringList{"rota", "autofill", "--mode", "order"} + day);
    ASSERT_EQ(order.exitCode, 0) << order.err.toStdString();
    EXPECT_EQ(order.out["assignments"].dump(), R"({"C_2024-05-06_am":"ann","C_2024-05-06_am_1":"cy"})");
    ASSERT_EQ(order.out["warnings"].size(), 1u);
    EXPECT_EQ(order.out["warnings"][0]["slotId"], "D_2024-05-06_am");
    EXPECT_EQ(cli(QStringList{"rota", "autofill"} + day).out, order.out);

    // Cover mode moves Cy from Cara's second place to Dora and adds "Moved to cover Dora" to the
    // reason. Cara's second place now carries the warning, and --apply writes this result to the
    // draft.
    const CliRun cover = cli(QStringList{"rota", "autofill", "--mode", "cover", "--apply"} + day);
    ASSERT_EQ(cover.exitCode, 0) << cover.err.toStdString();
    EXPECT_EQ(cover.out["assignments"].dump(), R"({"C_2024-05-06_am":"ann","D_2024-05-06_am":"cy"})");
    EXPECT_EQ(cover.out["reasons"]["D_2024-05-06_am"],
              "Group match (General) +300 \u00b7 Location match (Leicester) +200 \u00b7 Within contracted hours +50 "
              "\u00b7 Moved to cover Dora");
    ASSERT_EQ(cover.out["warnings"].size(), 1u);
    EXPECT_EQ(cover.out["warnings"][0]["slotId"], "C_2024-05-06_am_1");
    EXPECT_EQ(cli(QStringList{"rota", "load"} + day).out.dump(), R"({"C_2024-05-06_am":"ann","D_2024-05-06_am":"cy"})");

    // An unknown mode exits 2 with the usage text. Only the cover run applied its result, so the
    // draft holds one day.
    const CliRun unknown = cli(QStringList{"rota", "autofill", "--mode", "fair"} + day);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("--mode order|cover")) << unknown.err.toStdString();
    EXPECT_EQ(await(t.store->getAll(Collections::rotaDraftDays)).size(), 1);  // only the applied day
}
