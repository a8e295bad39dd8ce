#pragma once
// The automatic scheduler's second mode, "Cover every client". "Fill in order"
// fills client after client, so when staff are short the clients last in the
// list go whole days without a visit. This mode starts from that proposal and
// moves this run's placements, aiming, in this order, at:
//   1. the fewest days on which a client who needs visits gets none;
//   2. the most slots filled;
//   3. important-date slots filled;
//   4. the highest total score under the manager's priorities;
//   5. hours spread evenly (ties go to whoever has fewer hours).
// Existing assignments never move, no move fills fewer slots than it empties,
// and every placement is judged again against the whole proposal before it is
// given out. The search is bounded by a count of judgements, not by time, so the
// same inputs always give the same proposal.
#include "services/engine/auto_scheduler.h"

class CoverageScheduler {
public:
    static ScheduleResult generateSchedule(const QStringList& slotIds, const QList<ServiceUserModel>& clients,
                                           const QList<ComplianceRecordModel>& complianceRecords,
                                           const AssignmentMap& currentAssignments,
                                           const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns,
                                           const QList<EmployeeModel>& staff,
                                           const QList<TeamLeaderAssignment>& teamLeaders,
                                           const QList<TrainingModel>& training, const QDate& weekStart);
    // The same run, followed and stoppable (the steps of "Fill in order" first,
    // then one per slot the search looks at): nothing when keepGoing said stop.
    static std::optional<ScheduleResult> generateSchedule(
        const QStringList& slotIds, const QList<ServiceUserModel>& clients,
        const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
        const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
        const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart,
        const ScheduleProgress& progress);
};
