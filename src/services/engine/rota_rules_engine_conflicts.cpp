// Conflicts of a whole rota, and the batch verdicts and candidate rows of the rota screen.
#include "services/engine/auto_scheduler.h"
#include "services/engine/placement_judge.h"

namespace {

// The stand-by client of the conflict list: every text "?", nothing required.
ServiceUserModel unknownClient() {
    ServiceUserModel c;
    c.id = c.name = c.initials = c.address = c.location = c.group = QStringLiteral("?");
    return c;
}

// Facts of the staff records held in a map, read once per record.
class FactsCache {
public:
    explicit FactsCache(const PlacementJudge& judge) : m_judge(judge) {}

    // Keyed by staff id. Facts are recomputed through the judge when the id is new or the cached
    // record differs in a field that sameFacts compares; otherwise only the stored record pointer
    // moves to this record.
    const StaffFacts& of(const EmployeeModel& staff) {
        auto it = m_facts.find(staff.id);
        if (it == m_facts.end() || !sameFacts(*it->second.staff, staff))
            it = m_facts.insert_or_assign(staff.id, m_judge.facts(staff)).first;
        else it->second.staff = &staff;
        return it->second;
    }

private:
    // Only these five fields are compared, so a record that differs elsewhere reuses the facts
    // already held.
    static bool sameFacts(const EmployeeModel& a, const EmployeeModel& b) {
        return a.contractStatus == b.contractStatus && a.serviceEndDate == b.serviceEndDate &&
               a.holidays == b.holidays && a.role == b.role && a.placeOfService == b.placeOfService;
    }
    const PlacementJudge& m_judge;
    TextMap<StaffFacts> m_facts;
};

}  // namespace

// Checks every held slot first, then every staff member's weekly hours. The judge gets no
// training, compliance, priority or team leader data, unlike in validateOccupiedSlots.
QList<SchedulerWarning> RotaRulesEngine::computeConflicts(const QList<ServiceUserModel>& clients,
                                                          const AssignmentMap& assignments,
                                                          const QList<ShiftPattern>& patterns,
                                                          const QList<EmployeeModel>& staff, const QDate& weekStart) {
    const PlacementJudge judge(patterns, weekStart, {}, {}, {}, {});
    // Built once, so the slot checks and the hour checks read each holder's entries from the same
    // index.
    const StaffIndex index(assignments, judge.shifts());
    const ClientTable byId(clients);
    const ServiceUserModel standBy = unknownClient();
    FactsCache facts(judge);

    QList<SchedulerWarning> findings;
    for (const auto& [slotId, holder] : assignments) {
        if (!holder) continue;
        const rota::SlotParts parts = rota::splitSlot(slotId, judge.shifts().known());
        if (!parts.isSlot) continue;
        // A client id missing from clients falls back to the all-"?" client, so validation is
        // always given a client.
        const ServiceUserModel* client = byId.find(parts.clientId, &standBy);
        const ValidationResult result =
            judge.validate(facts.of(*holder), index.entriesOf(holder->id), judge.slotView(slotId, parts, client));
        // Only failing verdicts become warnings, carrying the holder's name, the message and the
        // slot.
        if (!result.isValid) findings.append(SchedulerWarning{holder->name, result.message, slotId});
    }
    // At most one hour message per staff member, and the first match wins. With min 20, max 40 and
    // contract 30, 45 hours gives only P5, and 35 hours gives "P6: Above Contract (35.0 > 30.0)".
    for (const auto& s : staff) {
        const double h = index.entriesOf(s.id).hours();
        QString message;
        if (h < s.minHours)
            message = QStringLiteral("P4: Under Min Hours (%1 < %2)").arg(rota::oneDecimal(h), rota::shortestReal(s.minHours));
        else if (h > s.maxHours)
            message = QStringLiteral("P5: Over Max Hours (%1 > %2)").arg(rota::oneDecimal(h), rota::shortestReal(s.maxHours));
        else if (h > s.contractHours)
            message = QStringLiteral("P6: Above Contract (%1 > %2)")
                          .arg(rota::oneDecimal(h), rota::shortestReal(s.contractHours));
        // Hour warnings belong to no slot, so their slot id is empty.
        if (!message.isEmpty()) findings.append(SchedulerWarning{s.name, message, QString()});
    }
    return findings;
}

// Gives one verdict per held key; keys with no holder are left out and non-slot keys are reported
// clean. Unlike computeConflicts, a client id not in clients is passed on as a null client.
QList<std::pair<QString, ValidationResult>> RotaRulesEngine::validateOccupiedSlots(
    const QList<ServiceUserModel>& clients, const AssignmentMap& assignments, const QList<ShiftPattern>& patterns,
    const QDate& weekStart, const ValidationInputs& inputs) {
    const PlacementJudge judge(patterns, weekStart, inputs.allTraining, inputs.complianceRecords,
                               inputs.priorityConfigs, inputs.teamLeaders);
    const StaffIndex index(assignments, judge.shifts());
    const ClientTable byId(clients);
    FactsCache facts(judge);

    QList<std::pair<QString, ValidationResult>> verdicts;
    for (const auto& [slotId, holder] : assignments) {
        if (!holder) continue;
        const rota::SlotParts parts = rota::splitSlot(slotId, judge.shifts().known());
        if (!parts.isSlot) {
            verdicts.append({slotId, ValidationResult::clean()});
            continue;
        }
        const ServiceUserModel* client = byId.find(parts.clientId);
        verdicts.append({slotId, judge.validate(facts.of(*holder), index.entriesOf(holder->id),
                                                judge.slotView(slotId, parts, client))});
    }
    return verdicts;
}

// Builds one row per staff member, in staff order, holding the verdict, the current hours and a
// score that adds the slot's hours to those hours. A non-slot id gives clean verdicts and adds no
// hours. The date is the slot's day read as a date, else weekStart, since weekday names are not
// mapped here.
QList<CandidateRow> RotaRulesEngine::candidatesForSlot(const QString& slotId, const ServiceUserModel* client,
                                                       const QList<EmployeeModel>& staff,
                                                       const AssignmentMap& assignments,
                                                       const QList<ShiftPattern>& patterns, const QDate& weekStart,
                                                       const ValidationInputs& inputs) {
    const PlacementJudge judge(patterns, weekStart, inputs.allTraining, inputs.complianceRecords,
                               inputs.priorityConfigs, inputs.teamLeaders);
    const StaffIndex index(assignments, judge.shifts());
    const rota::SlotParts parts = rota::splitSlot(slotId, judge.shifts().known());
    const ServiceUserModel standBy = AutoScheduler::standByClient();
    // Scoring falls back to the standBy client, but slotView still receives the raw pointer, which
    // may be null.
    const ServiceUserModel& scored = client ? *client : standBy;
    const QDate date = parts.isSlot ? rota::readDay(parts.day).value_or(weekStart) : weekStart;
    const ScoreView scoreView = judge.scoreView(scored, parts.patternId, date);
    const double slotHours = parts.isSlot ? judge.shifts().hours(parts.patternId) : 0;
    std::optional<SlotView> slotView;
    if (parts.isSlot) slotView = judge.slotView(slotId, parts, client);

    QList<CandidateRow> rows;
    // Each row points into staff, so the rows are only usable while that list lives unchanged.
    rows.reserve(staff.size());
    for (const auto& s : staff) {
        const StaffFacts f = judge.facts(s);
        const auto& own = index.entriesOf(s.id);
        CandidateRow row;
        row.staff = &s;
        row.verdict = slotView ? judge.validate(f, own, *slotView) : ValidationResult::clean();
        row.hours = own.hours();
        row.score = judge.score(f, scoreView, row.hours + slotHours);
        rows.append(row);
    }
    return rows;
}
