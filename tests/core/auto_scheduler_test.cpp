/*
 * Checks the automatic scheduler through one fixture. Each test fills the fixture's clients,
 * staff, current rota and settings, then calls run with the slot identifiers to fill. It compares
 * the proposed assignments, the warnings and the score reasons against fixed values. Slot
 * identifiers are written as client, date or weekday, pattern and an optional place suffix such as
 * "_1". The expected values pin down several behaviours: the order slots are filled in, how ties
 * are broken, when a candidate is refused, the swap that rescues an unfillable slot, and how a
 * progress callback can follow or stop a run.
 */
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Holds the inputs each test changes before calling run; gtest builds a fresh fixture for every
// test, so nothing carries over between tests.
class Scheduler : public ::testing::Test {
protected:
    // Two shift patterns: am from 07:00 to 14:00 and pm from 14:00 to 22:00. A morning therefore
    // spans seven hours and an afternoon eight.
    QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM"), pattern("pm", "14:00", "22:00", "PM")};
    QList<ServiceUserModel> clients;
    QList<EmployeeModel> staff;
    QList<PriorityConfig> settings;
    // The rota already in place. A slot set to a person is held, and one set to std::nullopt is
    // open. Entries for slots outside the run still count toward a person's running hours, as the
    // tie and running-hours tests show.
    AssignmentMap current;

    // Passes empty values for the three inputs these tests do not use and the fixed week start
    // monday. This overload returns the result directly, unlike the progress overload used later,
    // which returns an optional.
    ScheduleResult run(const QStringList& slotIds) {
        return AutoScheduler::generateSchedule(slotIds, clients, {}, current, settings, patterns, staff, {}, {}, monday);
    }
    // Flattens assignments to "slot=staffId" in the map's iteration order, so an expected list
    // also fixes that order; slots left open do not appear at all.
    static QStringList ids(const ScheduleResult& r) {
        QStringList out;
        for (const auto& [slot, s] : r.assignments) out.append(slot + "=" + s.id);
        return out;
    }
};

}  // namespace

TEST_F(Scheduler, HeldSlotsStayAndEmptyOnesAreFilled) {
    clients = {client("C", 2, 0)};
    staff = {person("a"), person("b"), person("c")};
    // The held morning place keeps c and is not proposed again, so only the open second place
    // shows up in the result.
    current.set("C_2024-05-06_am", staff[2]);
    current.set("C_2024-05-06_am_1", std::nullopt);
    const ScheduleResult r = run({"C_2024-05-06_am", "C_2024-05-06_am_1"});
    EXPECT_EQ(ids(r), QStringList{"C_2024-05-06_am_1=a"});
    EXPECT_TRUE(r.warnings.isEmpty());
    ASSERT_EQ(r.reasons.size(), 1u);
    // The reason joins each rule's label and points with a middle dot; here the total is 300 + 200
    // + 50 = 550.
    EXPECT_EQ(r.reasons[0].second, QString::fromUtf8("Group match (General) +300 \u00b7 Location match (Leicester) +200 \u00b7 "
                                                     "Within contracted hours +50"));
}

TEST_F(Scheduler, TiesGoToFewerRunningHoursThenStaffOrder) {
    clients = {client("C", 1, 1), client("D", 1, 0)};
    staff = {person("a"), person("b")};
    // a already works elsewhere this week, so b wins the first tie.
    current.set("Z_2024-05-08_am", staff[0]);
    const ScheduleResult r = run({"C_2024-05-06_am", "C_2024-05-06_pm", "D_2024-05-06_am"});
    EXPECT_EQ(ids(r), QStringList({"C_2024-05-06_am=b", "C_2024-05-06_pm=a", "D_2024-05-06_am=a"}));

    // With the rota cleared, nobody has running hours, so the tie falls to staff order and a wins.
    current = AssignmentMap();
    EXPECT_EQ(ids(run({"C_2024-05-06_am"})), QStringList{"C_2024-05-06_am=a"});
}

TEST_F(Scheduler, BlockedStaffAreNeverProposedAndUnfillableSlotsWarn) {
    clients = {client("C", 1, 0)};
    staff = {person("a")};
    // Holidays cover all seven days from 6 May, so a is blocked for every slot in the run.
    for (int d = 0; d < 7; ++d) staff[0].holidays.append(at(2024, 5, 6 + d));
    // The second slot names a client absent from clients. Its warning gives "?" as the subject,
    // where a known client gets "Client C".
    const ScheduleResult r = run({"C_2024-05-06_am", "gone_2024-05-07_am"});
    EXPECT_TRUE(r.assignments.empty());
    EXPECT_EQ(r.warnings,
              QList<SchedulerWarning>(
                  {{"Client C", QString::fromUtf8("No suitable candidate found for slot C_2024-05-06_am \u2014 left unassigned"), "C_2024-05-06_am"},
                   {"?", QString::fromUtf8("No suitable candidate found for slot gone_2024-05-07_am \u2014 left unassigned"), "gone_2024-05-07_am"}}));
}

TEST_F(Scheduler, ThresholdOfMinusOneThousand) {
    clients = {client("C", 1, 0)};
    staff = {person("a")};
    staff[0].placeOfService = "Nowhere";
    staff[0].maxHours = 5;  // over max: -5000
    // placeOfService "Nowhere" removes the location bonus seen in other tests. Together with the
    // over-maximum penalty, this leaves the score below the cut, so nothing is assigned.
    EXPECT_EQ(run({"C_2024-05-06_am"}).assignments.size(), 0u);

    // Only "contract_target" weighs; first in the order it carries 5000, so
    // going over the contract costs exactly 5000 and within it gives +2500.
    QList<PriorityConfig> only;
    qint64 level = 0;
    for (const auto& rule : SchedulingRuleCatalog::scoreRules())
        only.append(setting(rule.ruleKey, rule.ruleKey == "contract_target" ? -1 : level++, rule.ruleKey == "contract_target"));
    settings = only;
    staff[0].maxHours = 48;
    staff[0].contractHours = 1;
    // The 07:00–14:00 shift alone exceeds contractHours 1, so the score is -5000 and the slot
    // stays open with one warning. maxHours 48 undoes the earlier over-maximum setup.
    const ScheduleResult r = run({"C_2024-05-06_am"});
    EXPECT_TRUE(r.assignments.empty());
    EXPECT_EQ(r.warnings.size(), 1);
}

TEST_F(Scheduler, ImportantSlotsAreFilledFirst) {
    ServiceUserModel later = client("L", 1, 0);
    ImportantDateModel visit;
    visit.date = at(2024, 5, 6);
    later.importantDates = {visit};
    clients = {client("C", 1, 0), later};
    staff = {person("a")};
    // With only one person, fill order decides the outcome. L's slot is listed second but is
    // filled first because L has an important date on 6 May, and C's slot warns instead.
    const ScheduleResult r = run({"C_2024-05-06_am", "L_2024-05-06_am"});
    EXPECT_EQ(ids(r), QStringList{"L_2024-05-06_am=a"});
    EXPECT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(AutoScheduler::_isSlotImportant("L_2024-05-06_am", clients, monday));
    // A weekday-form slot is important when that weekday of the week starting monday carries an
    // important date; Tuesday carries none.
    EXPECT_TRUE(AutoScheduler::_isSlotImportant("L_Mon_am", clients, monday));
    EXPECT_FALSE(AutoScheduler::_isSlotImportant("L_Tue_am", clients, monday));
    EXPECT_FALSE(AutoScheduler::_isSlotImportant("C_2024-05-06_am", clients, monday));
}

TEST_F(Scheduler, SecondPlaceOfAShiftGoesToSomeoneElse) {
    clients = {client("C", 2, 0)};
    staff = {person("a"), person("b")};
    // The two places of one client shift go to different people, so a cannot take both.
    EXPECT_EQ(ids(run({"C_2024-05-06_am", "C_2024-05-06_am_1"})),
              QStringList({"C_2024-05-06_am=a", "C_2024-05-06_am_1=b"}));
}

TEST_F(Scheduler, SwapRescuesAnUnfillableSlot) {
    // Both clients have an important date that day; only D needs a nurse. The
    // nurse wins C in the main pass (group match), so D is unfillable until the
    // swap moves her to D and gives C to the carer.
    ImportantDateModel visit;
    visit.type = "Appointment";
    visit.date = at(2024, 5, 6);
    ServiceUserModel c = client("C", 1, 0);
    c.group = "North";
    c.importantDates = {visit};
    ServiceUserModel d = client("D", 1, 0);
    visit.requirement = "Nurse Only";
    d.importantDates = {visit};
    clients = {c, d};
    EmployeeModel nurse = person("nurse", {"North"});
    nurse.role = "Nurse";
    staff = {nurse, person("carer", {"South"})};

    const ScheduleResult r = run({"C_2024-05-06_am", "D_2024-05-06_am"});
    EXPECT_EQ(ids(r), QStringList({"C_2024-05-06_am=carer", "D_2024-05-06_am=nurse"}));
    EXPECT_TRUE(r.warnings.isEmpty());
    ASSERT_EQ(r.reasons.size(), 2u);
    // Reasons follow slot order. C's reason is the carer's own score, with no group match because
    // the carer is in South.
    EXPECT_EQ(r.reasons[0].first, "C_2024-05-06_am");
    EXPECT_EQ(r.reasons[0].second, QString::fromUtf8("Important date (Appointment) +500 · Location match (Leicester) +200 "
                                                     "· Within contracted hours +50"));
    EXPECT_EQ(r.reasons[1].first, "D_2024-05-06_am");
    // The swapped slot's reason keeps its score text and gains this suffix.
    EXPECT_TRUE(r.reasons[1].second.endsWith(QString::fromUtf8(" · Swapped in to fill an otherwise unfillable slot")));

    // When nobody can take the slot the nurse would leave, nothing changes.
    staff[1].holidays = {at(2024, 5, 6)};
    const ScheduleResult kept = run({"C_2024-05-06_am", "D_2024-05-06_am"});
    // With the carer away, the nurse stays on C, and D is reported instead of filled.
    EXPECT_EQ(ids(kept), QStringList{"C_2024-05-06_am=nurse"});
    ASSERT_EQ(kept.warnings.size(), 1);
    EXPECT_EQ(kept.warnings[0].slotId, "D_2024-05-06_am");
}

TEST_F(Scheduler, AFollowedRunReportsEveryStepAndStopsWhenAsked) {
    // C's nurse is needed at D: two slotIds, then one rescue.
    ImportantDateModel visit;
    visit.date = at(2024, 5, 6);
    visit.requirement = "Nurse Only";
    ServiceUserModel d = client("D", 1, 0);
    d.importantDates = {visit};
    clients = {client("C", 1, 0), d};
    EmployeeModel nurse = person("nurse");
    nurse.role = "Nurse";
    staff = {person("carer"), nurse};
    staff[0].holidays = {at(2024, 5, 6)};
    const QStringList slotIds = {"C_2024-05-06_am", "D_2024-05-06_am", "C_2024-05-06_pm"};

    std::vector<std::pair<qsizetype, qsizetype>> steps;
    // Records every (done, total) pair and returns true so that the run continues.
    const ScheduleProgress follow{[&](qsizetype done, qsizetype total) {
        steps.emplace_back(done, total);
        return true;
    }};
    const std::optional<ScheduleResult> followed =
        AutoScheduler::generateSchedule(slotIds, clients, {}, current, settings, patterns, staff, {}, {}, monday, follow);
    ASSERT_TRUE(followed.has_value());
    const ScheduleResult plain = run(slotIds);
    // Following a run must not change what it proposes or warns about.
    EXPECT_EQ(ids(*followed), ids(plain));
    EXPECT_EQ(followed->warnings, plain.warnings);
    ASSERT_EQ(plain.warnings.size(), 1);  // C's morning: the nurse is needed at D and the carer is away
    ASSERT_FALSE(steps.empty());
    // The first report is one of three slots done. The last is four of four, so the total rises
    // during the run while done never goes back.
    EXPECT_EQ(steps.front(), std::make_pair(qsizetype(1), qsizetype(3)));
    EXPECT_EQ(steps.back(), std::make_pair(qsizetype(4), qsizetype(4)));
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].first, steps[i - 1].first);

    // Stopped at any step, the run gives nothing and asks no more.
    for (size_t stopAt = 0; stopAt < steps.size(); ++stopAt) {
        size_t asked = 0;
        // Returns true for the first stopAt calls and false on the next one, so a stopAt of 0
        // refuses the very first report.
        const ScheduleProgress stop{[&](qsizetype, qsizetype) { return asked++ < stopAt; }};
        EXPECT_FALSE(AutoScheduler::generateSchedule(slotIds, clients, {}, current, settings, patterns, staff, {}, {},
                                                     monday, stop)
                         .has_value())
            << stopAt;
        // A refused report ends the run at once: exactly stopAt + 1 calls are made, and no result
        // is given.
        EXPECT_EQ(asked, stopAt + 1);
    }
}

TEST_F(Scheduler, RunningHoursIncludeTheCurrentRota) {
    clients = {client("C", 1, 0)};
    staff = {person("a")};
    staff[0].placeOfService = "Nowhere";
    // Five afternoons of eight hours, 13 to 17 May, give a 40 running hours.
    for (int d = 0; d < 5; ++d) current.set(QString("X_2024-05-%1_pm").arg(13 + d), staff[0]);  // 40 hours
    const ScheduleResult r = run({"C_2024-05-06_am"});
    ASSERT_EQ(r.reasons.size(), 1u);
    // With no location match, the reason shows only the group bonus and the -100 for being above
    // contract, in place of the +50 for being within it.
    EXPECT_EQ(r.reasons[0].second, QString::fromUtf8("Group match (General) +300 \u00b7 Above contracted hours -100"));
}
