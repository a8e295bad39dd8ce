// The automatic scheduler: one main pass over the empty slots, then the swap pass.
// A slot listed twice (two shift patterns sharing an identifier) is considered
// once, so it never gets two warnings nor a second occupant from a swap.
//
// The rota a candidate is judged against (the current assignments with this
// run's placements) is never copied: a per-staff index of it is updated as
// placements are made. Staff members are numbered once, so the loops over
// candidates look nothing up by text.
//
// The swap pass asks, for every unfillable slot, every placement of the run
// whether moving its holder frees them for the slot and leaves someone else
// for theirs. Two facts keep that cheap without changing any answer:
// - whether giving up one entry frees a person for a slot follows from the
//   entries that block the slot one by one and the run of working days it
//   joins, read once per person and slot;
// - who would take over a placement depends only on the other staff members'
//   entries and hours, which change only when a swap succeeds. So each
//   placement keeps its ranking of takers, and a success re-judges just the
//   two people it moved.

#include "services/engine/auto_scheduler.h"
#include "services/engine/placement_judge.h"

#include <QSet>
#include <algorithm>

namespace {

const QString swapNote = QString::fromUtf8(" \u00b7 Swapped in to fill an otherwise unfillable slot");

struct Slot {
    QString id;
    rota::SlotParts parts;
    const ServiceUserModel* client;
    QDate date;
    IndexedSlot entry;  // as it joins its holder's entries
    int dayShift;       // the slot's day and pattern as a number of the run
};

// A staff member who could take over a placement, in the order the choice of
// the best reads them: higher total, then fewer running hours, then staff order.
struct Taker {
    qint64 total;
    double running;
    int staff;

    bool operator<(const Taker& o) const {
        if (total != o.total) return total > o.total;
        if (running != o.running) return running < o.running;
        return staff < o.staff;
    }
};

// Everyone who could take over one placement of the run, with the placement's views.
struct Ranking {
    std::optional<SlotView> view;
    std::optional<ScoreView> scoring;
    std::vector<Taker> takers;
    size_t upTo = 0;  // successful swaps already reflected
};

class Run {
public:
    Run(const QList<ServiceUserModel>& clients, const QList<ComplianceRecordModel>& compliance,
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
        m_facts.reserve(size_t(staff.size()));
        for (const auto& s : staff) {
            m_facts.push_back(m_judge.facts(s));
            m_person.push_back(m_index.enrol(s.id));
        }
        m_running.resize(size_t(m_index.count()));
        for (int p = 0; p < m_index.count(); ++p) m_running[size_t(p)] = m_index.entriesAt(p).hours();
        m_proposedFor.resize(size_t(m_index.count()));
        m_staffOf.resize(size_t(m_index.count()));
        for (int i = 0; i < int(staff.size()); ++i) m_staffOf[size_t(m_person[size_t(i)])].push_back(i);
    }

    // Nothing when the caller stopped the run.
    std::optional<ScheduleResult> schedule(const QStringList& slotIds) {
        std::vector<Slot> important, ordinary;
        QSet<QString> seen;
        for (const auto& id : slotIds) {
            const rota::SlotParts parts = rota::splitSlot(id, m_judge.shifts().known());
            if (!parts.isSlot || seen.contains(id)) continue;
            seen.insert(id);
            Slot s = slot(id, parts);
            (AutoScheduler::importantOn(m_clients.find(parts.clientId), parts.day, m_weekStart) ? important
                                                                                                : ordinary)
                .push_back(std::move(s));
        }
        m_steps = qsizetype(important.size() + ordinary.size());
        for (const auto* group : {&important, &ordinary})
            for (const auto& s : *group) {
                fill(s);
                ++m_done;
                if (!keepGoing()) return std::nullopt;
            }
        if (!swapPass()) return std::nullopt;

        ScheduleResult result;
        for (const auto& [slotId, i] : m_proposals.entries()) result.assignments.emplace_back(slotId, m_staff[i]);
        result.warnings = m_warnings;
        result.reasons = m_reasons.entries();
        return result;
    }

private:
    struct Choice {
        int staff = -1;
        qint64 total = 0;
    };

    Slot slot(const QString& id, const rota::SlotParts& parts) {
        const ServiceUserModel* client = m_clients.find(parts.clientId, &m_standBy);
        const auto [it, added] = m_dayShifts.emplace(parts.day + QLatin1Char('_') + parts.patternId, int(m_onDay.size()));
        if (added) m_onDay.emplace_back(m_staff.size(), unknown);
        return Slot{id, parts, client, rota::slotDate(parts.day, m_weekStart), *indexSlot(id, m_judge.shifts()),
                    it->second};
    }

    // The checks of one day and pattern read only a person's records, so each
    // person's verdict on them is kept for the run.
    bool blockedOnDay(int i, const Slot& s, const SlotView& view) {
        signed char& onDay = m_onDay[size_t(s.dayShift)][size_t(i)];
        if (onDay == unknown) onDay = m_judge.blockedOnDay(facts(i), view) ? 1 : 0;
        return onDay;
    }

    bool blocked(int i, const Slot& s, const SlotView& view) {
        return blockedOnDay(i, s, view) || m_judge.blockedByRole(facts(i), view) ||
               m_judge.blockedByEntries(own(i), view);
    }

    int person(int i) const { return m_person[size_t(i)]; }
    double running(int i) const { return m_running[size_t(person(i))]; }
    const OwnEntries& own(int i) const { return m_index.entriesAt(person(i)); }
    const StaffFacts& facts(int i) const { return m_facts[size_t(i)]; }

    // Best unblocked candidate; ties go to fewer running hours, then staff order.
    Choice best(const Slot& s, const SlotView& view, const ScoreView& scoring) {
        Choice choice;
        qint64 bestTotal = -99999;
        for (int i = 0; i < int(m_staff.size()); ++i) {
            if (blocked(i, s, view)) continue;
            const qint64 total = m_judge.scoreTotal(facts(i), scoring, running(i) + s.entry.hours);
            if (total > bestTotal || (total == bestTotal && choice.staff >= 0 && running(i) < running(choice.staff))) {
                choice.staff = i;
                bestTotal = total;
            }
        }
        choice.total = bestTotal;
        return choice;
    }

    // Records i as the holder of s.
    void place(const Slot& s, int i, const QString& reason) {
        const qsizetype at = m_proposals.set(s.id, i);
        m_reasons.set(s.id, reason);
        m_index.add(person(i), s.entry);
        if (size_t(at) == m_placed.size()) {
            m_placed.push_back(s);
            m_rankings.emplace_back();
        }
        auto& list = m_proposedFor[size_t(person(i))];
        list.insert(std::upper_bound(list.begin(), list.end(), at), at);
    }

    void fill(const Slot& s) {
        if (m_current.staffAt(s.id) || m_proposals.contains(s.id)) return;
        const SlotView view = m_judge.slotView(s.id, s.parts, s.client);
        const ScoreView scoring = m_judge.scoreView(*s.client, s.parts.patternId, s.date);
        const Choice choice = best(s, view, scoring);
        if (choice.staff < 0 || choice.total <= -1000) {
            m_warnings.append(AutoScheduler::unfilledWarning(*s.client, s.id));
            return;
        }
        const CandidateScore score = m_judge.score(facts(choice.staff), scoring, running(choice.staff) + s.entry.hours);
        place(s, choice.staff, score.summary());
        m_running[size_t(person(choice.staff))] += s.entry.hours;
    }

    // False when the caller stopped the run.
    bool keepGoing() const { return !m_progress || !m_progress->keepGoing || m_progress->keepGoing(m_done, m_steps); }

    // False when the caller stopped the run.
    bool swapPass() {
        const QList<SchedulerWarning> pending = m_warnings;
        m_steps += pending.size();
        for (const auto& warning : pending) {
            const rota::SlotParts parts = rota::splitSlot(warning.slotId, m_judge.shifts().known());
            if (!warning.slotId.isEmpty() && parts.isSlot && !rescue(slot(warning.slotId, parts))) return false;
            ++m_done;
            if (!keepGoing()) return false;
        }
        return true;
    }

    // Moves a staff member placed earlier in this run into u and refills the
    // slot they leave. False when the caller stopped the run meanwhile.
    bool rescue(const Slot& u) {
        const SlotView uView = m_judge.slotView(u.id, u.parts, u.client);
        const ScoreView uScoring = m_judge.scoreView(*u.client, u.parts.patternId, u.date);
        for (int ci = 0; ci < int(m_staff.size()); ++ci) {
            const auto& proposed = m_proposedFor[size_t(person(ci))];
            if (proposed.empty()) continue;
            if (!keepGoing()) return false;  // a first ranking of takers reads every staff member
            if (blockedOnDay(ci, u, uView) || m_judge.blockedByRole(facts(ci), uView)) continue;
            const EntryBlockers blockers = m_judge.entryBlockers(own(ci), uView);
            for (const qsizetype at : proposed) {
                const Slot& k = m_placed[size_t(at)];
                const double H = k.entry.hours;
                if (m_judge.blocksWithout(blockers, own(ci), uView, k.entry)) continue;
                if (m_judge.scoreTotal(facts(ci), uScoring, running(ci) - H + u.entry.hours) <= -1000) continue;
                const int r = taker(at, person(ci));
                if (r < 0) continue;
                swap(u, uScoring, ci, at, r);
                return true;
            }
        }
        return true;
    }

    // The best staff member other than the excluded person to hold placement `at`, or -1.
    int taker(qsizetype at, int excludedPerson) {
        Ranking& ranking = m_rankings[size_t(at)];
        if (!ranking.view) {
            const Slot& k = m_placed[size_t(at)];
            ranking.view = m_judge.slotView(k.id, k.parts, k.client);
            ranking.scoring = m_judge.scoreView(*k.client, k.parts.patternId, k.date);
            for (int i = 0; i < int(m_staff.size()); ++i) rankInto(ranking, at, i);
            std::sort(ranking.takers.begin(), ranking.takers.end());
        } else if (ranking.upTo < m_moved.size()) {
            QSet<int> changed;
            for (size_t m = ranking.upTo; m < m_moved.size(); ++m) changed.insert(m_moved[m]);
            auto& takers = ranking.takers;
            takers.erase(std::remove_if(takers.begin(), takers.end(),
                                        [&](const Taker& t) { return changed.contains(person(t.staff)); }),
                         takers.end());
            for (int p : changed)
                for (int i : m_staffOf[size_t(p)]) {
                    const size_t before = takers.size();
                    rankInto(ranking, at, i);
                    if (takers.size() > before) {
                        const Taker t = takers.back();
                        takers.pop_back();
                        takers.insert(std::upper_bound(takers.begin(), takers.end(), t), t);
                    }
                }
        }
        ranking.upTo = m_moved.size();
        for (const Taker& t : ranking.takers)
            if (person(t.staff) != excludedPerson) return t.staff;
        return -1;
    }

    // Appends staff member i to the ranking when they could take the placement above the floor.
    void rankInto(Ranking& ranking, qsizetype at, int i) {
        const Slot& k = m_placed[size_t(at)];
        if (blocked(i, k, *ranking.view)) return;
        const qint64 total = m_judge.scoreTotal(facts(i), *ranking.scoring, running(i) + k.entry.hours);
        if (total > -1000) ranking.takers.push_back(Taker{total, running(i), i});
    }

    // c moves from placement `at` into u; r takes over `at`.
    void swap(const Slot& u, const ScoreView& uScoring, int c, qsizetype at, int r) {
        const Slot k = m_placed[size_t(at)];  // a copy: placing u grows the list
        const double H = k.entry.hours;
        const CandidateScore cScore = m_judge.score(facts(c), uScoring, running(c) - H + u.entry.hours);
        const CandidateScore rScore = m_judge.score(facts(r), *m_rankings[size_t(at)].scoring, running(r) + H);

        auto& left = m_proposedFor[size_t(person(c))];
        left.erase(std::find(left.begin(), left.end(), at));
        m_index.remove(person(c), k.id);
        place(u, c, cScore.summary() + swapNote);
        place(k, r, rScore.summary());
        m_running[size_t(person(c))] = running(c) - H + u.entry.hours;
        m_running[size_t(person(r))] += H;
        m_moved.push_back(person(c));
        m_moved.push_back(person(r));
        for (qsizetype w = 0; w < m_warnings.size(); ++w) {
            if (m_warnings[w].slotId == u.id) {
                m_warnings.removeAt(w);
                break;
            }
        }
    }

    const AssignmentMap& m_current;
    const ScheduleProgress* m_progress;  // none when nobody follows the run
    qsizetype m_done = 0, m_steps = 0;
    const QList<EmployeeModel>& m_staff;
    PlacementJudge m_judge;
    StaffIndex m_index;
    QDate m_weekStart;
    ClientTable m_clients;
    ServiceUserModel m_standBy;
    std::vector<StaffFacts> m_facts;       // by staff position
    std::vector<int> m_person;             // staff position -> number in the index
    std::vector<std::vector<int>> m_staffOf;  // number -> staff positions sharing that identifier
    std::vector<double> m_running;         // by number
    OrderedSlotMap<int> m_proposals;           // slot -> staff position
    OrderedSlotMap<QString> m_reasons;
    std::vector<Slot> m_placed;            // by placement position
    std::vector<std::vector<qsizetype>> m_proposedFor;  // number -> placement positions, ascending
    std::vector<Ranking> m_rankings;       // by placement position
    std::vector<int> m_moved;              // the two numbers each successful swap changed
    static constexpr signed char unknown = -1;
    TextMap<int> m_dayShifts;              // "{day}_{pattern}" -> number
    std::vector<std::vector<signed char>> m_onDay;  // [day shift][staff position]: 1 blocked, 0 not
    QList<SchedulerWarning> m_warnings;
};

}  // namespace

ScheduleResult AutoScheduler::generateSchedule(const QStringList& slotIds, const QList<ServiceUserModel>& clients,
                                               const QList<ComplianceRecordModel>& complianceRecords,
                                               const AssignmentMap& currentAssignments,
                                               const QList<PriorityConfig>& settings,
                                               const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
                                               const QList<TeamLeaderAssignment>& teamLeaders,
                                               const QList<TrainingModel>& training, const QDate& weekStart) {
    Run run(clients, complianceRecords, currentAssignments, settings, patterns, staff, teamLeaders, training,
            weekStart, nullptr);
    return *run.schedule(slotIds);
}

std::optional<ScheduleResult> AutoScheduler::generateSchedule(
    const QStringList& slotIds, const QList<ServiceUserModel>& clients,
    const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
    const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
    const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart,
    const ScheduleProgress& progress) {
    Run run(clients, complianceRecords, currentAssignments, settings, patterns, staff, teamLeaders, training,
            weekStart, &progress);
    return run.schedule(slotIds);
}

bool AutoScheduler::_isSlotImportant(const QString& slotId, const QList<ServiceUserModel>& clients,
                                     const QDate& weekStart) {
    // Only the client and the day are needed, which no pattern identifier changes.
    const rota::SlotParts parts = rota::splitSlot(slotId, {});
    if (!parts.hasDay) return false;
    for (const auto& c : clients)
        if (c.id == parts.clientId) return importantOn(&c, parts.day, weekStart);
    return false;
}

bool AutoScheduler::importantOn(const ServiceUserModel* client, const QString& day, const QDate& weekStart) {
    if (!client) return false;
    const QString text = day.size() < 10 ? rota::dayText(rota::legacyDay(day, weekStart)) : day;
    const auto date = rota::readDay(text);
    if (!date) return false;
    return std::any_of(client->importantDates.begin(), client->importantDates.end(),
                       [&](const ImportantDateModel& d) { return d.covers(*date); });
}

SchedulerWarning AutoScheduler::unfilledWarning(const ServiceUserModel& client, const QString& slotId) {
    return SchedulerWarning{
        client.name, QString::fromUtf8("No suitable candidate found for slot %1 \u2014 left unassigned").arg(slotId),
        slotId};
}
