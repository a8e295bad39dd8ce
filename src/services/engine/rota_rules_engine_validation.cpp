// Validation of one placement, role terms and team leader matching.
#include "services/engine/placement_judge.h"

// Any value outside the three named ones gives an empty string.
QString validationSeverityName(ValidationSeverity severity) {
    switch (severity) {
    case ValidationSeverity::ok: return QStringLiteral("ok");
    case ValidationSeverity::warning: return QStringLiteral("warning");
    case ValidationSeverity::block: return QStringLiteral("block");
    }
    return {};
}

// Non-slot ids pass as clean before any judge is built. The staff member's own entries come from
// every key they hold that indexSlot accepts, so the checked slot counts too when they already
// hold it.
ValidationResult RotaRulesEngine::validateAssignment(const EmployeeModel& staff, const AssignmentMap& assignments,
                                                     const QList<ShiftPattern>& patterns,
                                                     const ServiceUserModel* client, const QString& slotId,
                                                     const QDate& weekStart, const ValidationInputs& inputs) {
    const rota::SlotParts parts = rota::splitSlot(slotId, rota::KnownPatterns(patterns));
    if (!parts.isSlot) return ValidationResult::clean();
    const PlacementJudge judge(patterns, weekStart, inputs.allTraining, inputs.complianceRecords,
                               inputs.priorityConfigs, inputs.teamLeaders);
    OwnEntries own;
    for (const auto& [key, holder] : assignments) {
        if (!holder || holder->id != staff.id) continue;
        if (auto slot = indexSlot(key, judge.shifts())) own.add(std::move(*slot));
    }
    return judge.validate(judge.facts(staff), own, judge.slotView(slotId, parts, client));
}

// Matching is by case-insensitive substring with the longest phrase first, and each found term is
// blanked so "Senior Carer" is not also counted as "carer". "Nurse or senior carer" gives ["senior
// carer", "nurse"]; results follow the term order, not the order in the text.
QStringList RotaRulesEngine::rolesMentionedIn(const QString& requirement) {
    static const QStringList terms = {QStringLiteral("senior carer"), QStringLiteral("nurse"), QStringLiteral("carer")};
    QString text = requirement.toLower();
    QStringList roles;
    for (const auto& term : terms) {
        if (!text.contains(term)) continue;
        roles.append(term);
        text.replace(term, QStringLiteral(" "));
    }
    return roles;
}

// An empty shiftId covers every shift of that day; otherwise the pattern id must match, ignoring
// case. Only the date part of assignmentDate counts.
bool RotaRulesEngine::_tlMatchesSlot(const TeamLeaderAssignment& assignment, const QString& clientId,
                                     const QDate& date, const QString& patternId) {
    return assignment.service_user_id == clientId && assignment.assignmentDate.date() == date &&
           (assignment.shiftId.isEmpty() || assignment.shiftId.compare(patternId, Qt::CaseInsensitive) == 0);
}

bool RotaRulesEngine::isTeamLeaderFor(const EmployeeModel& staff, const ServiceUserModel& client, const QDate& date,
                                      const QString& patternId, const QList<TeamLeaderAssignment>& teamLeaders) {
    // The client's own team leader is checked first, and an empty id there never matches.
    if (client.team_leader_id && !client.team_leader_id->isEmpty() && *client.team_leader_id == staff.id) return true;
    for (const auto& tl : teamLeaders)
        if (tl.employeeId == staff.id && _tlMatchesSlot(tl, client.id, date, patternId)) return true;
    return false;
}

// Each part is the label followed by signed points. Zero shows as "+0" and negatives keep their
// minus, for example "A +10 · B -5".
QString CandidateScore::summary() const {
    if (components.isEmpty()) return QStringLiteral("No scoring factors applied");
    QStringList parts;
    for (const auto& c : components)
        parts.append(c.label + QLatin1Char(' ') + (c.points >= 0 ? QStringLiteral("+") : QString()) +
                     QString::number(c.points));
    return parts.join(QString::fromUtf8(" \u00b7 "));
}

CandidateScore RotaRulesEngine::calculateCandidateScoreDetailed(const QList<TrainingModel>& training,
                                                                const EmployeeModel& staff,
                                                                const ServiceUserModel& client,
                                                                const QList<PriorityConfig>& settings,
                                                                const QString& patternId, const QDate& date,
                                                                double projectedHours,
                                                                const QList<TeamLeaderAssignment>& teamLeaders) {
    // No patterns or compliance records are given, and the date also serves as the week start.
    const PlacementJudge judge({}, date, training, {}, settings, teamLeaders);
    return judge.score(judge.facts(staff), judge.scoreView(client, patternId, date), projectedHours);
}
