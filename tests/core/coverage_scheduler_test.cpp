// "Cover every client" beside "Fill in order": the days a client goes without a
// visit, what gets filled, and what every proposal keeps (nothing the rules
// refuse, existing assignments left alone, the same answer every run).
#include "services/engine/coverage_scheduler.h"
#include "services/engine/schedule_coverage.h"
#include "support/engine_fixtures.h"
#include "support/engine_world.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <functional>

using namespace fixture;

namespace {

QStringList ids(const ScheduleResult& r) {
    QStringList out;
    for (const auto& [slot, s] : r.assignments) out.append(slot + "=" + s.id);
    return out;
}

void expectSame(const ScheduleResult& a, const ScheduleResult& b) {
    EXPECT_EQ(ids(a), ids(b));
    EXPECT_EQ(a.reasons, b.reasons);
    EXPECT_EQ(a.warnings, b.warnings);
}

// The placements the rules refuse, each judged against the rota with the whole proposal in it.
QStringList refused(const engine_world::World& w, const ScheduleResult& r) {
    AssignmentMap full = w.rota;
    for (const auto& [slot, s] : r.assignments) full.set(slot, s);
    const ValidationInputs inputs{w.trainings, w.compliance, w.configs, w.leaders};
    const rota::KnownPatterns known(w.patterns);
    QStringList out;
    for (const auto& [slot, s] : r.assignments) {
        const QString clientId = rota::splitSlot(slot, known).clientId;
        const ServiceUserModel* client = nullptr;
        for (const auto& c : w.clients)
            if (c.id == clientId) client = &c;
        const ValidationResult v =
            RotaRulesEngine::validateAssignment(s, full, w.patterns, client, slot, w.weekStart, inputs);
        if (v.severity == ValidationSeverity::block) out.append(slot + ": " + v.message);
    }
    return out;
}

EmployeeModel capped(const QString& id, double maxHours) {
    EmployeeModel e = person(id);
    e.maxHours = maxHours;
    return e;
}

// A small service where "Fill in order" gives the first clients every visit.
struct Starved {
    const char* name;
    QList<ServiceUserModel> clients;
    QList<EmployeeModel> staff;
    int days;
};

const QList<Starved> starved = {
    // The first client needs two carers each morning and takes both.
    {"two places for the first client", {client("A", 2, 0), client("B", 1, 0)}, {person("a"), person("b")}, 3},
    // One carer whose hours allow two shifts gives both to the first client.
    {"hours spent on the first client", {client("A", 1, 1), client("B", 0, 1)}, {capped("a", 15)}, 1},
    // Three carers and six clients over a week: the later clients go without.
    {"few carers for many clients",
     {client("A"), client("B"), client("C"), client("D"), client("E"), client("F")},
     {person("a"), person("b"), person("c")},
     7},
};

class CoverEveryClient : public ::testing::TestWithParam<Starved> {};

}  // namespace

TEST_P(CoverEveryClient, NoClientGoesWithoutAVisitWhileAnotherHasTwo) {
    const Starved& s = GetParam();
    const QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM"), pattern("pm", "14:00", "22:00", "PM")};
    QList<QDate> days;
    for (int d = 0; d < s.days; ++d) days.append(monday.addDays(d));
    const QStringList slotIds = AutoScheduler::buildAllSlotIds(s.clients, patterns, days);
    const ScheduleResult order =
        AutoScheduler::generateSchedule(slotIds, s.clients, {}, {}, {}, patterns, s.staff, {}, {}, monday);
    const ScheduleResult cover =
        CoverageScheduler::generateSchedule(slotIds, s.clients, {}, {}, {}, patterns, s.staff, {}, {}, monday);
    const ScheduleCoverage before = scheduleCoverage(slotIds, {}, order, patterns);
    const ScheduleCoverage after = scheduleCoverage(slotIds, {}, cover, patterns);

    EXPECT_GT(before.clientDaysWithoutVisit, 0);
    EXPECT_GE(after.filled, before.filled);
    // Every visit lands on a client-day of its own until each has one.
    qsizetype clientDays = 0;
    for (const auto& c : s.clients) clientDays += (c.staff_required_am + c.staff_required_pm > 0) ? s.days : 0;
    EXPECT_EQ(after.clientDaysWithoutVisit, std::max<qsizetype>(0, clientDays - after.filled));
    EXPECT_LT(after.clientDaysWithoutVisit, before.clientDaysWithoutVisit);
    EXPECT_EQ(after.unfilled, qsizetype(cover.warnings.size()));
}

INSTANTIATE_TEST_SUITE_P(Services, CoverEveryClient, ::testing::ValuesIn(starved),
                         [](const ::testing::TestParamInfo<Starved>& info) {
                             return QString::fromUtf8(info.param.name).replace(' ', '_').toStdString();
                         });

TEST(CoverageScheduler, AMovedCarerSaysWhomTheyCover) {
    const QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM")};
    const QList<ServiceUserModel> clients = {client("A", 2, 0), client("B", 1, 0)};
    const QList<EmployeeModel> staff = {person("a"), person("b")};
    const QStringList slotIds = {"A_2024-05-06_am", "A_2024-05-06_am_1", "B_2024-05-06_am"};
    const ScheduleResult r =
        CoverageScheduler::generateSchedule(slotIds, clients, {}, {}, {}, patterns, staff, {}, {}, monday);
    // "Fill in order" gave A both carers; the one in A's second place moves.
    EXPECT_EQ(ids(r), QStringList({"A_2024-05-06_am=a", "B_2024-05-06_am=b"}));
    ASSERT_EQ(r.reasons.size(), 2u);
    EXPECT_EQ(r.reasons[1].second,
              QString::fromUtf8("Group match (General) +300 \u00b7 Location match (Leicester) +200 "
                                "\u00b7 Within contracted hours +50 \u00b7 Moved to cover Client B"));
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings[0].slotId, "A_2024-05-06_am_1");
    EXPECT_EQ(scheduleCoverage(slotIds, {}, r, patterns).clientDaysWithoutVisit, 0);
}

TEST(CoverageScheduler, AnImportantDateKeepsItsVisitWhenOnlyOneCanBeGiven) {
    ServiceUserModel later = client("L", 1, 0);
    ImportantDateModel visit;
    visit.date = at(2024, 5, 6);
    later.importantDates = {visit};
    const QList<ServiceUserModel> clients = {client("C", 1, 0), later};
    const QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM")};
    const ScheduleResult r = CoverageScheduler::generateSchedule({"C_2024-05-06_am", "L_2024-05-06_am"}, clients, {},
                                                                 {}, {}, patterns, {person("a")}, {}, {}, monday);
    EXPECT_EQ(ids(r), QStringList{"L_2024-05-06_am=a"});
}

TEST(CoverageScheduler, KeepsItsPromisesOnRandomServices) {
    int moved = 0, fewerWithoutVisit = 0, orderRefused = 0;
    for (quint32 seed = 0; seed < 120; ++seed) {
        const engine_world::World w = engine_world::Builder(seed).build();
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const auto run = [&] {
            return CoverageScheduler::generateSchedule(w.slotIds, w.clients, w.compliance, w.rota, w.configs,
                                                       w.patterns, w.staff, w.leaders, w.trainings, w.weekStart);
        };
        const ScheduleResult cover = run();
        expectSame(run(), cover);
        const std::optional<ScheduleResult> followed = CoverageScheduler::generateSchedule(
            w.slotIds, w.clients, w.compliance, w.rota, w.configs, w.patterns, w.staff, w.leaders, w.trainings,
            w.weekStart, ScheduleProgress{[](qsizetype, qsizetype) { return true; }});
        ASSERT_TRUE(followed.has_value());
        expectSame(*followed, cover);

        for (const auto& [slot, s] : cover.assignments)
            EXPECT_EQ(w.rota.staffAt(slot), nullptr) << slot.toStdString() << " was already held";
        QSet<QString> proposed;
        for (const auto& [slot, s] : cover.assignments) proposed.insert(slot);
        EXPECT_EQ(proposed.size(), qsizetype(cover.assignments.size())) << "a slot proposed twice";
        EXPECT_EQ(refused(w, cover), QStringList{});

        const ScheduleResult order =
            AutoScheduler::generateSchedule(w.slotIds, w.clients, w.compliance, w.rota, w.configs, w.patterns, w.staff,
                                            w.leaders, w.trainings, w.weekStart);
        const ScheduleCoverage before = scheduleCoverage(w.slotIds, w.rota, order, w.patterns);
        const ScheduleCoverage after = scheduleCoverage(w.slotIds, w.rota, cover, w.patterns);
        // "Fill in order" judges a placement only against those made before it, so
        // a slot named by its weekday can be refused once the whole proposal is in.
        const QStringList orderRefusals = refused(w, order);
        orderRefused += !orderRefusals.isEmpty();
        EXPECT_GE(after.filled, before.filled - orderRefusals.size());
        EXPECT_LE(after.clientDaysWithoutVisit, before.clientDaysWithoutVisit);
        EXPECT_EQ(after.unfilled, qsizetype(cover.warnings.size()));
        fewerWithoutVisit += after.clientDaysWithoutVisit < before.clientDaysWithoutVisit;
        for (const auto& [slot, reason] : cover.reasons) moved += reason.contains("Moved to cover");
    }
    // The random services must reach the moves and the refusals the guarantees are about.
    EXPECT_GT(moved, 0);
    EXPECT_GT(fewerWithoutVisit, 0);
    EXPECT_GT(orderRefused, 0);
}

TEST(CoverageScheduler, ExistingAssignmentsStayAndAStoppedRunGivesNothing) {
    const QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM")};
    const QList<ServiceUserModel> clients = {client("A", 2, 0), client("B", 1, 0)};
    const QList<EmployeeModel> staff = {person("a"), person("b")};
    // A's two places are held already, so B's visit can come from nobody.
    AssignmentMap current;
    current.set("A_2024-05-06_am", staff[0]);
    current.set("A_2024-05-06_am_1", staff[1]);
    const QStringList slotIds = {"A_2024-05-06_am", "A_2024-05-06_am_1", "B_2024-05-06_am"};
    const ScheduleResult r =
        CoverageScheduler::generateSchedule(slotIds, clients, {}, current, {}, patterns, staff, {}, {}, monday);
    EXPECT_TRUE(r.assignments.empty());
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings[0].slotId, "B_2024-05-06_am");

    // Stopped at its last question, asked by the search after "Fill in order", the run still gives nothing.
    const QStringList free = {"A_2024-05-06_am", "A_2024-05-06_am_1", "B_2024-05-06_am"};
    std::vector<std::pair<qsizetype, qsizetype>> reports;
    const auto follow = [&](std::function<bool(qsizetype, qsizetype)> keepGoing) {
        return CoverageScheduler::generateSchedule(free, clients, {}, {}, {}, patterns, staff, {}, {}, monday,
                                                   ScheduleProgress{std::move(keepGoing)});
    };
    ASSERT_TRUE(follow([&](qsizetype done, qsizetype total) {
                    reports.emplace_back(done, total);
                    return true;
                }).has_value());
    ASSERT_FALSE(reports.empty());
    for (const auto& [done, total] : reports) EXPECT_LE(done, total);
    size_t asked = 0;
    EXPECT_FALSE(follow([&](qsizetype, qsizetype) { return ++asked < reports.size(); }).has_value());
    EXPECT_EQ(asked, reports.size());
}
