// "Cover every client": the proposal of "Fill in order", then sweeps over the
// empty slots, days without a visit first. For each slot looked at, the best of:
// - someone free takes it;
// - someone placed by this run moves into it, when that alone serves the aims
//   better (typically from a day of a client who keeps another visit);
// - someone placed by this run moves into it and someone free takes the slot
//   they leave.
// A move is judged with the placement judge as the first mode judges a swap:
// the person's entries without the slot they leave, the day's checks kept per
// person for the run, and nobody at or below the score floor.

#include "services/engine/coverage_scheduler.h"
#include "services/engine/placement_judge.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>

namespace {

// Judgements of one person against one slot the search may make: a week of 300
// clients and 200 staff with nothing assigned yet needs about half. Counting
// them, not the time, keeps runs repeatable.
constexpr qint64 judgementBudget = 2'000'000;
constexpr int maxSweeps = 4;
// Moves tried per slot that need someone else to take over the slot left.
constexpr int handOverTries = 4;
// At or below this score nobody is placed, as in "Fill in order".
constexpr qint64 scoreFloor = -1000;

const QString movedNote = QString::fromUtf8(" \u00b7 Moved to cover %1");

struct Slot {
    QString id;
    rota::SlotParts parts;
    const ServiceUserModel* client;
    QDate date;
    IndexedSlot entry;  // as it joins its holder's entries
    int dayShift;       // the day and pattern as a number of the run
    int clientDay;      // the client and day as a number of the run
    int shift;          // the client, day and pattern: its places are interchangeable
    bool important;
    bool held;  // occupied before the run
};

// What a change does to the aims, compared in their order.
struct Gain {
    int covered = 0;  // client-days given their first visit, less those losing their last
    int filled = 0;
    int important = 0;
    qint64 score = 0;

    bool operator>(const Gain& o) const {
        return std::tie(covered, filled, important, score) > std::tie(o.covered, o.filled, o.important, o.score);
    }
    Gain operator+(const Gain& o) const {
        return Gain{covered + o.covered, filled + o.filled, important + o.important, score + o.score};
    }
};

// Someone into a slot: free, or leaving `from`.
struct Move {
    Gain gain;
    int staff = -1;
    int from = -1;
    qint64 points = 0;  // their score in the slot
    double hours = 0;   // their hours afterwards
    int leftPlace = 0;  // the place of the shift they leave

    // Ties go to fewer hours, then to leaving a later place of a shift, so
    // first places stay filled; then to the order found.
    bool beats(const Move& o) const {
        if (o.staff < 0 || gain > o.gain) return true;
        if (o.gain > gain) return false;
        if (hours != o.hours) return hours < o.hours;
        return leftPlace > o.leftPlace;
    }
};

class Cover {
public:
    Cover(const QList<ServiceUserModel>& clients, const QList<ComplianceRecordModel>& compliance,
          const AssignmentMap& current, const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns,
          const QList<EmployeeModel>& staff, const QList<TeamLeaderAssignment>& teamLeaders,
          const QList<TrainingModel>& training, const QDate& weekStart, const ScheduleProgress* progress)
        : m_current(current),
          m_progress(progress),
          m_staff(staff),
          m_judge(patterns, weekStart, training, compliance, settings, teamLeaders),
          m_index(current, m_judge.shifts()),
          m_weekStart(weekStart),
          m_clients(clients),
          m_standBy(AutoScheduler::standByClient()) {
        for (int i = 0; i < int(staff.size()); ++i) {
            m_facts.push_back(m_judge.facts(staff[i]));
            m_person.push_back(m_index.enrol(staff[i].id));
            m_positionsOf[staff[i].id].push_back(i);
        }
        m_running.resize(size_t(m_index.count()));
        for (int p = 0; p < m_index.count(); ++p) m_running[size_t(p)] = m_index.entriesAt(p).hours();
        m_holds.resize(size_t(staff.size()));
        m_undatedHeld.assign(size_t(m_index.count()), 0);
        m_personChanged.assign(size_t(m_index.count()), 0);
    }

    // Nothing when the caller stopped the run.
    std::optional<ScheduleResult> schedule(const QStringList& slotIds, const ScheduleResult& start,
                                           qsizetype doneBefore) {
        m_done = doneBefore;
        read(slotIds);
        m_steps = m_done + qsizetype(m_slots.size());
        adopt(start);
        if (!improve()) return std::nullopt;
        verify();
        return result();
    }

private:
    int person(int i) const { return m_person[size_t(i)]; }
    double running(int i) const { return m_running[size_t(person(i))]; }
    const OwnEntries& own(int i) const { return m_index.entriesAt(person(i)); }
    const StaffFacts& facts(int i) const { return m_facts[size_t(i)]; }
    const Slot& at(int s) const { return m_slots[size_t(s)]; }
    int holder(int s) const { return m_holder[size_t(s)]; }
    bool visited(int s) const { return m_visits[size_t(at(s).clientDay)] > 0; }

    // Views and scores are made when first asked: most slots of a large week are
    // never looked at again after "Fill in order".
    const SlotView& view(int s) {
        auto& v = m_views[size_t(s)];
        if (!v) v = std::make_unique<SlotView>(m_judge.slotView(at(s).id, at(s).parts, at(s).client));
        return *v;
    }
    const ScoreView& scoring(int s) {
        auto& v = m_scorings[size_t(at(s).shift)];
        if (!v) v = std::make_unique<ScoreView>(m_judge.scoreView(*at(s).client, at(s).parts.patternId, at(s).date));
        return *v;
    }

    // A person's score in a slot at the given hours. What the slot alone gives
    // them is the same for every place of its shift and for the whole run.
    qint64 scoreAt(int i, int s, double hours) {
        std::vector<qint64>& shift = m_slotPoints[size_t(at(s).shift)];
        if (shift.empty()) shift.assign(size_t(m_staff.size()), unscored);
        qint64& fixed = shift[size_t(i)];
        if (fixed == unscored) fixed = m_judge.slotScore(facts(i), scoring(s));
        return fixed + m_judge.hoursScore(facts(i), hours);
    }

    // Every distinct slot in the order "Fill in order" takes them: important ones first.
    void read(const QStringList& slotIds) {
        TextMap<int> dayShifts, clientDays, shifts;
        const auto number = [](TextMap<int>& table, const QString& key) {
            return table.emplace(key, int(table.size())).first->second;
        };
        std::vector<Slot> important, ordinary;
        QSet<QString> seen;
        for (const auto& id : slotIds) {
            const rota::SlotParts parts = rota::splitSlot(id, m_judge.shifts().known());
            if (!parts.isSlot || seen.contains(id)) continue;
            seen.insert(id);
            const ServiceUserModel* client = m_clients.find(parts.clientId, &m_standBy);
            const QString clientDay = parts.clientId + QChar(0x1f) + parts.day;  // a client identifier may hold "_"
            const bool isImportant = AutoScheduler::importantOn(m_clients.find(parts.clientId), parts.day, m_weekStart);
            Slot s{id,
                   parts,
                   client,
                   rota::slotDate(parts.day, m_weekStart),
                   *indexSlot(id, m_judge.shifts()),
                   number(dayShifts, parts.day + QLatin1Char('_') + parts.patternId),
                   number(clientDays, clientDay),
                   number(shifts, clientDay + QChar(0x1f) + parts.patternId),
                   isImportant,
                   m_current.staffAt(id) != nullptr};
            (isImportant ? important : ordinary).push_back(std::move(s));
        }
        m_slots = std::move(important);
        m_slots.insert(m_slots.end(), std::make_move_iterator(ordinary.begin()),
                       std::make_move_iterator(ordinary.end()));
        const size_t n = m_slots.size();
        m_views.resize(n);
        m_holder.assign(n, -1);
        m_points.assign(n, 0);
        m_reasons.resize(n);
        m_visits.assign(clientDays.size(), 0);
        m_dayChanged.assign(clientDays.size(), 0);
        m_lookedAt.assign(n, -1);
        m_takerLooked.assign(n, -1);
        m_onDay.assign(dayShifts.size(), std::vector<signed char>(size_t(m_staff.size()), unknown));
        m_entriesKept.assign(dayShifts.size(), std::vector<std::pair<qint64, signed char>>(size_t(m_staff.size())));
        m_blockersKept.assign(dayShifts.size(), std::vector<std::pair<qint64, EntryBlockers>>(size_t(m_staff.size())));
        m_shiftCount = int(shifts.size());
        m_scorings.resize(shifts.size());
        m_slotPoints.resize(shifts.size());
        m_slotAt.reserve(n);
        for (int s = 0; s < int(n); ++s) {
            m_slotAt.emplace(at(s).id, s);
            if (at(s).held) ++m_visits[size_t(at(s).clientDay)];
        }
    }

    // Takes over the proposal of "Fill in order" with its reasons.
    void adopt(const ScheduleResult& start) {
        TextMap<QString> reasons;
        for (const auto& [slotId, reason] : start.reasons) reasons.emplace(slotId, reason);
        for (const auto& [slotId, staff] : start.assignments) {
            const int s = m_slotAt.at(slotId);
            const int i = positionOf(staff);
            const qint64 points = scoreAt(i, s, running(i) + at(s).entry.hours);
            place(s, i, points, reasons[slotId]);
        }
    }

    // The position of a proposed staff member; one listed twice is told apart by
    // the whole record, since the rules read each record on its own.
    int positionOf(const EmployeeModel& staff) const {
        const std::vector<int>& positions = m_positionsOf.at(staff.id);
        if (positions.size() > 1) {
            const Json record = staff.toMap();
            for (const int i : positions)
                if (m_staff[i].toMap() == record) return i;
        }
        return positions.front();
    }

    void place(int s, int i, qint64 points, const QString& reason) {
        m_holder[size_t(s)] = i;
        m_points[size_t(s)] = points;
        m_reasons[size_t(s)] = reason;
        m_index.add(person(i), at(s).entry);
        m_running[size_t(person(i))] += at(s).entry.hours;
        if (!at(s).entry.date) ++m_undatedHeld[size_t(person(i))];
        auto& holds = m_holds[size_t(i)];
        holds.insert(std::upper_bound(holds.begin(), holds.end(), s), s);
        ++m_visits[size_t(at(s).clientDay)];
        stamp(i, s);
    }

    void unplace(int s) {
        const int i = holder(s);
        m_holder[size_t(s)] = -1;
        m_index.remove(person(i), at(s).id);
        m_running[size_t(person(i))] -= at(s).entry.hours;
        if (!at(s).entry.date) --m_undatedHeld[size_t(person(i))];
        auto& holds = m_holds[size_t(i)];
        holds.erase(std::lower_bound(holds.begin(), holds.end(), s));
        --m_visits[size_t(at(s).clientDay)];
        stamp(i, s);
    }

    // Marks a change of the person's entries and of the slot's client-day.
    void stamp(int i, int s) {
        ++m_changes;
        m_personChanged[size_t(person(i))] = m_changes;
        m_dayChanged[size_t(at(s).clientDay)] = m_changes;
    }
    bool changedSince(int i, qint64 since) const { return m_personChanged[size_t(person(i))] > since; }

    // The day's checks read only a person's records, so each verdict is kept for the run.
    bool blockedOnDay(int i, int s) {
        signed char& onDay = m_onDay[size_t(at(s).dayShift)][size_t(i)];
        if (onDay == unknown) onDay = m_judge.blockedOnDay(facts(i), view(s)) ? 1 : 0;
        return onDay;
    }

    // A person's entries stand in the way of every empty slot of a day and
    // pattern alike, so the verdict is kept until their entries change.
    bool blockedByEntries(int i, int s) {
        auto& kept = m_entriesKept[size_t(at(s).dayShift)][size_t(i)];
        if (kept.first <= m_personChanged[size_t(person(i))]) {
            ++m_judged;
            kept = {m_changes + 1, m_judge.blockedByEntries(own(i), view(s)) ? 1 : 0};
        }
        return kept.second;
    }
    const EntryBlockers& entryBlockers(int i, int s) {
        auto& kept = m_blockersKept[size_t(at(s).dayShift)][size_t(i)];
        if (kept.first <= m_personChanged[size_t(person(i))]) {
            ++m_judged;
            kept = {m_changes + 1, m_judge.entryBlockers(own(i), view(s))};
        }
        return kept.second;
    }

    // A slot named by its weekday has no date among its holder's entries, so the
    // rules judging another slot cannot see it, while it sees them. Whether
    // taking u (and giving up `leaving`) would get such a slot of i refused.
    bool refusesUndated(int i, int u, int leaving = -1) {
        if (m_undatedHeld[size_t(person(i))] == 0) return false;
        std::vector<int> undated;
        for (const int p : m_positionsOf.at(m_staff[i].id))
            for (const int k : m_holds[size_t(p)])
                if (k != leaving && !at(k).entry.date) undated.push_back(k);
        if (undated.empty()) return false;
        OwnEntries after = own(i);
        if (leaving >= 0) after.remove(at(leaving).id);
        after.add(at(u).entry);
        return std::any_of(undated.begin(), undated.end(),
                           [&](int k) { return m_judge.blockedByEntries(after, view(k)); });
    }

    // What filling slot s does to the aims, before anyone's score.
    Gain fillGain(int s) const { return Gain{visited(s) ? 0 : 1, 1, at(s).important ? 1 : 0, 0}; }

    // The best free person for s, other than the excluded person, among those
    // changed since the given change; none below the floor.
    Move bestFree(int s, int excludedPerson = -1, qint64 since = -1) {
        Move best;
        const SlotView& v = view(s);
        const Gain base = fillGain(s);
        m_judged += m_staff.size() / 8;  // a person whose verdicts are kept is a few comparisons
        for (int i = 0; i < int(m_staff.size()); ++i) {
            if (person(i) == excludedPerson || !changedSince(i, since)) continue;
            if (blockedOnDay(i, s) || m_judge.blockedByRole(facts(i), v) || blockedByEntries(i, s)) continue;
            const double hours = running(i) + at(s).entry.hours;
            const qint64 total = scoreAt(i, s, hours);
            if (total <= scoreFloor || refusesUndated(i, s)) continue;
            Gain gain = base;
            gain.score = total;
            const Move m{gain, i, -1, total, hours};
            if (m.beats(best)) best = m;
        }
        return best;
    }

    // The best few of everyone placed by this run who could move into u, best
    // first (in the order found among equals); only those whose entries, or the
    // client-days they would leave, changed since the given change.
    std::vector<Move> movesInto(int u, qint64 since) {
        std::vector<Move> moves;
        moves.reserve(size_t(handOverTries) + 1);
        const SlotView& v = view(u);
        const Gain base = fillGain(u);
        for (int c = 0; c < int(m_staff.size()); ++c) {
            const auto& holds = m_holds[size_t(c)];
            if (holds.empty()) continue;
            if (!changedSince(c, since) && std::none_of(holds.begin(), holds.end(), [&](int k) {
                    return m_dayChanged[size_t(at(k).clientDay)] > since;
                }))
                continue;
            if (blockedOnDay(c, u) || m_judge.blockedByRole(facts(c), v)) continue;
            const EntryBlockers& blockers = entryBlockers(c, u);
            m_judged += qint64(holds.size()) / 8;  // leaving one slot is a few comparisons
            for (const int k : holds) {
                if (at(k).clientDay == at(u).clientDay) continue;
                if (m_judge.blocksWithout(blockers, own(c), v, at(k).entry)) continue;
                const double hours = running(c) - at(k).entry.hours + at(u).entry.hours;
                const qint64 total = scoreAt(c, u, hours);
                if (total <= scoreFloor || refusesUndated(c, u, k)) continue;
                const bool lastVisit = m_visits[size_t(at(k).clientDay)] == 1;
                const Gain left{lastVisit ? -1 : 0, -1, at(k).important ? -1 : 0, -m_points[size_t(k)]};
                Gain gain = base + left;
                gain.score += total;
                const Move m{gain, c, k, total, hours, at(k).parts.position};
                if (moves.size() == size_t(handOverTries) && !m.beats(moves.back())) continue;
                moves.insert(std::find_if(moves.begin(), moves.end(), [&](const Move& o) { return m.beats(o); }), m);
                if (moves.size() > size_t(handOverTries)) moves.pop_back();
            }
        }
        return moves;
    }

    QString reasonFor(int i, int s, double hours) { return m_judge.score(facts(i), scoring(s), hours).summary(); }

    void fill(int s, const Move& m) { place(s, m.staff, m.points, reasonFor(m.staff, s, m.hours)); }

    // Applies m into u; the slot it leaves stays empty. The reason is written
    // apart, once the move is kept: most moves tried for a hand-over are taken back.
    void shift(int u, const Move& m) {
        unplace(m.from);
        place(u, m.staff, m.points, QString());
    }
    void explain(int u, const Move& m) {
        m_reasons[size_t(u)] = reasonFor(m.staff, u, m.hours) + movedNote.arg(at(u).client->name);
    }
    void moveInto(int u, const Move& m) {
        shift(u, m);
        explain(u, m);
    }

    // What a move into u changes: the slot it leaves, and the marks of change.
    struct Before {
        qint64 points;
        QString reason;
        qint64 person, day, fromDay;
    };
    Before before(int u, const Move& m) const {
        return Before{m_points[size_t(m.from)], m_reasons[size_t(m.from)], m_personChanged[size_t(person(m.staff))],
                      m_dayChanged[size_t(at(u).clientDay)], m_dayChanged[size_t(at(m.from).clientDay)]};
    }

    // Takes back a move into u that nobody could follow up. The person's entries
    // are as they were, so their marks are too (nothing was judged on the way
    // that reads them); the count of changes goes on, so nothing kept meanwhile
    // passes for newer than a later change.
    void undoMove(int u, const Move& m, const Before& b) {
        unplace(u);
        place(m.from, m.staff, b.points, b.reason);
        m_personChanged[size_t(person(m.staff))] = b.person;
        m_dayChanged[size_t(at(u).clientDay)] = b.day;
        m_dayChanged[size_t(at(m.from).clientDay)] = b.fromDay;
    }

    // Whether anything changed at u. A slot looked at before is asked again only
    // of what changed since: nothing else could have made room.
    bool improveAt(int u) {
        if (holder(u) >= 0 || visited(u)) return false;
        const qint64 since = m_lookedAt[size_t(u)];
        if (since == m_changes) return false;
        const bool changed = tryAt(u, since);
        if (!changed) m_lookedAt[size_t(u)] = m_changes;
        return changed;
    }

    bool tryAt(int u, qint64 since) {
        const Move free = bestFree(u, -1, since);
        if (free.staff >= 0) {
            fill(u, free);
            return true;
        }
        const std::vector<Move> moves = movesInto(u, since);
        if (moves.empty()) return false;
        if (moves.front().gain > Gain{}) {
            const Move& m = moves.front();
            moveInto(u, m);
            const Move next = bestFree(m.from, person(m.staff));
            if (next.staff >= 0) fill(m.from, next);
            return true;
        }
        // A move that pays only when someone free takes over the slot it leaves.
        for (size_t t = 0; t < moves.size() && t < size_t(handOverTries); ++t) {
            const Move& m = moves[t];
            const Before b = before(u, m);
            shift(u, m);
            // Who could take over the slot left does not depend on where its holder
            // goes, so only those changed since the last vain look are asked.
            const Move next = bestFree(m.from, person(m.staff), m_takerLooked[size_t(m.from)]);
            if (next.staff >= 0) {
                explain(u, m);
                fill(m.from, next);
                return true;
            }
            undoMove(u, m, b);
            m_takerLooked[size_t(m.from)] = m_changes;
        }
        return false;
    }

    // The first empty place of every shift of a day without a visit, as "Fill in
    // order" takes them. Other empty slots were offered to everyone free and to
    // every swap by the first mode already, and each move here offers the slot it
    // leaves again.
    std::vector<int> targets() const {
        std::vector<int> list;
        std::vector<bool> taken(size_t(m_shiftCount), false);
        for (int s = 0; s < int(m_slots.size()); ++s) {
            if (at(s).held || holder(s) >= 0 || visited(s) || taken[size_t(at(s).shift)]) continue;
            taken[size_t(at(s).shift)] = true;
            list.push_back(s);
        }
        return list;
    }

    // False when the caller stopped the run.
    bool improve() {
        qsizetype looked = 0;
        for (int sweep = 0; sweep < maxSweeps; ++sweep) {
            bool changed = false;
            for (const int u : targets()) {
                if (m_judged >= judgementBudget) return true;
                changed = improveAt(u) || changed;
                if (looked < qsizetype(m_slots.size())) ++looked;
                if (!keepGoing(m_done + looked)) return false;
            }
            if (!changed) break;
        }
        return true;
    }

    // Each placement judged against the whole proposal; one that the rules
    // refuse is dropped and its slot offered to someone else, twice at most.
    // Dropping only takes entries away, so it never makes another refused.
    void verify() {
        for (int round = 0; round < 3; ++round) {
            std::vector<int> refused;
            for (int s = 0; s < int(m_slots.size()); ++s)
                if (holder(s) >= 0 &&
                    m_judge.validate(facts(holder(s)), own(holder(s)), view(s)).severity == ValidationSeverity::block)
                    refused.push_back(s);
            if (refused.empty()) return;
            for (const int s : refused) unplace(s);
            if (round == 2) return;
            for (const int s : refused)
                if (const Move m = bestFree(s); m.staff >= 0) fill(s, m);
        }
    }

    ScheduleResult result() const {
        ScheduleResult r;
        for (int s = 0; s < int(m_slots.size()); ++s) {
            if (holder(s) >= 0) {
                r.assignments.emplace_back(at(s).id, m_staff[holder(s)]);
                r.reasons.emplace_back(at(s).id, m_reasons[size_t(s)]);
            } else if (!at(s).held) {
                r.warnings.append(AutoScheduler::unfilledWarning(*at(s).client, at(s).id));
            }
        }
        return r;
    }

    bool keepGoing(qsizetype done) const {
        return !m_progress || !m_progress->keepGoing || m_progress->keepGoing(done, m_steps);
    }

    const AssignmentMap& m_current;
    const ScheduleProgress* m_progress;  // none when nobody follows the run
    qsizetype m_done = 0, m_steps = 0;
    qint64 m_judged = 0;
    const QList<EmployeeModel>& m_staff;
    PlacementJudge m_judge;
    StaffIndex m_index;
    QDate m_weekStart;
    ClientTable m_clients;
    ServiceUserModel m_standBy;
    std::vector<StaffFacts> m_facts;          // by staff position
    std::vector<int> m_person;                // staff position -> number in the index
    TextMap<std::vector<int>> m_positionsOf;  // staff identifier -> positions
    std::vector<double> m_running;            // by number
    std::vector<int> m_undatedHeld;           // by number: this run's slots named by a weekday
    std::vector<Slot> m_slots;
    TextMap<int> m_slotAt;
    std::vector<std::unique_ptr<SlotView>> m_views;      // by slot
    std::vector<std::unique_ptr<ScoreView>> m_scorings;  // by shift
    static constexpr qint64 unscored = std::numeric_limits<qint64>::min();
    std::vector<std::vector<qint64>> m_slotPoints;  // [shift][staff position]: the slot's part of the score
    std::vector<int> m_holder;                         // by slot: staff position, or -1
    std::vector<qint64> m_points;                      // by slot: the holder's score there
    std::vector<QString> m_reasons;                    // by slot
    std::vector<std::vector<int>> m_holds;             // staff position -> this run's slots, ascending
    std::vector<int> m_visits;                         // by client-day: occupied slots
    int m_shiftCount = 0;
    qint64 m_changes = 0;                 // places and removals so far
    std::vector<qint64> m_personChanged;  // by number: the change that last touched their entries
    std::vector<qint64> m_dayChanged;     // by client-day: the change that last touched its visits
    std::vector<qint64> m_lookedAt;       // by slot: the last change when it was looked at in vain, or -1
    std::vector<qint64> m_takerLooked;    // by slot: the same for someone to take it over from its holder
    static constexpr signed char unknown = -1;
    std::vector<std::vector<signed char>> m_onDay;  // [day shift][staff position]: 1 blocked, 0 not
    // [day shift][staff position]: the verdict on the person's entries (or what
    // stands in the way) and the first change it no longer holds after; 0 for none kept.
    std::vector<std::vector<std::pair<qint64, signed char>>> m_entriesKept;
    std::vector<std::vector<std::pair<qint64, EntryBlockers>>> m_blockersKept;
};

}  // namespace

ScheduleResult CoverageScheduler::generateSchedule(
    const QStringList& slotIds, const QList<ServiceUserModel>& clients,
    const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
    const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
    const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart) {
    return *generateSchedule(slotIds, clients, complianceRecords, currentAssignments, settings, patterns, staff,
                             teamLeaders, training, weekStart, ScheduleProgress{});
}

std::optional<ScheduleResult> CoverageScheduler::generateSchedule(
    const QStringList& slotIds, const QList<ServiceUserModel>& clients,
    const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
    const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
    const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart,
    const ScheduleProgress& progress) {
    // The first mode's figures go on growing while it rescues, so its last
    // total is where this mode's steps begin.
    qsizetype firstSteps = 0;
    const ScheduleProgress first{[&](qsizetype done, qsizetype total) {
        firstSteps = total;
        return !progress.keepGoing || progress.keepGoing(done, total);
    }};
    const std::optional<ScheduleResult> start =
        AutoScheduler::generateSchedule(slotIds, clients, complianceRecords, currentAssignments, settings, patterns,
                                        staff, teamLeaders, training, weekStart, first);
    if (!start) return std::nullopt;
    Cover cover(clients, complianceRecords, currentAssignments, settings, patterns, staff, teamLeaders, training,
                weekStart, &progress);
    return cover.schedule(slotIds, *start, firstSteps);
}
