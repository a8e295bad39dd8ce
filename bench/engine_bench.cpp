// The engine on a large week: 300 clients, 200 staff, three patterns with a
// night shift, seven days (about 4,000 slots), a quarter already filled.
// Each figure has its literal counterpart from the tests' reference, so the
// speed-up is measured in one run. The literal scheduler would take hours on
// the full week, so both schedulers are also measured on a small service.
// The two modes of auto-fill ("Fill in order", "Cover every client") are set
// side by side on the large week and on a scarce service (the same clients with
// a third of the staff), with what each leaves the clients.
#include "services/engine/coverage_scheduler.h"
#include "services/engine/schedule_coverage.h"
#include "support/engine_reference.h"

#include <QRandomGenerator>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

// The inputs every scheduler and rule check here receives, built by makeWeek and shared read-only
// through the static accessors below.
struct Week {
    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    QList<EmployeeModel> staff;
    QList<TrainingModel> trainings;
    // makeWeek never adds to configs, so every call here receives an empty priority configuration
    // list.
    QList<PriorityConfig> configs;
    // Slots already held before any run; totalScore lays a run's assignments over it to get the
    // finished rota.
    AssignmentMap rota;
    QStringList slotIds;
    QDate weekStart{2024, 5, 6};
};

// The generator has a fixed seed, so the same arguments give the same week in every run; the draws
// happen in a fixed order, so adding or moving one draw changes every later value of the week.
Week makeWeek(int clientCount, int staffCount, bool quarterFilled = true) {
    QRandomGenerator rng(42);
    Week w;
    const auto pattern = [](const char* id, const char* start, const char* end) {
        ShiftPattern p;
        p.id = id;
        p.name = id;
        p.startTime = start;
        p.endTime = end;
        return p;
    };
    // The night pattern runs past midnight, from 22:00 to the next morning's 07:00.
    w.patterns = {pattern("am", "07:00", "14:00"), pattern("pm", "14:00", "22:00"), pattern("night", "22:00", "07:00")};
    const QStringList groups = {"General", "North", "South"};
    for (int i = 0; i < staffCount; ++i) {
        EmployeeModel e;
        e.id = QStringLiteral("s%1").arg(i);
        e.name = e.id;
        // Every fifth member is a nurse: with 200 staff, s0, s5, ... s195 make 40 nurses. Groups
        // cycle over the three names, and places alternate between odd and even members.
        e.role = i % 5 == 0 ? "Nurse" : "Carer";
        e.assignedGroups = {groups[i % 3]};
        e.placeOfService = i % 2 ? "Leicester" : "Northampton";
        // Three holidays each, on days drawn from 10 before to 19 after the week start, so some
        // fall inside the week and most outside it.
        for (int h = 0; h < 3; ++h) e.holidays.append(QDateTime(w.weekStart.addDays(int(rng.bounded(30)) - 10), QTime()));
        QMap<QString, bool> may;
        // Six random days each set an am flag keyed by day text and a pm flag keyed by weekday
        // name. Each flag is true two times in three, and a day drawn twice overwrites its earlier
        // flag.
        for (int k = 0; k < 6; ++k) {
            const QDate d = w.weekStart.addDays(int(rng.bounded(7)));
            may.insert(rota::dayText(d) + "_am", rng.bounded(3) != 0);
            may.insert(rota::weekdayName(d) + "_pm", rng.bounded(3) != 0);
        }
        // All of a member's flags sit under one month key.
        e.availability.insert("2024-05", may);
        w.staff.append(e);
    }
    for (int i = 0; i < clientCount; ++i) {
        ServiceUserModel c;
        c.id = QStringLiteral("c%1").arg(i);
        c.name = c.id;
        // Each half day needs 0 to 3 staff, so some clients need no one in a half.
        c.staff_required_am = rng.bounded(4);
        c.staff_required_pm = rng.bounded(4);
        c.group = groups[i % 3];
        // Each client has one regular member drawn at random, so a member may be regular for
        // several clients or for none.
        c.assignedStaffIds = {w.staff[int(rng.bounded(staffCount))].id};
        // Every tenth client gets an important date on day i % 7, and every twentieth client a
        // nurse-only one: c10 gets day 3 with an empty requirement, c20 gets day 6 with "Nurse
        // Only".
        if (i % 10 == 0) {
            ImportantDateModel d;
            d.date = QDateTime(w.weekStart.addDays(i % 7), QTime());
            d.requirement = i % 20 == 0 ? "Nurse Only" : "";
            c.importantDates.append(d);
        }
        w.clients.append(c);
    }
    // Twenty courses, one per weekday in turn. Each names five staff drawn at random, so a name
    // can repeat on one course.
    for (int i = 0; i < 20; ++i) {
        TrainingModel t;
        t.name = QStringLiteral("Course %1").arg(i);
        t.date = QDateTime(w.weekStart.addDays(i % 7), QTime());
        for (int k = 0; k < 5; ++k) t.assignedStaffIds.append(w.staff[int(rng.bounded(staffCount))].id);
        w.trainings.append(t);
    }
    // One slot id per client, pattern and visible date of the week.
    w.slotIds = AutoScheduler::buildAllSlotIds(w.clients, w.patterns, RotaRulesEngine::getVisibleDates(std::nullopt, w.weekStart));
    // With quarterFilled, each slot is held with a one-in-four chance by a random staff member and
    // no rule is checked, so the rota the validators and conflict checks read need not be valid.
    if (quarterFilled)
        for (const auto& slot : w.slotIds)
            if (rng.bounded(4) == 0) w.rota.set(slot, w.staff[int(rng.bounded(staffCount))]);
    return w;
}

// Each week is built once on first use, inside a benchmark function but before its timed loop, so
// building it is not measured.
const Week& largeWeek() {
    static const Week week = makeWeek(300, 200);
    return week;
}

const Week& smallWeek() {
    static const Week week = makeWeek(30, 20);
    return week;
}

// Finds a slot's client by the text before the slot id's first underscore, e.g. c17 for an id
// starting "c17_". The search is linear and returns nullptr when no client has that id.
const ServiceUserModel* clientOf(const Week& w, const QString& slot) {
    const QString id = slot.section('_', 0, 0);
    for (const auto& c : w.clients)
        if (c.id == id) return &c;
    return nullptr;
}

// The quarter filled at random holds most staff at their maximum hours already,
// so the modes are also compared on the same weeks with nothing assigned yet.
const Week& scarceWeek() {
    // 200 / 3 is 66 staff by integer division, against the same 300 clients.
    static const Week week = makeWeek(300, 200 / 3);
    return week;
}
const Week& openWeek() {
    // False leaves the rota empty, so every slot is open to the schedulers.
    static const Week week = makeWeek(300, 200, false);
    return week;
}
const Week& scarceOpenWeek() {
    static const Week week = makeWeek(300, 200 / 3, false);
    return week;
}

// Every placement's score at its holder's hours in the finished rota, so both modes are weighed alike.
qint64 totalScore(const Week& w, const ScheduleResult& r) {
    // The pre-filled slots with the run's placements laid over them.
    AssignmentMap full = w.rota;
    for (const auto& [slot, s] : r.assignments) full.set(slot, s);
    QHash<QString, double> hours;
    // Hours are counted once per member on the whole finished rota, not as each placement was
    // made, so a member placed early is scored at the same hours as one placed last.
    for (const auto& s : w.staff) hours.insert(s.id, RotaRulesEngine::calculateWeeklyHours(s.id, full, w.patterns));
    const rota::KnownPatterns known(w.patterns);
    qint64 total = 0;
    for (const auto& [slot, s] : r.assignments) {
        // splitSlot needs the known patterns to tell where the pattern id ends and the day begins
        // in a slot id.
        const rota::SlotParts parts = rota::splitSlot(slot, known);
        total += RotaRulesEngine::calculateCandidateScoreDetailed(w.trainings, s, *clientOf(w, slot), w.configs,
                                                                  parts.patternId, *rota::readDay(parts.day),
                                                                  hours.value(s.id), {})
                     .total;
    }
    return total;
}

// Only the last iteration's result is kept; coverage and score are worked out after the loop,
// outside the timing.
void scheduleMode(benchmark::State& state, const Week& w, bool cover) {
    ScheduleResult r;
    // Both modes get identical arguments, so the counters differ only by scheduler.
    for (auto _ : state)
        r = cover ? CoverageScheduler::generateSchedule(w.slotIds, w.clients, {}, w.rota, w.configs, w.patterns,
                                                        w.staff, {}, w.trainings, w.weekStart)
                  : AutoScheduler::generateSchedule(w.slotIds, w.clients, {}, w.rota, w.configs, w.patterns, w.staff,
                                                    {}, w.trainings, w.weekStart);
    // Coverage is counted over every slot of the week, the pre-filled ones included.
    const ScheduleCoverage c = scheduleCoverage(w.slotIds, w.rota, r, w.patterns);
    state.counters["filled"] = double(c.filled);
    state.counters["unfilled"] = double(c.unfilled);
    state.counters["dayNoVisit"] = double(c.clientDaysWithoutVisit);
    state.counters["clientNoVisit"] = double(c.clientsWithoutVisit);
    // The score covers the run's new placements only, not the pre-filled ones.
    state.counters["score"] = double(totalScore(w, r));
}

void BM_FillInOrder(benchmark::State& state) { scheduleMode(state, largeWeek(), false); }
void BM_CoverEveryClient(benchmark::State& state) { scheduleMode(state, largeWeek(), true); }
void BM_FillInOrderScarce(benchmark::State& state) { scheduleMode(state, scarceWeek(), false); }
void BM_CoverEveryClientScarce(benchmark::State& state) { scheduleMode(state, scarceWeek(), true); }
void BM_FillInOrderOpen(benchmark::State& state) { scheduleMode(state, openWeek(), false); }
void BM_CoverEveryClientOpen(benchmark::State& state) { scheduleMode(state, openWeek(), true); }
void BM_FillInOrderScarceOpen(benchmark::State& state) { scheduleMode(state, scarceOpenWeek(), false); }
void BM_CoverEveryClientScarceOpen(benchmark::State& state) { scheduleMode(state, scarceOpenWeek(), true); }

// literal picks the tests' reference scheduler. The choice is a runtime ternary on a template
// constant, so both calls must compile and yield the same type.
template <bool literal>
void generate(benchmark::State& state, const Week& w) {
    for (auto _ : state) {
        const ScheduleResult r =
            literal ? reference::generateSchedule(w.slotIds, w.clients, {}, w.rota, w.configs, w.patterns, w.staff, {},
                                                  w.trainings, w.weekStart)
                    : AutoScheduler::generateSchedule(w.slotIds, w.clients, {}, w.rota, w.configs, w.patterns, w.staff,
                                                      {}, w.trainings, w.weekStart);
        // Reading the size keeps the result in use, so the call is not optimised away.
        benchmark::DoNotOptimize(r.assignments.size());
    }
    state.counters["slots"] = double(w.slotIds.size());
}

void BM_GenerateSchedule(benchmark::State& state) { generate<false>(state, largeWeek()); }

// The same run followed as the rota screen follows it: a progress report and a stop flag read at every step.
void BM_GenerateScheduleFollowed(benchmark::State& state) {
    const Week& w = largeWeek();
    // stop is never set here, so the callback always returns true; the extra cost measured is that
    // of the calls and the atomic reads and writes.
    std::atomic<bool> stop{false};
    // Holds the last done count reported, which becomes the steps counter; only this final value
    // is read.
    std::atomic<qsizetype> reached{0};
    const ScheduleProgress progress{[&](qsizetype done, qsizetype) {
        reached.store(done, std::memory_order_relaxed);
        return !stop.load(std::memory_order_relaxed);
    }};
    for (auto _ : state) {
        const std::optional<ScheduleResult> r = AutoScheduler::generateSchedule(
            w.slotIds, w.clients, {}, w.rota, w.configs, w.patterns, w.staff, {}, w.trainings, w.weekStart, progress);
        benchmark::DoNotOptimize(r->assignments.size());
    }
    state.counters["steps"] = double(reached.load());
}
// Thirty clients and twenty staff, small enough for the literal scheduler to finish.
void BM_GenerateScheduleSmall(benchmark::State& state) { generate<false>(state, smallWeek()); }
void BM_GenerateScheduleSmallLiteral(benchmark::State& state) { generate<true>(state, smallWeek()); }

void BM_ValidateOccupiedSlots(benchmark::State& state) {
    const Week& w = largeWeek();
    // Trainings and the empty configs, with the other two inputs left empty; the literal
    // counterpart below uses the same inputs.
    const ValidationInputs inputs{w.trainings, {}, w.configs, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(RotaRulesEngine::validateOccupiedSlots(w.clients, w.rota, w.patterns, w.weekStart, inputs).size());
    // occupied is the number of pre-filled slots each pass checks.
    state.counters["occupied"] = double(w.rota.size());
}

// Validates each occupied slot on its own through the reference, one call per slot.
void BM_ValidateOccupiedSlotsLiteral(benchmark::State& state) {
    const Week& w = largeWeek();
    const ValidationInputs inputs{w.trainings, {}, w.configs, {}};
    for (auto _ : state)
        for (const auto& [slot, holder] : w.rota)
            benchmark::DoNotOptimize(
                reference::validateAssignment(*holder, w.rota, w.patterns, clientOf(w, slot), slot, w.weekStart, inputs));
}

// The conflict check runs over the whole pre-filled rota and the full staff list.
void BM_ComputeConflicts(benchmark::State& state) {
    const Week& w = largeWeek();
    for (auto _ : state)
        benchmark::DoNotOptimize(RotaRulesEngine::computeConflicts(w.clients, w.rota, w.patterns, w.staff, w.weekStart).size());
}

// The reference conflict check runs on the same week, for comparison in one run.
void BM_ComputeConflictsLiteral(benchmark::State& state) {
    const Week& w = largeWeek();
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::computeConflicts(w.clients, w.rota, w.patterns, w.staff, w.weekStart).size());
}

// The candidate picker of one slot: every staff member validated, their hours counted and scored.
void BM_CandidateList(benchmark::State& state) {
    const Week& w = largeWeek();
    // The middle slot of the week's list; the literal counterpart below uses the same one.
    const QString slot = w.slotIds[w.slotIds.size() / 2];
    const ValidationInputs inputs{w.trainings, {}, w.configs, {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            RotaRulesEngine::candidatesForSlot(slot, clientOf(w, slot), w.staff, w.rota, w.patterns, w.weekStart, inputs).size());
}

void BM_CandidateListLiteral(benchmark::State& state) {
    const Week& w = largeWeek();
    const QString slot = w.slotIds[w.slotIds.size() / 2];
    const ServiceUserModel* client = clientOf(w, slot);
    const ValidationInputs inputs{w.trainings, {}, w.configs, {}};
    const rota::SlotParts parts = rota::splitSlot(slot, rota::KnownPatterns(w.patterns));
    for (auto _ : state) {
        for (const auto& s : w.staff) {
            benchmark::DoNotOptimize(reference::validateAssignment(s, w.rota, w.patterns, client, slot, w.weekStart, inputs));
            // Adding this slot's own hours scores each member as if they took it: a member at 30
            // hours, with a slot counted at 7, is scored at 37.
            const double hours = reference::calculateWeeklyHours(s.id, w.rota, w.patterns);
            benchmark::DoNotOptimize(reference::calculateCandidateScoreDetailed(
                w.trainings, s, *client, w.configs, parts.patternId, *rota::readDay(parts.day),
                hours + AutoScheduler::calculateSlotHours(slot, w.patterns), {}));
        }
    }
}

}  // namespace

// Iterations(1) makes each repetition one full run; the five repetitions are reported only as
// aggregates.
BENCHMARK(BM_GenerateSchedule)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_GenerateScheduleFollowed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
// No fixed iteration count here, so the library picks how many runs each repetition makes.
BENCHMARK(BM_GenerateScheduleSmall)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
// The literal scheduler runs once per repetition, three times in all.
BENCHMARK(BM_GenerateScheduleSmallLiteral)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_FillInOrder)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CoverEveryClient)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillInOrderScarce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CoverEveryClientScarce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillInOrderOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CoverEveryClientOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_FillInOrderScarceOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CoverEveryClientScarceOpen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ValidateOccupiedSlots)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ValidateOccupiedSlotsLiteral)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_ComputeConflicts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ComputeConflictsLiteral)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
// One slot's candidate list is fast enough to report in microseconds; its literal counterpart is
// reported in milliseconds.
BENCHMARK(BM_CandidateList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_CandidateListLiteral)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
