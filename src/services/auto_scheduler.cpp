// The automatic scheduler: one main pass over the empty slots, then the swap pass.
// A slot listed twice (two shift patterns sharing an identifier) is considered
// once, so it never gets two warnings nor a second occupant from a swap.
//
// The rota a candidate is judged against (the current assignments with this
// run's placements) is never copied: a per-staff index of it is updated as
// placements are made, and a tried swap edits the index and puts it back.
#include "services/auto_scheduler.h"
#include "services/placement_judge.h"

#include <QSet>
#include <algorithm>

namespace {

// Appended to the reason of the slot a swap fills; the leading space and middle dot join it to the
// score summary.
const QString swapNote = QString::fromUtf8(" \u00b7 Swapped in to fill an otherwise unfillable slot");

// Ordered slot -> value map with in-place replacement.
template <class V>
class OrderedMap {
public:
    // A replaced key keeps its first position, so a slot given new staff by a swap stays where it
    // was first placed; there is no removal.
    void set(const QString& key, V value) {
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_entries[size_t(*it)].second = std::move(value);
            return;
        }
        m_index.insert(key, qsizetype(m_entries.size()));
        m_entries.emplace_back(key, std::move(value));
    }
    bool contains(const QString& key) const { return m_index.contains(key); }
    const std::vector<std::pair<QString, V>>& entries() const { return m_entries; }

private:
    std::vector<std::pair<QString, V>> m_entries;
    QHash<QString, qsizetype> m_index;
};

// Whether the slot's day (a day shorter than ten characters read as a weekday
// name) lies within one of the client's important dates. An unknown client
// stands in without important dates.
bool importantOn(const ServiceUserModel* client, const QString& day, const QDate& weekStart) {
    if (!client) return false;
    // A short day is turned into a dated text for this week before being read; a day that still
    // cannot be read counts as not important.
    const QString text = day.size() < 10 ? rota::dayText(rota::legacyDay(day, weekStart)) : day;
    const auto date = rota::readDay(text);
    if (!date) return false;
    for (const auto& d : client->importantDates) {
        const QDate first = d.date.date();
        // Both ends are inclusive and only calendar days are compared, so times of day never
        // matter.
        const QDate last = d.endDate ? d.endDate->date() : first;
        if (first <= *date && *date <= last) return true;
    }
    return false;
}

// A slot resolved once: parsed parts, client (the stand-by one when unknown), calendar date and
// the pattern's hours, so fill and rescue need not repeat the lookups.
struct Slot {
    QString id;
    rota::SlotParts parts;
    const ServiceUserModel* client;
    QDate date;
    double hours;
};

// State of one scheduling call. m_staff, m_facts and the integers in m_proposals share one index,
// the position in the staff list.
class Run {
public:
    Run(const QList<ServiceUserModel>& clients, const QList<ComplianceRecordModel>& compliance,
        const AssignmentMap& current, const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns,
        const QList<EmployeeModel>& staff, const QList<TeamLeaderAssignment>& teamLeaders,
        const QList<TrainingModel>& training, const QDate& weekStart)
        : m_current(current),
          m_staff(staff),
          m_judge(patterns, weekStart, training, compliance, settings, teamLeaders),
          m_index(current),
          m_weekStart(weekStart),
          m_standBy(AutoScheduler::standByClient()) {
        // The first client with a given id wins; the map holds pointers into clients, which must
        // outlive the run.
        for (const auto& c : clients)
            if (!m_clients.contains(c.id)) m_clients.insert(c.id, &c);
        m_facts.reserve(size_t(staff.size()));
        for (const auto& s : staff) {
            m_facts.emplace_back(s);
            m_running.insert(s.id, 0.0);
        }
        // Hours already held in the current rota count toward each holder's running total; a key
        // that does not split as a slot adds nothing.
        for (const auto& [slotId, holder] : current) {
            if (!holder) continue;
            const rota::SlotParts parts = rota::splitSlot(slotId);
            m_running[holder->id] += parts.isSlot ? m_judge.shifts().hours(parts.patternId) : 0.0;
        }
    }

    ScheduleResult schedule(const QStringList& slotIds) {
        std::vector<Slot> important, ordinary;
        QSet<QString> seen;
        for (const auto& id : slotIds) {
            const rota::SlotParts parts = rota::splitSlot(id);
            if (!parts.isSlot || seen.contains(id)) continue;
            seen.insert(id);
            Slot s = slot(id, parts);
            (importantOn(m_clients.value(parts.clientId), parts.day, m_weekStart) ? important : ordinary)
                .push_back(std::move(s));
        }
        // Slots on a client's important dates are all filled before any ordinary slot, so they get
        // first pick of staff; within each group the input order holds.
        for (const auto* group : {&important, &ordinary})
            for (const auto& s : *group) fill(s);
        swapPass();

        ScheduleResult result;
        // Assignments come out in the order slots were first placed; a slot first placed by a swap
        // comes last.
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

    Slot slot(const QString& id, const rota::SlotParts& parts) const {
        const ServiceUserModel* client = m_clients.value(parts.clientId, &m_standBy);
        return Slot{id, parts, client, rota::slotDate(parts.day, m_weekStart), m_judge.shifts().hours(parts.patternId)};
    }

    double running(int i) const { return m_running.value(m_staff[i].id, 0.0); }

    // Best unblocked candidate above the floor; ties go to fewer running hours, then staff order.
    Choice best(const SlotView& view, const ScoreView& scoring, qint64 floor, double extraHours,
                const QString& excludedId = QString()) const {
        Choice choice;
        // Starting at the floor with no choice means a candidate must score strictly above the
        // floor. An equal total only replaces an earlier pick with fewer running hours, so equal
        // hours keep the earlier staff member.
        qint64 bestTotal = floor;
        for (int i = 0; i < int(m_staff.size()); ++i) {
            const EmployeeModel& c = m_staff[i];
            if (!excludedId.isNull() && c.id == excludedId) continue;
            if (m_judge.blocks(m_facts[size_t(i)], m_index.entriesOf(c.id), view)) continue;
            // Scored as if the slot were already taken, with its hours added to the running total.
            const qint64 total = m_judge.scoreTotal(m_facts[size_t(i)], scoring, running(i) + extraHours);
            if (total > bestTotal || (total == bestTotal && choice.staff >= 0 && running(i) < running(choice.staff))) {
                choice.staff = i;
                bestTotal = total;
            }
        }
        choice.total = bestTotal;
        return choice;
    }

    void place(const Slot& s, int i, const QString& reason) {
        m_proposals.set(s.id, i);
        m_reasons.set(s.id, reason);
        // The index is updated at once so later blocks checks see this placement.
        m_index.add(m_staff[i].id, *indexSlot(s.id));
    }

    void fill(const Slot& s) {
        if (m_current.staffAt(s.id) || m_proposals.contains(s.id)) return;
        const SlotView view = m_judge.slotView(s.id, s.parts, s.client);
        const ScoreView scoring = m_judge.scoreView(*s.client, s.parts.patternId, s.date);
        // The floor of -99999 lets almost any unblocked candidate come back; the -1000 test below
        // then rejects weak ones, so a best total of -1500 gives a warning rather than a
        // placement.
        const Choice choice = best(view, scoring, -99999, s.hours);
        if (choice.staff < 0 || choice.total <= -1000) {
            // The warning carries the slot id, which swapPass uses to retry the slot.
            m_warnings.append(SchedulerWarning{
                s.client->name,
                QString::fromUtf8("No suitable candidate found for slot %1 \u2014 left unassigned").arg(s.id), s.id});
            return;
        }
        // The full score is computed only for the winner, with the same hours best used, to give
        // the reason text.
        const CandidateScore score = m_judge.score(m_facts[size_t(choice.staff)], scoring, running(choice.staff) + s.hours);
        place(s, choice.staff, score.summary());
        m_running[m_staff[choice.staff].id] += s.hours;
    }

    void swapPass() {
        // A copy, because a successful rescue removes its warning from m_warnings during the walk.
        const QList<SchedulerWarning> pending = m_warnings;
        for (const auto& warning : pending) {
            if (warning.slotId.isEmpty()) continue;
            const rota::SlotParts parts = rota::splitSlot(warning.slotId);
            if (!parts.isSlot) continue;
            rescue(slot(warning.slotId, parts));
        }
    }

    // Moves a staff member placed earlier in this run into u and refills the slot they leave.
    void rescue(const Slot& u) {
        const SlotView uView = m_judge.slotView(u.id, u.parts, u.client);
        const ScoreView uScoring = m_judge.scoreView(*u.client, u.parts.patternId, u.date);

        // Only placements made in this run can be moved; slots held in the current rota stay.
        // Built once, which holds because rescue returns after its first change.
        QHash<QString, QStringList> proposedFor;
        for (const auto& [slotId, i] : m_proposals.entries()) proposedFor[m_staff[i].id].append(slotId);

        // Staff order, then each member's proposal order; the first workable swap wins.
        for (int ci = 0; ci < int(m_staff.size()); ++ci) {
            const EmployeeModel& c = m_staff[ci];
            const StaffFacts& cf = m_facts[size_t(ci)];
            for (const auto& kId : proposedFor.value(c.id)) {
                const Slot k = slot(kId, rota::splitSlot(kId));
                const double H = k.hours;
                // k is taken off c's index so c is judged for u as if freed from k; it is put back
                // after the try unless the swap goes through.
                m_index.remove(c.id, k.id);
                const bool movable = !m_judge.blocks(cf, m_index.entriesOf(c.id), uView) &&
                                     m_judge.scoreTotal(cf, uScoring, running(ci) - H + u.hours) > -1000;
                if (movable) {
                    // c is entered at u before k's replacement is sought, so the index holds the
                    // rota as it would be after the swap.
                    m_index.add(c.id, *indexSlot(u.id));
                    const SlotView kView = m_judge.slotView(k.id, k.parts, k.client);
                    const ScoreView kScoring = m_judge.scoreView(*k.client, k.parts.patternId, k.date);
                    // Floor -1000 is the same bar fill applies; excluding c stops k from going
                    // back to it.
                    const Choice r = best(kView, kScoring, -1000, H, c.id);
                    if (r.staff >= 0) {
                        // Both scores are taken before m_running changes, with the same hour
                        // arithmetic the checks used.
                        const CandidateScore cScore = m_judge.score(cf, uScoring, running(ci) - H + u.hours);
                        const CandidateScore rScore = m_judge.score(m_facts[size_t(r.staff)], kScoring, running(r.staff) + H);
                        m_proposals.set(u.id, ci);
                        m_proposals.set(k.id, r.staff);
                        m_running[c.id] = running(ci) - H + u.hours;
                        m_running[m_staff[r.staff].id] += H;
                        m_reasons.set(u.id, cScore.summary() + swapNote);
                        m_reasons.set(k.id, rScore.summary());
                        m_index.add(m_staff[r.staff].id, *indexSlot(k.id));
                        // Slot ids are unique here, so u has only one warning to remove.
                        for (qsizetype w = 0; w < m_warnings.size(); ++w) {
                            if (m_warnings[w].slotId == u.id) {
                                m_warnings.removeAt(w);
                                break;
                            }
                        }
                        return;
                    }
                    // Undoes the tentative placement at u; k is restored next, leaving the index
                    // as it was before the try.
                    m_index.remove(c.id, u.id);
                }
                m_index.add(c.id, *indexSlot(k.id));
            }
        }
    }

    const AssignmentMap& m_current;
    const QList<EmployeeModel>& m_staff;
    PlacementJudge m_judge;
    StaffIndex m_index;
    QDate m_weekStart;
    ServiceUserModel m_standBy;
    QHash<QString, const ServiceUserModel*> m_clients;
    std::vector<StaffFacts> m_facts;
    QHash<QString, double> m_running;
    // Slot id to position in m_staff; m_reasons holds the reason text for the same slots.
    OrderedMap<int> m_proposals;
    OrderedMap<QString> m_reasons;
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
            weekStart);
    return run.schedule(slotIds);
}

bool AutoScheduler::_isSlotImportant(const QString& slotId, const QList<ServiceUserModel>& clients,
                                     const QDate& weekStart) {
    // Splits on '_' directly: for "x_y_z" the client is "x" and the day "y"; later parts are
    // ignored, and the first client with id "x" decides.
    const QStringList parts = slotId.split(QLatin1Char('_'));
    if (parts.size() < 2) return false;
    for (const auto& c : clients)
        if (c.id == parts[0]) return importantOn(&c, parts[1], weekStart);
    return false;
}
