/*
 * Decides whether a staff member may take a slot, and scores how well they fit it. The constructor
 * indexes trainings and compliance expiries by staff, and team-leader assignments by client.
 * facts, slotView and scoreView precompute per-person and per-slot data that every check then
 * reuses. judge runs day rules, then role rules, then clashes with the person's own entries, and
 * stops at the first refusal; one template yields either a full verdict with a message or a bare
 * refused flag. Scoring likewise makes one pass that feeds either a labelled component list or a
 * plain total.
 */
#include "services/engine/placement_judge.h"

#include <algorithm>
#include <tuple>

namespace {

ValidationResult blocked(const QString& message) { return ValidationResult{false, message, ValidationSeverity::block}; }

// Full verdicts for screens and conflict lists.
struct FullVerdict {
    using Result = ValidationResult;
    // Only full verdicts go on to the soft P3 warnings in judge; BlockOnly stops once the blocks
    // pass.
    static constexpr bool wantsWarnings = true;
    static Result pass() { return ValidationResult::clean(); }
    static bool refuses(const Result& r) { return r.severity == ValidationSeverity::block; }
    // block takes a callable that builds the message, so the text is made only for full verdicts;
    // BlockOnly never calls it.
    template <class Message>
    static Result block(Message&& message) {
        return blocked(message());
    }
};

// Only whether a placement is refused, for the scheduler's candidate loops.
struct BlockOnly {
    using Result = bool;
    static constexpr bool wantsWarnings = false;
    // For BlockOnly, true means refused and false means allowed.
    static Result pass() { return false; }
    static bool refuses(Result r) { return r; }
    template <class Message>
    static Result block(Message&&) {
        return true;
    }
};

// ComponentSink keeps every labelled part for display, while TotalSink keeps only the sum and
// never calls the label callable, so no strings are built.
struct ComponentSink {
    CandidateScore score;
    template <class Label>
    void add(qint64 points, Label&& label) {
        score.components.append(ScoreComponent{label(), points});
        score.total += points;
    }
};

struct TotalSink {
    qint64 total = 0;
    template <class Label>
    void add(qint64 points, Label&&) {
        total += points;
    }
};

}  // namespace

// Reads each rule's on/off switch or magnitude once, so the checks below test plain fields.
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
    // Both lists are complete before anything points into them.
    m_trainings.reserve(size_t(trainings.size()));
    for (const auto& t : trainings) {
        const QDate first = t.date.date();
        // A training without an end date covers only its start day.
        m_trainings.push_back(DatedName{t.name, first, t.endDate ? t.endDate->date() : first});
    }
    // Only records with an expiry date take part, each as a one-day range on that date.
    for (const auto& r : complianceRecords)
        if (r.expiryDate) m_expiries.push_back(DatedName{r.name, r.expiryDate->date(), r.expiryDate->date()});

    // Indexing by i relies on m_trainings holding one entry per training, in the input order.
    for (qsizetype i = 0; i < trainings.size(); ++i) {
        QSet<QString> seen;
        for (const auto& id : trainings[i].assignedStaffIds) {
            // A staff id listed twice on one training is indexed only once.
            if (seen.contains(id)) continue;
            seen.insert(id);
            m_trainingsByStaff[id].push_back(&m_trainings[size_t(i)]);
        }
    }
    // expiry advances in step with the records that have an expiry date, so the k-th such record
    // points at the k-th entry of m_expiries.
    size_t expiry = 0;
    for (const auto& r : complianceRecords)
        if (r.expiryDate) m_expiriesByStaff[r.employeeId].push_back(&m_expiries[expiry++]);
    // Leaders are grouped only by client here; date and shift are matched later in leadersOf.
    for (const auto& tl : teamLeaders)
        m_leadersByClient[tl.service_user_id].push_back(Leader{tl.employeeId, tl.shiftId, tl.assignmentDate.date()});
}

StaffFacts PlacementJudge::facts(const EmployeeModel& s) const {
    // The contract status test ignores case, and role and place are trimmed and lowercased so
    // later comparisons ignore case and padding.
    StaffFacts f{&s, s.contractStatus.toLower() == QLatin1String("expired"), std::nullopt, {},
                 s.role.trimmed().toLower(), s.placeOfService.trimmed().toLower(), {}, {}, 0, {}, {}};
    if (s.serviceEndDate) f.serviceEnd = s.serviceEndDate->date();
    f.holidays.reserve(size_t(s.holidays.size()));
    for (const auto& h : s.holidays) f.holidays.push_back(h.date());
    if (const auto it = m_trainingsByStaff.find(s.id); it != m_trainingsByStaff.end()) f.trainings = it->second;
    if (const auto it = m_expiriesByStaff.find(s.id); it != m_expiriesByStaff.end()) f.expiries = it->second;
    // The hashes let the scoring loops rule out a match by number before they compare text.
    f.idHash = TextHash{}(s.id);
    for (const auto& group : s.assignedGroups) f.groupHashes.push_back(TextHash{}(group));
    // Each mark points at key strings inside s.availability, and f.staff points at s, so the facts
    // are usable only while that employee object lives unchanged.
    for (auto month = s.availability.cbegin(); month != s.availability.cend(); ++month) {
        const size_t monthHash = TextHash{}(month.key());
        for (auto mark = month->cbegin(); mark != month->cend(); ++mark) {
            f.availability.push_back(
                StaffFacts::Mark{monthHash, TextHash{}(mark.key()), &month.key(), &mark.key(), mark.value()});
            // markedKeys is a 64-bit filter with bit keyHash % 64 set for every mark; for example,
            // a key hash of 130 sets bit 2.
            f.markedKeys |= quint64(1) << (f.availability.back().keyHash % 64);
        }
    }
    // Sorting by the hash pair lets availabilityMark binary-search.
    std::sort(f.availability.begin(), f.availability.end(), [](const StaffFacts::Mark& a, const StaffFacts::Mark& b) {
        return std::tie(a.monthHash, a.keyHash) < std::tie(b.monthHash, b.keyHash);
    });
    return f;
}

AvailabilityKey::AvailabilityKey(QString m, QString k)
    : monthHash(TextHash{}(m)), keyHash(TextHash{}(k)), month(std::move(m)), key(std::move(k)) {}

const bool* StaffFacts::availabilityMark(const AvailabilityKey& key) const {
    // A clear bit proves that no mark has this key hash, so the search is skipped.
    if (!(markedKeys & (quint64(1) << (key.keyHash % 64)))) return nullptr;
    const auto hashes = [](const auto& k) { return std::tie(k.monthHash, k.keyHash); };
    // lower_bound lands on the first mark with equal hashes, and the loop then compares the real
    // month and key texts, so a hash collision cannot return the wrong mark.
    auto it = std::lower_bound(availability.begin(), availability.end(), key,
                               [&](const Mark& mark, const AvailabilityKey& k) { return hashes(mark) < hashes(k); });
    for (; it != availability.end() && hashes(*it) == hashes(key); ++it)
        if (*it->month == key.month && *it->key == key.key) return &it->available;
    return nullptr;
}

bool StaffFacts::onHoliday(const QDate& day) const {
    for (const auto& h : holidays)
        if (h == day) return true;
    return false;
}

QSet<QString> PlacementJudge::leadersOf(const QString& clientId, const QDate& date, const QString& patternId,
                                        bool* any) const {
    QSet<QString> leaders;
    *any = false;
    const auto it = m_leadersByClient.find(clientId);
    if (it == m_leadersByClient.end()) return leaders;
    for (const auto& l : it->second) {
        if (l.date != date) continue;
        // An assignment with an empty shift id covers every pattern that day; otherwise the
        // pattern id must match, ignoring case.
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
    v.idHash = TextHash{}(slotId);
    v.shiftHash = shiftHash(parts.day, parts.patternId);
    // dayRead keeps whether the day text read as a date, and clashOf depends on it; when it did
    // not, legacyDay derives a date from the week start.
    v.dayRead = rota::readDay(parts.day);
    v.date = v.dayRead ? *v.dayRead : rota::legacyDay(parts.day, m_weekStart);
    const rota::ShiftClock* clock = m_shifts.clock(parts.patternId);
    // Without a clock for the pattern or a valid date there is no window, and the overlap and rest
    // checks then pass this slot over.
    if (clock && v.date.isValid()) v.window = dayWindow(v.date, *clock);
    v.client = client;
    v.monthKey = rota::monthText(v.date);
    // The day mark is keyed by the identifier's own day text and the weekday mark by the weekday
    // name; judgeDay tries the day mark first.
    v.ownDayKey = parts.day + QLatin1Char('_') + parts.patternId;
    v.weekdayKey = rota::weekdayName(v.date) + QLatin1Char('_') + parts.patternId;
    v.ownDayMark = AvailabilityKey(v.monthKey, v.ownDayKey);
    v.weekdayMark = AvailabilityKey(v.monthKey, v.weekdayKey);
    if (client) {
        for (const auto& d : client->importantDates) {
            if (!d.covers(v.date)) continue;
            const QStringList roles = RotaRulesEngine::rolesMentionedIn(d.requirement);
            // Only important dates that mention roles are kept, each paired with its roles, for
            // judgeRole.
            if (!roles.isEmpty()) v.roleDates.emplace_back(&d, roles);
        }
        v.assignedLeaders = leadersOf(client->id, v.date, parts.patternId, &v.teamLeaderAssigned);
    }
    return v;
}

ScoreView PlacementJudge::scoreView(const ServiceUserModel& client, const QString& patternId, const QDate& date) const {
    ScoreView v;
    v.client = &client;
    v.patternId = patternId;
    v.date = date;
    v.monthKey = rota::monthText(date);
    // Here the day key is built from the date itself rather than from an identifier's day text.
    v.dayKey = rota::dayText(date) + QLatin1Char('_') + patternId;
    v.weekdayKey = rota::weekdayName(date) + QLatin1Char('_') + patternId;
    v.dayMark = AvailabilityKey(v.monthKey, v.dayKey);
    v.weekdayMark = AvailabilityKey(v.monthKey, v.weekdayKey);
    // Only the first important date covering the day is scored.
    for (const auto& d : client.importantDates) {
        if (!d.covers(date)) continue;
        v.importantDate = &d;
        v.importantRoles = RotaRulesEngine::rolesMentionedIn(d.requirement);
        break;
    }
    v.location = client.location.trimmed().toLower();
    // The client's group and regular staff are hashed so that slotScoreInto can test them by
    // number first.
    v.groupHash = TextHash{}(client.group);
    for (const auto& id : client.assignedStaffIds) v.regularHashes.push_back(TextHash{}(id));
    bool any = false;
    v.assignedLeaders = leadersOf(client.id, date, patternId, &any);
    return v;
}

template <class Verdict>
typename Verdict::Result PlacementJudge::judgeDay(const StaffFacts& f, const SlotView& s) const {
    const QDate& D = s.date;
    const QString& P = s.parts.patternId;

    // Checks run in the order contract, compliance, training, holiday, availability, and the first
    // one that fails supplies the message.
    if (m_rules.contract) {
        if (f.contractExpired) return Verdict::block([] { return QStringLiteral("P1 Block: Contract Expired"); });
        if (f.serviceEnd && D > *f.serviceEnd)
            return Verdict::block([] { return QStringLiteral("P1 Block: Service ended before this date"); });
    }
    // A record blocks only when it expired before the slot's day; for example, an expiry on the
    // 10th allows a slot on the 10th but blocks one on the 11th.
    if (m_rules.compliance)
        for (const DatedName* r : f.expiries)
            if (r->first < D)
                return Verdict::block(
                    [&] { return QStringLiteral("P1 Block: Expired compliance record (%1)").arg(r->name); });
    // A training covers its first through last day, both included.
    if (m_rules.training)
        for (const DatedName* t : f.trainings)
            if (t->first <= D && D <= t->last)
                return Verdict::block([&] { return QStringLiteral("P1 Block: Employee on Training (%1)").arg(t->name); });
    if (m_rules.holiday && f.onHoliday(D)) return Verdict::block([] { return QStringLiteral("P2 Block: On Holiday"); });
    // Staff with no availability marks at all are never blocked here.
    if (m_rules.availability && !f.availability.empty()) {
        // A day mark, when present, decides alone, so a day marked available overrides a weekday
        // marked unavailable.
        if (const bool* day = f.availabilityMark(s.ownDayMark)) {
            if (!*day) return Verdict::block([&] { return QStringLiteral("P2 Block: Unavailable on this date (%1)").arg(P); });
        } else if (const bool* weekday = f.availabilityMark(s.weekdayMark); weekday && !*weekday) {
            return Verdict::block([&] { return QStringLiteral("P2 Block: Unavailable (%1)").arg(s.weekdayKey); });
        }
    }
    return Verdict::pass();
}

template <class Verdict>
typename Verdict::Result PlacementJudge::judgeRole(const StaffFacts& f, const SlotView& s) const {
    if (m_rules.role && s.client) {
        // Every role-bearing important date that covers the day must list the staff member's role.
        for (const auto& [date, roles] : s.roleDates)
            if (!roles.contains(f.role))
                return Verdict::block([date = date] {
                    return QStringLiteral("P2 Block: %1 requires %2").arg(date->type, date->requirement);
                });
    }
    return Verdict::pass();
}

PlacementJudge::Clash PlacementJudge::clashOf(const IndexedSlot& e, const SlotView& s) {
    // Equal day texts read as equal dates, so the texts are compared only then.
    if (e.date == s.dayRead) {
        // An entry for this very slot is ignored by judgeEntries, so judging a placement again
        // does not block on itself.
        if (e.keyHash == s.idHash && e.key == s.slotId) return Clash::itself;
        // Another slot with the same day text and pattern, for example another client's visit on
        // the same shift, counts as the same shift.
        if (e.shiftHash == s.shiftHash && e.day == s.parts.day && e.patternId == s.parts.patternId)
            return Clash::sameShift;
    }
    if (!s.window || !e.window) return Clash::none;
    // Only entries from the day before through the day after can overlap; the windows are treated
    // as half-open, so a shift ending exactly when the next begins does not overlap it.
    const qint64 apart = e.date->toJulianDay() - s.date.toJulianDay();
    if (apart < -1 || apart > 1) return Clash::none;
    return s.window->start < e.window->end && e.window->start < s.window->end ? Clash::overlap : Clash::none;
}

std::optional<double> PlacementJudge::shortRest(const IndexedSlot& e, const SlotView& s) const {
    // An entry of this very slot is dated on its day, so the day test passes over it.
    if (!s.window || !e.window) return std::nullopt;
    const qint64 apart = e.date->toJulianDay() - s.date.toJulianDay();
    // Same-day entries are left to clashOf, so rest is tested only against neighbouring days.
    if (apart == 0 || apart < -1 || apart > 1) return std::nullopt;
    // The gap is in minutes, from whichever shift ends first to the other's start. For example, an
    // entry ending at 22:00 and a slot starting at 06:00 the next day give 480, which is under 600
    // when minRestHours is 10, so the slot blocks with 8.0h.
    const double gap = double(s.window->start >= e.window->end ? s.window->start - e.window->end
                                                               : e.window->start - s.window->end);
    // A negative gap means the windows overlap, which clashOf reports instead.
    if (gap >= 0 && gap < double(m_rules.minRestHours) * 60) return gap;
    return std::nullopt;
}

template <class Verdict>
typename Verdict::Result PlacementJudge::judgeEntries(const OwnEntries& own, const SlotView& s) const {
    // Every entry is checked for clashes before any rest rule, so a clash message takes precedence
    // over a rest message.
    for (const auto& e : own) {
        switch (clashOf(e, s)) {
        case Clash::none:
        case Clash::itself: break;
        case Clash::sameShift: return Verdict::block([] { return QStringLiteral("Conflict: Busy on another shift"); });
        case Clash::overlap:
            return Verdict::block([&] {
                return QStringLiteral("Conflict: Overlaps with %1 shift").arg(m_shifts.patternAt(e.shift).name);
            });
        }
    }

    if (m_rules.rest) {
        for (const auto& e : own)
            if (const auto gap = shortRest(e, s))
                return Verdict::block([&] {
                    return QStringLiteral("Rest Block: Only %1h rest around %2 shift (min %3h)")
                        .arg(rota::oneDecimal(*gap / 60), m_shifts.patternAt(e.shift).name,
                             QString::number(m_rules.minRestHours));
                });
        // The run counts the slot's own day plus the adjoining days that have entries. For
        // example, entries Monday to Friday and a slot on Saturday give 6, which blocks when
        // maxConsecutiveDays is 5.
        const auto [first, last] = workedRun(own, s.date);
        const qint64 count = last - first + 1;
        if (count > m_rules.maxConsecutiveDays)
            return Verdict::block([&] {
                return QStringLiteral("Rest Block: %1 consecutive working days (max %2)")
                    .arg(count)
                    .arg(m_rules.maxConsecutiveDays);
            });
    }
    return Verdict::pass();
}

std::pair<qint64, qint64> PlacementJudge::workedRun(const OwnEntries& own, const QDate& day) const {
    // An invalid date gives the run 0 to 0, which counts as one day.
    if (!day.isValid()) return {0, 0};
    qint64 first = day.toJulianDay(), last = first;
    while (own.shiftsOn(first - 1) > 0) --first;
    while (own.shiftsOn(last + 1) > 0) ++last;
    return {first, last};
}

template <class Verdict>
typename Verdict::Result PlacementJudge::judge(const StaffFacts& f, const OwnEntries& own, const SlotView& s) const {
    // Each stage returns at its first refusal, and warnings are considered only after all three
    // pass.
    if (auto r = judgeDay<Verdict>(f, s); Verdict::refuses(r)) return r;
    if (auto r = judgeRole<Verdict>(f, s); Verdict::refuses(r)) return r;
    if (auto r = judgeEntries<Verdict>(own, s); Verdict::refuses(r)) return r;

    if constexpr (Verdict::wantsWarnings) {
        const EmployeeModel& p = *f.staff;
        // Without a client there is nothing to warn about.
        if (!s.client) return Verdict::pass();
        QStringList warnings;
        if (!p.assignedGroups.contains(s.client->group)) warnings.append(QStringLiteral("P3 Warning: Group mismatch"));
        // The standing leader is the client's own non-empty team_leader_id.
        const bool standing = s.client->team_leader_id && !s.client->team_leader_id->isEmpty() &&
                              *s.client->team_leader_id == p.id;
        // This warning appears only when some leader assignment matches this slot and the person
        // is neither the standing leader nor one of the assigned leaders.
        if (!standing && !s.assignedLeaders.contains(p.id) && s.teamLeaderAssigned)
            warnings.append(QStringLiteral("P3 Warning: Not the assigned Team Leader"));
        // Warnings carry valid false but warning severity, so refuses, which looks only for block,
        // lets them through.
        if (!warnings.isEmpty())
            return ValidationResult{false, warnings.join(QStringLiteral(". ")), ValidationSeverity::warning};
    }
    return Verdict::pass();
}

ValidationResult PlacementJudge::validate(const StaffFacts& staff, const OwnEntries& own, const SlotView& slot) const {
    return judge<FullVerdict>(staff, own, slot);
}

// These BlockOnly wrappers let a caller run one stage alone and get only whether it refuses.
bool PlacementJudge::blockedOnDay(const StaffFacts& staff, const SlotView& slot) const {
    return judgeDay<BlockOnly>(staff, slot);
}

bool PlacementJudge::blockedByRole(const StaffFacts& staff, const SlotView& slot) const {
    return judgeRole<BlockOnly>(staff, slot);
}

bool PlacementJudge::blockedByEntries(const OwnEntries& own, const SlotView& slot) const {
    return judgeEntries<BlockOnly>(own, slot);
}

// True when this entry alone blocks the slot, through the same shift, an overlap, or too short a
// rest when the rest rule is on; the consecutive-days rule depends on all entries together and is
// left out.
bool PlacementJudge::conflictsAlone(const IndexedSlot& e, const SlotView& s) const {
    switch (clashOf(e, s)) {
    case Clash::itself: return false;
    case Clash::sameShift:
    case Clash::overlap: return true;
    case Clash::none: break;
    }
    return m_rules.rest && shortRest(e, s);
}

// Summarises once which entries block, so that blocksWithout can answer for many candidate
// removals without walking the entries again.
EntryBlockers PlacementJudge::entryBlockers(const OwnEntries& own, const SlotView& slot) const {
    EntryBlockers b;
    for (const auto& e : own) {
        if (!conflictsAlone(e, slot)) continue;
        if (++b.conflicting == 1) {
            b.onlyConflict = e.key;
            b.onlyConflictHash = e.keyHash;
        }
        // Counting stops at two, since no single removal can clear two conflicts.
        if (b.conflicting == 2) break;
    }
    if (m_rules.rest) {
        std::tie(b.runFirst, b.runLast) = workedRun(own, slot.date);
        b.runTooLong = b.runLast - b.runFirst + 1 > m_rules.maxConsecutiveDays;
    }
    return b;
}

bool PlacementJudge::blocksWithout(const EntryBlockers& b, const OwnEntries& own, const SlotView& slot,
                                   const IndexedSlot& leaving) const {
    // With two conflicts, or one that is not the leaving entry, removing that entry cannot unblock
    // the slot.
    if (b.conflicting >= 2 ||
        (b.conflicting == 1 && (b.onlyConflictHash != leaving.keyHash || b.onlyConflict != leaving.key)))
        return true;
    if (!b.runTooLong) return false;
    // Giving up an entry shortens the run only when it is the one shift of a day in it other than the slot's.
    if (!leaving.date) return true;
    const qint64 gone = leaving.date->toJulianDay();
    const qint64 day = slot.date.toJulianDay();
    // Removing an entry on the slot's own day, outside the run, or on a day that still has another
    // shift leaves the run unchanged.
    if (gone == day || gone < b.runFirst || gone > b.runLast || own.shiftsOn(gone) > 1) return true;
    // The removal splits the run, and the part holding the slot remains. With a run from day 100
    // to 106 and the slot on day 104, removing day 101 leaves 106 − 101 = 5 days, and removing day
    // 105 leaves 105 − 100 = 5 days.
    const qint64 count = gone < day ? b.runLast - gone : gone - b.runFirst;
    return count > m_rules.maxConsecutiveDays;
}

template <class Sink>
void PlacementJudge::scoreInto(Sink& sink, const StaffFacts& f, const ScoreView& v, double projected) const {
    slotScoreInto(sink, f, v);
    hoursScoreInto(sink, f, projected);
}

template <class Sink>
void PlacementJudge::slotScoreInto(Sink& sink, const StaffFacts& f, const ScoreView& v) const {
    const EmployeeModel& c = *f.staff;
    const QDate& D = v.date;
    const ServiceUserModel& client = *v.client;

    // These penalties mirror the blocks in judgeDay as large negatives; expired compliance records
    // carry no penalty here.
    if (m_rules.contract && f.contractExpired) sink.add(-10000, [] { return QStringLiteral("Contract expired"); });
    if (m_rules.contract && f.serviceEnd && D > *f.serviceEnd)
        sink.add(-10000, [] { return QStringLiteral("Service ended"); });
    if (m_rules.training)
        for (const DatedName* t : f.trainings)
            if (t->first <= D && D <= t->last)
                sink.add(-10000, [&] { return QStringLiteral("On training (%1)").arg(t->name); });
    if (m_rules.holiday && f.onHoliday(D)) sink.add(-5000, [] { return QStringLiteral("On holiday"); });
    // As in judgeDay, the day mark is tried first and the weekday mark only when there is none.
    if (m_rules.availability && !f.availability.empty()) {
        const bool* mark = f.availabilityMark(v.dayMark);
        if (!mark) mark = f.availabilityMark(v.weekdayMark);
        if (mark && !*mark) sink.add(-5000, [] { return QStringLiteral("Marked unavailable"); });
    }
    if (const ImportantDateModel* d = v.importantDate) {
        // Any important date covering the day adds 500 whoever is placed; a nominated person gains
        // preferredStaff on top, and a role mismatch costs 10000.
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
    // The hash test is a cheap first filter, and the text contains that follows confirms it, so a
    // hash collision cannot award points.
    const auto hashed = [](const std::vector<size_t>& hashes, size_t hash) {
        return std::find(hashes.begin(), hashes.end(), hash) != hashes.end();
    };
    if (m_rules.groupMatch > 0 && hashed(f.groupHashes, v.groupHash) && c.assignedGroups.contains(client.group))
        sink.add(m_rules.groupMatch, [&] { return QStringLiteral("Group match (%1)").arg(client.group); });
    if (m_rules.continuity > 0 && hashed(v.regularHashes, f.idHash) && client.assignedStaffIds.contains(c.id))
        sink.add(m_rules.continuity, [] { return QStringLiteral("Regular carer for this client"); });
    // Both sides were trimmed and lowercased when the views were built.
    if (m_rules.locationMatch > 0 && f.place == v.location)
        sink.add(m_rules.locationMatch, [&] { return QStringLiteral("Location match (%1)").arg(client.location); });
}

template <class Sink>
void PlacementJudge::hoursScoreInto(Sink& sink, const StaffFacts& f, double projected) const {
    const EmployeeModel& c = *f.staff;
    // Being under the minimum earns a bonus; for example, with minHours 20 and 15 projected hours,
    // minHours' magnitude is added.
    if (m_rules.minHours > 0 && projected < c.minHours)
        sink.add(m_rules.minHours, [] { return QStringLiteral("Under minimum hours"); });
    // The test is strict, so projected hours exactly at the maximum cost nothing.
    if (m_rules.maxHours > 0 && projected > c.maxHours)
        sink.add(-m_rules.maxHours, [&] {
            return QStringLiteral("Over max hours (%1 > %2)").arg(rota::oneDecimal(projected), rota::shortestReal(c.maxHours));
        });
    // Exactly one of these two applies: above the contracted hours costs the full magnitude, and
    // at or under them earns half, rounded down by integer division (5 gives 2).
    if (m_rules.contractTarget > 0 && projected > c.contractHours)
        sink.add(-m_rules.contractTarget, [] { return QStringLiteral("Above contracted hours"); });
    if (m_rules.contractTarget > 0 && projected <= c.contractHours)
        sink.add(m_rules.contractTarget / 2, [] { return QStringLiteral("Within contracted hours"); });
}

// Gives the labelled components for display; scoreTotal reaches the same sum without building any
// label.
CandidateScore PlacementJudge::score(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const {
    ComponentSink sink;
    scoreInto(sink, staff, slot, projectedHours);
    return sink.score;
}

qint64 PlacementJudge::scoreTotal(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const {
    TotalSink sink;
    scoreInto(sink, staff, slot, projectedHours);
    return sink.total;
}

qint64 PlacementJudge::slotScore(const StaffFacts& staff, const ScoreView& slot) const {
    TotalSink sink;
    slotScoreInto(sink, staff, slot);
    return sink.total;
}

qint64 PlacementJudge::hoursScore(const StaffFacts& staff, double projectedHours) const {
    TotalSink sink;
    hoursScoreInto(sink, staff, projectedHours);
    return sink.total;
}
