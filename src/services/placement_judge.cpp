/*
 * Decides whether a staff member may take a slot and how well they suit it, using the effective
 * rule settings built from the priority documents. The constructor indexes trainings and
 * compliance expiries by staff and team-leader assignments by client. slotView and scoreView
 * precompute the per-slot keys and important dates that judge and scoreInto read for each
 * candidate. judge serves both full verdicts with messages and a bare blocked flag, and scoreInto
 * serves both labelled components and a plain total, so each pair shares one set of checks.
 */
#include "services/placement_judge.h"

#include <algorithm>

namespace {

ValidationResult blocked(const QString& message) { return ValidationResult{false, message, ValidationSeverity::block}; }

// Full verdicts for screens and conflict lists.
struct FullVerdict {
    using Result = ValidationResult;
    static constexpr bool wantsWarnings = true;
    static Result pass() { return ValidationResult::clean(); }
    template <class Message>
    static Result block(Message&& message) {
        // Messages are passed as lambdas and built only here, so BlockOnly's candidate loops never
        // format strings.
        return blocked(message());
    }
};

// Only whether a placement is refused, for the scheduler's candidate loops.
struct BlockOnly {
    using Result = bool;
    static constexpr bool wantsWarnings = false;
    // false means not blocked; block returns true.
    static Result pass() { return false; }
    template <class Message>
    static Result block(Message&&) {
        return true;
    }
};

// A date without an end date covers only its start day; both ends are inclusive.
bool covers(const ImportantDateModel& d, const QDate& day) {
    const QDate first = d.date.date();
    const QDate last = d.endDate ? d.endDate->date() : first;
    return first <= day && day <= last;
}

// Keeps each labelled component as well as the running total, for displays that explain a score.
struct ComponentSink {
    CandidateScore score;
    template <class Label>
    void add(qint64 points, Label&& label) {
        score.components.append(ScoreComponent{label(), points});
        score.total += points;
    }
};

// Sums points only and never builds labels.
struct TotalSink {
    qint64 total = 0;
    template <class Label>
    void add(qint64 points, Label&&) {
        total += points;
    }
};

}  // namespace

// Block rules become on/off flags. Scoring rules become their magnitude, which is 0 when the rule
// is off, so scoreInto only needs to test for a value above 0.
RuleSwitches::RuleSwitches(const RulePriorities& r)
    : contract(r.isEnabled(RuleKeys::contractCompliance)),
      compliance(r.isEnabled(RuleKeys::complianceCheck)),
      training(r.isEnabled(RuleKeys::training)),
      holiday(r.isEnabled(RuleKeys::holiday)),
      availability(r.isEnabled(RuleKeys::availability)),
      role(r.isEnabled(RuleKeys::roleRequirement)),
      rest(r.isEnabled(RuleKeys::restPeriod)),
      minRestHours(r.minRestHours()),
      maxConsecutiveDays(r.maxConsecutiveDays()),
      maxHours(r.magnitude(RuleKeys::maxHours)),
      teamLeader(r.magnitude(RuleKeys::teamLeader)),
      preferredStaff(r.magnitude(RuleKeys::preferredStaff)),
      minHours(r.magnitude(RuleKeys::minHours)),
      continuity(r.magnitude(RuleKeys::continuity)),
      groupMatch(r.magnitude(RuleKeys::groupMatch)),
      locationMatch(r.magnitude(RuleKeys::locationMatch)),
      contractTarget(r.magnitude(RuleKeys::contractTarget)) {}

PlacementJudge::PlacementJudge(const QList<ShiftPattern>& patterns, const QDate& weekStart,
                               const QList<TrainingModel>& trainings,
                               const QList<ComplianceRecordModel>& complianceRecords,
                               const QList<PriorityConfig>& configs, const QList<TeamLeaderAssignment>& teamLeaders)
    : m_shifts(patterns), m_weekStart(weekStart), m_rules(RulePriorities::fromConfigs(configs)) {
    m_trainings.reserve(size_t(trainings.size()));
    for (const auto& t : trainings) {
        const int at = int(m_trainings.size());
        const QDate first = t.date.date();
        m_trainings.push_back(Span{t.name, first, t.endDate ? t.endDate->date() : first});
        // A staff id listed twice in one training is indexed only once; otherwise scoreInto would
        // subtract the training penalty twice for the same course.
        QSet<QString> seen;
        for (const auto& id : t.assignedStaffIds) {
            if (seen.contains(id)) continue;
            seen.insert(id);
            m_trainingsByStaff[id].push_back(at);
        }
    }
    for (const auto& r : complianceRecords) {
        // Records without an expiry date are ignored by the compliance check; each expiry becomes
        // a one-day span.
        if (!r.expiryDate) continue;
        const QDate expiry = r.expiryDate->date();
        m_expiriesByStaff[r.employeeId].push_back(Span{r.name, expiry, expiry});
    }
    for (const auto& tl : teamLeaders)
        m_leadersByClient[tl.service_user_id].push_back(Leader{tl.employeeId, tl.shiftId, tl.assignmentDate.date()});
}

// any must not be null. It is reset first, then set when at least one assignment matches. That
// lets callers tell a slot with no named leader from one where someone else was named.
QSet<QString> PlacementJudge::leadersOf(const QString& clientId, const QDate& date, const QString& patternId,
                                        bool* any) const {
    QSet<QString> leaders;
    *any = false;
    const auto it = m_leadersByClient.constFind(clientId);
    if (it == m_leadersByClient.constEnd()) return leaders;
    for (const auto& l : *it) {
        if (l.date != date) continue;
        // An assignment with no shift id applies to every pattern that day; otherwise pattern ids
        // are compared case-insensitively.
        if (!l.shiftId.isEmpty() && l.shiftId.compare(patternId, Qt::CaseInsensitive) != 0) continue;
        *any = true;
        leaders.insert(l.employeeId);
    }
    return leaders;
}

SlotView PlacementJudge::slotView(const QString& slotId, const rota::SlotParts& parts,
                                  const ServiceUserModel* client) const {
    SlotView v;
    v.slotId = slotId;
    v.parts = parts;
    v.date = rota::slotDate(parts.day, m_weekStart);
    v.pattern = m_shifts.find(parts.patternId);
    v.clock = m_shifts.clock(parts.patternId);
    v.client = client;
    v.monthKey = rota::monthText(v.date);
    // Availability is looked up by month, then by a day-and-pattern key, then by a
    // weekday-and-pattern key, each joined with an underscore.
    v.ownDayKey = parts.day + QLatin1Char('_') + parts.patternId;
    v.weekdayKey = rota::weekdayName(v.date) + QLatin1Char('_') + parts.patternId;
    if (client) {
        // Every covering important date that names roles is kept, so judge requires the staff role
        // to satisfy each of them. Dates that name no roles add nothing.
        for (const auto& d : client->importantDates) {
            if (!covers(d, v.date)) continue;
            const QStringList roles = RotaRulesEngine::rolesMentionedIn(d.requirement);
            if (!roles.isEmpty()) v.roleDates.emplace_back(&d, roles);
        }
        v.assignedLeaders = leadersOf(client->id, v.date, parts.patternId, &v.teamLeaderAssigned);
    }
    return v;
}

// Unlike slotView, this uses only the first important date covering the day, both for the bonus
// and for the role check.
ScoreView PlacementJudge::scoreView(const ServiceUserModel& client, const QString& patternId, const QDate& date) const {
    ScoreView v;
    v.client = &client;
    v.patternId = patternId;
    v.date = date;
    v.monthKey = rota::monthText(date);
    v.dayKey = rota::dayText(date) + QLatin1Char('_') + patternId;
    v.weekdayKey = rota::weekdayName(date) + QLatin1Char('_') + patternId;
    for (const auto& d : client.importantDates) {
        if (!covers(d, date)) continue;
        v.importantDate = &d;
        v.importantRoles = RotaRulesEngine::rolesMentionedIn(d.requirement);
        break;
    }
    // Trimmed and lower-cased, while f.place is compared unchanged, so a match needs f.place in
    // the same form.
    v.location = client.location.trimmed().toLower();
    bool any = false;
    v.assignedLeaders = leadersOf(client.id, date, patternId, &any);
    return v;
}

// Checks run in a fixed order and the first failure returns, so a message names only the earliest
// broken rule. The order is contract, compliance, training, holiday, availability and role, then
// double-booking and overlap, then rest. Double-booking has no switch, matching its always-on
// catalogue entry. Warnings are produced only when nothing blocks.
template <class Verdict>
typename Verdict::Result PlacementJudge::judge(const StaffFacts& f, const std::vector<IndexedSlot>& own,
                                               const SlotView& s) const {
    const EmployeeModel& p = *f.staff;
    const QDate& D = s.date;
    const QString& P = s.parts.patternId;

    if (m_rules.contract) {
        if (f.contractExpired) return Verdict::block([] { return QStringLiteral("P1 Block: Contract Expired"); });
        // serviceEnd is inclusive: a shift on the end date itself passes.
        if (f.serviceEnd && D > *f.serviceEnd)
            return Verdict::block([] { return QStringLiteral("P1 Block: Service ended before this date"); });
    }
    if (m_rules.compliance) {
        const auto it = m_expiriesByStaff.constFind(p.id);
        // An expiry strictly before the shift date blocks; a record that expires on that day still
        // passes.
        if (it != m_expiriesByStaff.constEnd())
            for (const auto& r : *it)
                if (r.first < D)
                    return Verdict::block(
                        [&] { return QStringLiteral("P1 Block: Expired compliance record (%1)").arg(r.name); });
    }
    if (m_rules.training) {
        const auto it = m_trainingsByStaff.constFind(p.id);
        if (it != m_trainingsByStaff.constEnd())
            for (int i : *it) {
                const Span& t = m_trainings[size_t(i)];
                if (t.first <= D && D <= t.last)
                    return Verdict::block(
                        [&] { return QStringLiteral("P1 Block: Employee on Training (%1)").arg(t.name); });
            }
    }
    if (m_rules.holiday && f.onHoliday(D)) return Verdict::block([] { return QStringLiteral("P2 Block: On Holiday"); });
    if (m_rules.availability) {
        const auto month = p.availability.constFind(s.monthKey);
        if (month != p.availability.constEnd()) {
            // A day-and-pattern entry overrides the weekday entry. When the date is present and
            // true, the weekday is not consulted, even if it says unavailable.
            const auto day = month->constFind(s.ownDayKey);
            if (day != month->constEnd()) {
                if (!*day)
                    return Verdict::block([&] { return QStringLiteral("P2 Block: Unavailable on this date (%1)").arg(P); });
            } else {
                const auto weekday = month->constFind(s.weekdayKey);
                if (weekday != month->constEnd() && !*weekday)
                    return Verdict::block([&] { return QStringLiteral("P2 Block: Unavailable (%1)").arg(s.weekdayKey); });
            }
        }
    }
    if (m_rules.role && s.client) {
        // The staff role must appear among the roles of every covering date; the first date it
        // fails is the one reported.
        for (const auto& [date, roles] : s.roleDates)
            if (!roles.contains(f.role))
                return Verdict::block(
                    [&] { return QStringLiteral("P2 Block: %1 requires %2").arg(date->type, date->requirement); });
    }

    for (const auto& e : own) {
        // The slot itself may already be in own when an existing placement is re-validated, so it
        // must not conflict with itself.
        if (e.key == s.slotId) continue;
        // The same day and the same pattern is a clash even when clock times are unknown.
        if (e.day == s.parts.day && e.patternId == P)
            return Verdict::block([] { return QStringLiteral("Conflict: Busy on another shift"); });
        if (!s.clock || !e.date) continue;
        const qint64 apart = D.daysTo(*e.date);
        // Only shifts on the day before, the same day or the day after can overlap, so farther
        // ones are skipped.
        if (apart < -1 || apart > 1) continue;
        const rota::ShiftClock* other = m_shifts.clock(e.patternId);
        if (!other) continue;
        const rota::ShiftWindow w1 = rota::windowMinutes(D, D, *s.clock);
        // Both windows are measured from D, which puts neighbouring days on one timeline. The test
        // is half-open: [480,960) and [960,1440) touch without overlapping, because 960 < 960
        // fails.
        const rota::ShiftWindow w2 = rota::windowMinutes(D, *e.date, *other);
        if (w1.start < w2.end && w2.start < w1.end)
            return Verdict::block([&] {
                return QStringLiteral("Conflict: Overlaps with %1 shift").arg(m_shifts.find(e.patternId)->name);
            });
    }

    if (m_rules.rest) {
        if (s.clock) {
            const double minRestMinutes = double(m_rules.minRestHours) * 60;
            const rota::ShiftWindow w1 = rota::windowMinutes(D, D, *s.clock);
            for (const auto& e : own) {
                // Same-day shifts are left to the overlap check above; the rest limit applies only
                // across days.
                if (e.key == s.slotId || !e.date || *e.date == D) continue;
                const qint64 apart = D.daysTo(*e.date);
                if (apart < -1 || apart > 1) continue;
                const rota::ShiftClock* other = m_shifts.clock(e.patternId);
                if (!other) continue;
                const rota::ShiftWindow w2 = rota::windowMinutes(D, *e.date, *other);
                // Whichever shift comes first, gap runs from its end to the other's start. A
                // negative gap means an overlap, which the >= 0 test leaves to the overlap check.
                // Example: with 11 hours (660 minutes), an earlier window ending at minute -120
                // and a slot starting at 420 leave a gap of 540, which blocks.
                const double gap = w1.start >= w2.end ? w1.start - w2.end : w2.start - w1.end;
                if (gap >= 0 && gap < minRestMinutes)
                    return Verdict::block([&] {
                        return QStringLiteral("Rest Block: Only %1h rest around %2 shift (min %3h)")
                            .arg(rota::oneDecimal(gap / 60), m_shifts.find(e.patternId)->name,
                                 QString::number(m_rules.minRestHours));
                    });
            }
        }
        // Counts the run of consecutive worked dates through D in both directions. Entries more
        // than a day away count too, and this runs even when the slot has no clock. Example: own
        // covers Monday to Saturday and D is Sunday, so count is 7, over the default 6, and the
        // slot is blocked.
        QSet<QDate> worked;
        worked.insert(D);
        for (const auto& e : own)
            if (e.date) worked.insert(*e.date);
        qint64 count = 1;
        for (QDate d = D.addDays(-1); worked.contains(d); d = d.addDays(-1)) ++count;
        for (QDate d = D.addDays(1); worked.contains(d); d = d.addDays(1)) ++count;
        if (count > m_rules.maxConsecutiveDays)
            return Verdict::block([&] {
                return QStringLiteral("Rest Block: %1 consecutive working days (max %2)")
                    .arg(count)
                    .arg(m_rules.maxConsecutiveDays);
            });
    }

    // Compiled only for FullVerdict. Warnings don't block: the result is marked not valid but
    // carries warning severity, with its messages joined by ". ".
    if constexpr (Verdict::wantsWarnings) {
        if (!s.client) return Verdict::pass();
        QStringList warnings;
        if (!p.assignedGroups.contains(s.client->group)) warnings.append(QStringLiteral("P3 Warning: Group mismatch"));
        const bool standing = s.client->team_leader_id && !s.client->team_leader_id->isEmpty() &&
                              *s.client->team_leader_id == p.id;
        // Warns only when a leader was named for this slot and the staff member is neither the
        // client's standing leader nor among those named.
        if (!standing && !s.assignedLeaders.contains(p.id) && s.teamLeaderAssigned)
            warnings.append(QStringLiteral("P3 Warning: Not the assigned Team Leader"));
        if (!warnings.isEmpty())
            return ValidationResult{false, warnings.join(QStringLiteral(". ")), ValidationSeverity::warning};
    }
    return Verdict::pass();
}

ValidationResult PlacementJudge::validate(const StaffFacts& staff, const std::vector<IndexedSlot>& own,
                                          const SlotView& slot) const {
    return judge<FullVerdict>(staff, own, slot);
}

bool PlacementJudge::blocks(const StaffFacts& staff, const std::vector<IndexedSlot>& own, const SlotView& slot) const {
    return judge<BlockOnly>(staff, own, slot);
}

template <class Sink>
void PlacementJudge::scoreInto(Sink& sink, const StaffFacts& f, const ScoreView& v, double projected) const {
    const EmployeeModel& c = *f.staff;
    const QDate& D = v.date;
    const ServiceUserModel& client = *v.client;

    if (m_rules.contract && f.contractExpired) sink.add(-10000, [] { return QStringLiteral("Contract expired"); });
    if (m_rules.contract && f.serviceEnd && D > *f.serviceEnd)
        sink.add(-10000, [] { return QStringLiteral("Service ended"); });
    if (m_rules.training) {
        const auto it = m_trainingsByStaff.constFind(c.id);
        if (it != m_trainingsByStaff.constEnd())
            for (int i : *it) {
                const Span& t = m_trainings[size_t(i)];
                // Each covering training adds its own -10000, so overlapping courses stack.
                if (t.first <= D && D <= t.last)
                    sink.add(-10000, [&] { return QStringLiteral("On training (%1)").arg(t.name); });
            }
    }
    if (m_rules.holiday && f.onHoliday(D)) sink.add(-5000, [] { return QStringLiteral("On holiday"); });
    if (m_rules.availability) {
        const auto month = c.availability.constFind(v.monthKey);
        if (month != c.availability.constEnd()) {
            auto value = month->constFind(v.dayKey);
            if (value == month->constEnd()) value = month->constFind(v.weekdayKey);
            if (value != month->constEnd() && !*value)
                sink.add(-5000, [] { return QStringLiteral("Marked unavailable"); });
        }
    }
    if (const ImportantDateModel* d = v.importantDate) {
        // This +500 depends only on the client and date, so every candidate for the slot gets it
        // alike; it raises the total without changing their ranking.
        sink.add(500, [&] { return QStringLiteral("Important date (%1)").arg(d->type); });
        if (m_rules.preferredStaff > 0 && d->assignedStaffIds.contains(c.id))
            sink.add(m_rules.preferredStaff, [] { return QStringLiteral("Nominated for this date"); });
        if (m_rules.role && !v.importantRoles.isEmpty() && !v.importantRoles.contains(f.role))
            sink.add(-10000, [&] { return QStringLiteral("Role does not meet \"%1\"").arg(d->requirement); });
    }
    if (m_rules.teamLeader > 0) {
        const bool standing =
            client.team_leader_id && !client.team_leader_id->isEmpty() && *client.team_leader_id == c.id;
        if (standing || v.assignedLeaders.contains(c.id))
            sink.add(m_rules.teamLeader, [] { return QStringLiteral("Team Leader for this slot"); });
    }
    if (m_rules.groupMatch > 0 && c.assignedGroups.contains(client.group))
        sink.add(m_rules.groupMatch, [&] { return QStringLiteral("Group match (%1)").arg(client.group); });
    if (m_rules.continuity > 0 && client.assignedStaffIds.contains(c.id))
        sink.add(m_rules.continuity, [] { return QStringLiteral("Regular carer for this client"); });
    if (m_rules.locationMatch > 0 && f.place == v.location)
        sink.add(m_rules.locationMatch, [&] { return QStringLiteral("Location match (%1)").arg(client.location); });
    if (m_rules.minHours > 0 && projected < c.minHours)
        sink.add(m_rules.minHours, [] { return QStringLiteral("Under minimum hours"); });
    if (m_rules.maxHours > 0 && projected > c.maxHours)
        sink.add(-m_rules.maxHours, [&] {
            return QStringLiteral("Over max hours (%1 > %2)").arg(rota::oneDecimal(projected), rota::shortestReal(c.maxHours));
        });
    // When the rule is on, exactly one of the two contract-target terms applies. Going over
    // contracted hours costs the full weight, and staying within earns half, rounded down.
    // Example: a weight of 100 gives -100 or +50.
    if (m_rules.contractTarget > 0 && projected > c.contractHours)
        sink.add(-m_rules.contractTarget, [] { return QStringLiteral("Above contracted hours"); });
    if (m_rules.contractTarget > 0 && projected <= c.contractHours)
        sink.add(m_rules.contractTarget / 2, [] { return QStringLiteral("Within contracted hours"); });
}

CandidateScore PlacementJudge::score(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const {
    ComponentSink sink;
    // score and scoreTotal run the same scoreInto, so their totals agree; score also records a
    // label for each component.
    scoreInto(sink, staff, slot, projectedHours);
    return sink.score;
}

qint64 PlacementJudge::scoreTotal(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const {
    TotalSink sink;
    scoreInto(sink, staff, slot, projectedHours);
    return sink.total;
}
