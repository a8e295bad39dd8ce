/*
 * A slot id splits on '_' into client id, day and pattern id, for example "c1_2024-05-06_am".
 * validateAssignment yields either the first blocking reason or the collected warnings.
 * computeConflicts runs it on every held slot and then checks each staff member's weekly hours.
 * generateSchedule's evaluate calls validateAssignment and then calculateCandidateScoreDetailed,
 * and it tracks each staff member's projected hours in one running table that is shared by the
 * greedy fill and the swap pass.
 */
#pragma once
// A deliberately literal implementation of validation, conflicts, scoring and
// the scheduler: every check walks the whole assignment map, rule settings are
// rebuilt at every call, and the scheduler copies the combined rota for every
// slot and every tried swap. The equivalence test holds the engine to it, and
// the benchmark measures the engine against it.
#include "services/engine/auto_scheduler.h"
#include "services/engine/compliance_status.h"

#include <QSet>
#include <cmath>

namespace reference {

// Linear search: the first pattern with a matching id wins, and nullptr is returned when none
// matches.
inline const ShiftPattern* firstPattern(const QList<ShiftPattern>& patterns, const QString& id) {
    for (const auto& p : patterns)
        if (p.id == id) return &p;
    return nullptr;
}

// Dates only, inclusive at both ends; without endDate the span is just the start day.
inline bool spanCovers(const QDateTime& date, const OptionalDate& endDate, const QDate& day) {
    return date.date() <= day && day <= (endDate ? *endDate : date).date();
}

inline ValidationResult block(const QString& message) { return {false, message, ValidationSeverity::block}; }

inline ValidationResult validateAssignment(const EmployeeModel& staff, const AssignmentMap& assignments,
                                           const QList<ShiftPattern>& patterns, const ServiceUserModel* client,
                                           const QString& slotId, const QDate& weekStart,
                                           const ValidationInputs& in = {}) {
    // Ids with fewer than three parts are reported clean without any check.
    const QStringList parts = slotId.split(QLatin1Char('_'));
    if (parts.size() < 3) return ValidationResult::clean();
    const QDate D = rota::slotDate(parts[1], weekStart);
    const QString P = parts[2];
    const RulePriorities R = RulePriorities::fromConfigs(in.priorityConfigs);

    // Checks run in a fixed order, and the first block returns. Its message therefore names the
    // earliest failing rule: contract, compliance, training, holiday, availability, role,
    // busy/overlap, rest, then consecutive days.
    if (R.isEnabled("contract_compliance")) {
        if (staff.contractStatus.toLower() == "expired") return block("P1 Block: Contract Expired");
        // Only days strictly after the end date are blocked; the end date itself can still be
        // worked.
        if (staff.serviceEndDate && D > staff.serviceEndDate->date())
            return block("P1 Block: Service ended before this date");
    }
    if (R.isEnabled("compliance_check"))
        for (const auto& r : in.complianceRecords)
            if (r.employeeId == staff.id && ComplianceStatus::computeStatus(D, r) == ComplianceStatusLevel::expired)
                return block(QString("P1 Block: Expired compliance record (%1)").arg(r.name));
    if (R.isEnabled("training"))
        for (const auto& t : in.allTraining)
            if (t.assignedStaffIds.contains(staff.id) && spanCovers(t.date, t.endDate, D))
                return block(QString("P1 Block: Employee on Training (%1)").arg(t.name));
    if (R.isEnabled("holiday"))
        for (const auto& h : staff.holidays)
            if (h.date() == D) return block("P2 Block: On Holiday");
    if (R.isEnabled("availability")) {
        const QString month = D.toString("yyyy-MM");
        // A month with no availability entry counts as fully available.
        if (staff.availability.contains(month)) {
            const auto& m = staff.availability[month];
            const QString dayKey = parts[1] + "_" + P;
            const QString weekdayKey = rota::weekdayName(D) + "_" + P;
            // A day entry overrides the weekday entry. If "2024-05-06_am" is true, a false
            // "Monday_am" is ignored.
            if (m.contains(dayKey)) {
                if (!m[dayKey]) return block(QString("P2 Block: Unavailable on this date (%1)").arg(P));
            } else if (m.contains(weekdayKey) && !m[weekdayKey]) {
                return block(QString("P2 Block: Unavailable (%1)").arg(weekdayKey));
            }
        }
    }
    if (R.isEnabled("role_requirement") && client)
        for (const auto& d : client->importantDates) {
            if (!spanCovers(d.date, d.endDate, D)) continue;
            const QStringList roles = RotaRulesEngine::rolesMentionedIn(d.requirement);
            // An important date that mentions no role restricts nobody. Roles are compared trimmed
            // and in lower case.
            if (!roles.isEmpty() && !roles.contains(staff.role.trimmed().toLower()))
                return block(QString("P2 Block: %1 requires %2").arg(d.type, d.requirement));
        }

    // With an unknown pattern, only the busy check below runs; overlap and rest checks need both
    // windows.
    const ShiftPattern* target = firstPattern(patterns, P);
    for (const auto& [key, holder] : assignments) {
        if (!holder || holder->id != staff.id || key == slotId) continue;
        const QStringList other = key.split('_');
        if (other.size() < 3) continue;
        // The same day text and the same pattern id count as busy even if the pattern is unknown.
        if (other[1] == parts[1] && other[2] == P) return block("Conflict: Busy on another shift");
        if (!target) continue;
        const auto day = rota::readDay(other[1]);
        // Only shifts on the same day or an adjacent day are compared.
        if (!day || std::abs(D.daysTo(*day)) > 1) continue;
        const ShiftPattern* op = firstPattern(patterns, other[2]);
        if (!op) continue;
        // Both windows are measured from D, so their minutes are comparable. A shift ending
        // exactly when the other starts does not overlap.
        const auto w1 = RotaRulesEngine::_windowMinutes(D, D, *target);
        const auto w2 = RotaRulesEngine::_windowMinutes(D, *day, *op);
        if (!w1 || !w2) continue;
        if (w1->start < w2->end && w2->start < w1->end)
            return block(QString("Conflict: Overlaps with %1 shift").arg(op->name));
    }
    if (R.isEnabled("rest_period") && target) {
        const qint64 minRest = R.minRestHours();
        for (const auto& [key, holder] : assignments) {
            if (!holder || holder->id != staff.id || key == slotId) continue;
            const QStringList other = key.split('_');
            if (other.size() < 3) continue;
            const auto day = rota::readDay(other[1]);
            // Same-day pairs are left to the overlap check above; only adjacent days count for
            // rest.
            if (!day || *day == D || std::abs(D.daysTo(*day)) > 1) continue;
            const ShiftPattern* op = firstPattern(patterns, other[2]);
            if (!op) continue;
            const auto w1 = RotaRulesEngine::_windowMinutes(D, D, *target);
            const auto w2 = RotaRulesEngine::_windowMinutes(D, *day, *op);
            if (!w1 || !w2) continue;
            // Overlapping windows give a negative gap and are skipped. With a 22:00 finish, a
            // 07:00 start the next day and a minimum of 11h, the gap is 540 minutes, which blocks.
            const double gap = w1->start >= w2->end ? w1->start - w2->end : w2->start - w1->end;
            if (gap >= 0 && gap < double(minRest) * 60)
                return block(QString("Rest Block: Only %1h rest around %2 shift (min %3h)")
                                 .arg(rota::oneDecimal(gap / 60), op->name)
                                 .arg(minRest));
        }
    }
    if (R.isEnabled("rest_period")) {
        const qint64 maxDays = R.maxConsecutiveDays();
        // The run of worked days is counted through D in both directions. If the staff member
        // holds Monday to Friday and D is Saturday, the count is 6, which blocks when the maximum
        // is 5.
        QSet<QDate> worked{D};
        for (const auto& [key, holder] : assignments) {
            if (!holder || holder->id != staff.id) continue;
            const QStringList other = key.split('_');
            if (other.size() < 3) continue;
            if (const auto day = rota::readDay(other[1])) worked.insert(*day);
        }
        qint64 count = 1;
        for (QDate d = D.addDays(-1); worked.contains(d); d = d.addDays(-1)) ++count;
        for (QDate d = D.addDays(1); worked.contains(d); d = d.addDays(1)) ++count;
        if (count > maxDays)
            return block(QString("Rest Block: %1 consecutive working days (max %2)").arg(count).arg(maxDays));
    }

    // Warnings need a client. Several warnings are joined with ". ", and the result is still
    // marked not valid, but with warning severity.
    if (!client) return ValidationResult::clean();
    QStringList warnings;
    if (!staff.assignedGroups.contains(client->group)) warnings << "P3 Warning: Group mismatch";
    bool someoneLeads = false;
    for (const auto& tl : in.teamLeaders)
        if (RotaRulesEngine::_tlMatchesSlot(tl, client->id, D, P)) someoneLeads = true;
    // The leader warning appears only when someone is set as leader for this slot and it is not
    // this staff member.
    if (!RotaRulesEngine::isTeamLeaderFor(staff, *client, D, P, in.teamLeaders) && someoneLeads)
        warnings << "P3 Warning: Not the assigned Team Leader";
    if (warnings.isEmpty()) return ValidationResult::clean();
    return {false, warnings.join(". "), ValidationSeverity::warning};
}

inline double calculateWeeklyHours(const QString& staffId, const AssignmentMap& assignments,
                                   const QList<ShiftPattern>& patterns) {
    double total = 0;
    // Keys with fewer than three parts add no hours.
    for (const auto& [key, holder] : assignments)
        if (holder && holder->id == staffId && key.split('_').size() >= 3)
            total += AutoScheduler::calculateSlotHours(key, patterns);
    return total;
}

inline QList<SchedulerWarning> computeConflicts(const QList<ServiceUserModel>& clients,
                                                const AssignmentMap& assignments, const QList<ShiftPattern>& patterns,
                                                const QList<EmployeeModel>& staff, const QDate& weekStart) {
    // Slots whose client is not listed are validated against this "?" placeholder, so any check
    // that needs a client still has one.
    ServiceUserModel unknown;
    unknown.id = unknown.name = unknown.initials = unknown.address = unknown.location = unknown.group = "?";
    QList<SchedulerWarning> out;
    for (const auto& [key, holder] : assignments) {
        if (!holder) continue;
        const ServiceUserModel* client = &unknown;
        for (const auto& c : clients)
            if (c.id == key.split('_').first()) {
                client = &c;
                break;
            }
        // This call uses the default ValidationInputs, so no compliance records, training or team
        // leaders are consulted.
        const ValidationResult r = validateAssignment(*holder, assignments, patterns, client, key, weekStart);
        // Both blocks and warnings are reported, since either leaves isValid false.
        if (!r.isValid) out.append({holder->name, r.message, key});
    }
    for (const auto& s : staff) {
        const double h = calculateWeeklyHours(s.id, assignments, patterns);
        // Only the first matching hours finding is reported: under min, else over max, else over
        // contract.
        if (h < s.minHours)
            out.append({s.name, QString("P4: Under Min Hours (%1 < %2)").arg(rota::oneDecimal(h), rota::shortestReal(s.minHours)), ""});
        else if (h > s.maxHours)
            out.append({s.name, QString("P5: Over Max Hours (%1 > %2)").arg(rota::oneDecimal(h), rota::shortestReal(s.maxHours)), ""});
        else if (h > s.contractHours)
            out.append({s.name, QString("P6: Above Contract (%1 > %2)").arg(rota::oneDecimal(h), rota::shortestReal(s.contractHours)), ""});
    }
    return out;
}

inline CandidateScore calculateCandidateScoreDetailed(const QList<TrainingModel>& training, const EmployeeModel& c,
                                                      const ServiceUserModel& client,
                                                      const QList<PriorityConfig>& settings, const QString& patternId,
                                                      const QDate& D, double projected,
                                                      const QList<TeamLeaderAssignment>& teamLeaders) {
    const RulePriorities R = RulePriorities::fromConfigs(settings);
    CandidateScore s;
    const auto add = [&](const QString& label, qint64 points) {
        s.components.append({label, points});
        s.total += points;
    };
    if (R.isEnabled("contract_compliance") && c.contractStatus.toLower() == "expired") add("Contract expired", -10000);
    if (R.isEnabled("contract_compliance") && c.serviceEndDate && D > c.serviceEndDate->date()) add("Service ended", -10000);
    // Each covering training adds its own -10000, while holidays stop after the first match on
    // that day.
    if (R.isEnabled("training"))
        for (const auto& t : training)
            if (t.assignedStaffIds.contains(c.id) && spanCovers(t.date, t.endDate, D))
                add(QString("On training (%1)").arg(t.name), -10000);
    if (R.isEnabled("holiday"))
        for (const auto& h : c.holidays)
            if (h.date() == D) {
                add("On holiday", -5000);
                break;
            }
    if (R.isEnabled("availability")) {
        const QString month = D.toString("yyyy-MM");
        if (c.availability.contains(month)) {
            const auto& m = c.availability[month];
            const QString dayKey = D.toString("yyyy-MM-dd") + "_" + patternId;
            // With neither key present, availability defaults to true.
            const bool available =
                m.contains(dayKey) ? m[dayKey] : m.value(rota::weekdayName(D) + "_" + patternId, true);
            if (!available) add("Marked unavailable", -5000);
        }
    }
    // Only the first important date covering D is scored, because of the break. Its +500 goes to
    // every candidate alike.
    for (const auto& d : client.importantDates) {
        if (!spanCovers(d.date, d.endDate, D)) continue;
        add(QString("Important date (%1)").arg(d.type), 500);
        if (R.magnitude("preferred_staff") > 0 && d.assignedStaffIds.contains(c.id))
            add("Nominated for this date", R.magnitude("preferred_staff"));
        const QStringList roles = RotaRulesEngine::rolesMentionedIn(d.requirement);
        if (R.isEnabled("role_requirement") && !roles.isEmpty() && !roles.contains(c.role.trimmed().toLower()))
            add(QString("Role does not meet \"%1\"").arg(d.requirement), -10000);
        break;
    }
    if (R.magnitude("team_leader") > 0 && RotaRulesEngine::isTeamLeaderFor(c, client, D, patternId, teamLeaders))
        add("Team Leader for this slot", R.magnitude("team_leader"));
    if (R.magnitude("group_match") > 0 && c.assignedGroups.contains(client.group))
        add(QString("Group match (%1)").arg(client.group), R.magnitude("group_match"));
    if (R.magnitude("continuity") > 0 && client.assignedStaffIds.contains(c.id))
        add("Regular carer for this client", R.magnitude("continuity"));
    if (R.magnitude("location_match") > 0 &&
        c.placeOfService.trimmed().toLower() == client.location.trimmed().toLower())
        add(QString("Location match (%1)").arg(client.location), R.magnitude("location_match"));
    // projected already includes the slot being scored, since callers add its hours.
    if (R.magnitude("min_hours") > 0 && projected < c.minHours) add("Under minimum hours", R.magnitude("min_hours"));
    if (R.magnitude("max_hours") > 0 && projected > c.maxHours)
        add(QString("Over max hours (%1 > %2)").arg(rota::oneDecimal(projected), rota::shortestReal(c.maxHours)),
            -R.magnitude("max_hours"));
    if (R.magnitude("contract_target") > 0 && projected > c.contractHours)
        add("Above contracted hours", -R.magnitude("contract_target"));
    // Integer division: a magnitude of 5 gives +2 when within contract.
    if (R.magnitude("contract_target") > 0 && projected <= c.contractHours)
        add("Within contracted hours", R.magnitude("contract_target") / 2);
    return s;
}

inline ScheduleResult generateSchedule(const QStringList& slotIds, const QList<ServiceUserModel>& clients,
                                       const QList<ComplianceRecordModel>& compliance, const AssignmentMap& current,
                                       const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns,
                                       const QList<EmployeeModel>& staff, const QList<TeamLeaderAssignment>& leaders,
                                       const QList<TrainingModel>& training, const QDate& weekStart) {
    const ServiceUserModel standBy = AutoScheduler::standByClient();
    // Slots whose client is not listed are scored against the stand-by client.
    const auto clientOf = [&](const QString& slot) -> const ServiceUserModel& {
        for (const auto& c : clients)
            if (c.id == slot.split('_').first()) return c;
        return standBy;
    };
    const auto dateOf = [&](const QString& slot) { return rota::slotDate(slot.split('_')[1], weekStart); };
    const auto hoursOf = [&](const QString& slot) { return AutoScheduler::calculateSlotHours(slot, patterns); };
    const ValidationInputs inputs{training, compliance, settings, leaders};
    const auto evaluate = [&](const EmployeeModel& c, const QString& s, const AssignmentMap& m,
                              double projected) -> std::optional<CandidateScore> {
        const ServiceUserModel& client = clientOf(s);
        if (validateAssignment(c, m, patterns, &client, s, weekStart, inputs).severity == ValidationSeverity::block)
            return std::nullopt;
        return calculateCandidateScoreDetailed(training, c, client, settings, s.split('_')[2], dateOf(s), projected,
                                               leaders);
    };

    QHash<QString, double> running;
    // running starts at zero for each staff member and adds the hours already held in current. Its
    // totals are updated as slots are proposed or swapped.
    for (const auto& s : staff) running[s.id] = 0;
    for (const auto& [key, holder] : current)
        if (holder) running[holder->id] += hoursOf(key);

    AssignmentMap proposals;
    std::vector<std::pair<QString, QString>> reasons;
    // Each slot keeps one reason. A later reason replaces the text but keeps the slot's first
    // position.
    const auto setReason = [&](const QString& slot, const QString& reason) {
        for (auto& r : reasons)
            if (r.first == slot) {
                r.second = reason;
                return;
            }
        reasons.emplace_back(slot, reason);
    };
    QList<SchedulerWarning> warnings;
    const auto combined = [&] {
        AssignmentMap m = current;
        for (const auto& [key, holder] : proposals) m.set(key, holder);
        return m;
    };
    struct Best {
        const EmployeeModel* staff = nullptr;
        CandidateScore score;
    };
    // A candidate must score strictly above floor. A tie needs an earlier best, so a score equal
    // to floor is never picked. Among equal scores, fewer running hours wins, and list order
    // settles what remains.
    const auto choose = [&](const QString& s, const AssignmentMap& m, double extra, qint64 floor,
                            const QString& excluded) {
        Best best;
        qint64 bestTotal = floor;
        for (const auto& c : staff) {
            if (!excluded.isNull() && c.id == excluded) continue;
            const auto score = evaluate(c, s, m, running.value(c.id) + extra);
            if (!score) continue;
            if (score->total > bestTotal ||
                (score->total == bestTotal && best.staff && running.value(c.id) < running.value(best.staff->id))) {
                best = {&c, *score};
                bestTotal = score->total;
            }
        }
        return best;
    };

    QStringList important, ordinary;
    // Duplicates and malformed ids are dropped. Important slots are filled before ordinary ones.
    for (const auto& s : slotIds) {
        if (s.split('_').size() < 3 || important.contains(s) || ordinary.contains(s)) continue;
        (AutoScheduler::_isSlotImportant(s, clients, weekStart) ? important : ordinary).append(s);
    }
    for (const auto& s : important + ordinary) {
        if (current.staffAt(s) || proposals.contains(s)) continue;
        const AssignmentMap m = combined();
        // Adding the slot's own hours makes projected hours include this shift.
        const Best best = choose(s, m, hoursOf(s), -99999, QString());
        // -1000 separates hard penalties from soft ones. A candidate on holiday (-5000) or marked
        // unavailable is left out even when nobody else fits.
        if (!best.staff || best.score.total <= -1000) {
            warnings.append({clientOf(s).name,
                             QString::fromUtf8("No suitable candidate found for slot %1 \u2014 left unassigned").arg(s), s});
            continue;
        }
        proposals.set(s, *best.staff);
        setReason(s, best.score.summary());
        running[best.staff->id] += hoursOf(s);
    }

    // Iterating over a copy lets warnings shrink as slots are filled; each unfilled slot gets one
    // swap attempt.
    const QList<SchedulerWarning> pending = warnings;
    for (const auto& w : pending) {
        const QString u = w.slotId;
        if (u.isEmpty()) continue;
        const double L = hoursOf(u);
        bool swapped = false;
        for (const auto& c : staff) {
            QStringList mine;
            for (const auto& [key, holder] : proposals)
                if (holder && holder->id == c.id) mine.append(key);
            // Only proposed slots can be given up; assignments in current are never moved.
            for (const auto& k : mine) {
                const double H = hoursOf(k);
                AssignmentMap m = combined();
                m.remove(k);
                // c's projected hours drop by the freed slot's H and gain the unfilled slot's L.
                const auto cScore = evaluate(c, u, m, running.value(c.id) - H + L);
                if (!cScore || cScore->total <= -1000) continue;
                AssignmentMap moved = m;
                moved.set(u, c);
                // The replacement for k may be anyone but c, and is judged with u already given to
                // c.
                const Best r = choose(k, moved, H, -1000, c.id);
                if (!r.staff) continue;
                proposals.set(u, c);
                proposals.set(k, *r.staff);
                running[c.id] = running.value(c.id) - H + L;
                running[r.staff->id] += H;
                setReason(u, cScore->summary() + QString::fromUtf8(" \u00b7 Swapped in to fill an otherwise unfillable slot"));
                setReason(k, r.score.summary());
                // Only the first warning for u is removed.
                for (qsizetype i = 0; i < warnings.size(); ++i)
                    if (warnings[i].slotId == u) {
                        warnings.removeAt(i);
                        break;
                    }
                swapped = true;
                break;
            }
            if (swapped) break;
        }
    }

    ScheduleResult result;
    // Every proposal was set from a chosen staff member, so holder is never null here.
    for (const auto& [key, holder] : proposals) result.assignments.emplace_back(key, *holder);
    result.warnings = warnings;
    result.reasons = reasons;
    return result;
}

}  // namespace reference
