#pragma once
// Slot generation and the automatic scheduler: fills the empty slots of the
// shown days under the blocking rules, ranks candidates with the scoring
// rules, and rescues unfillable slots by moving staff it placed itself.
#include "services/engine/rota_rules_engine.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct ScheduleResult {
    // This run's placements only, in the order they were first made.
    std::vector<std::pair<QString, EmployeeModel>> assignments;
    // One per slot left empty.
    QList<SchedulerWarning> warnings;
    // Slot -> summary of the winning score, in the order they were first given.
    std::vector<std::pair<QString, QString>> reasons;
};

// How a caller follows a long run and stops it. The run counts its steps (each
// slot of the main pass, then each unfilled slot it tries to rescue) and asks
// keepGoing with the steps done and the steps known so far (the rescues are
// known once the main pass is over); the answer false ends the run with no
// result. keepGoing is also asked while one rescue tries many people, with the
// same figures. It is called on the thread that runs the scheduler.
struct ScheduleProgress {
    std::function<bool(qsizetype done, qsizetype total)> keepGoing;
};

class AutoScheduler {
public:
    // Grouped by client, then day, then pattern, then position.
    static QStringList buildAllSlotIds(const QList<ServiceUserModel>& clients, const QList<ShiftPattern>& patterns,
                                       const QList<QDate>& days);
    // Length of the slot's shift; 0 for a text with fewer than three parts,
    // 7 (09:00-16:00) for an unknown pattern or one whose times cannot be read.
    static double calculateSlotHours(const QString& slotId, const QList<ShiftPattern>& patterns);

    static ScheduleResult generateSchedule(const QStringList& slotIds, const QList<ServiceUserModel>& clients,
                                           const QList<ComplianceRecordModel>& complianceRecords,
                                           const AssignmentMap& currentAssignments,
                                           const QList<PriorityConfig>& settings,
                                           const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
                                           const QList<TeamLeaderAssignment>& teamLeaders,
                                           const QList<TrainingModel>& training, const QDate& weekStart);
    // The same run, followed and stoppable: nothing when keepGoing said stop.
    static std::optional<ScheduleResult> generateSchedule(
        const QStringList& slotIds, const QList<ServiceUserModel>& clients,
        const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
        const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
        const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart,
        const ScheduleProgress& progress);

    // Whether the day (a text shorter than ten characters read as a weekday name)
    // lies within one of the client's important dates; none for an unknown client.
    static bool importantOn(const ServiceUserModel* client, const QString& day, const QDate& weekStart);
    // The warning for a slot left empty.
    static SchedulerWarning unfilledWarning(const ServiceUserModel& client, const QString& slotId);

    // True when the slot's day lies within one of its client's important dates.
    static bool _isSlotImportant(const QString& slotId, const QList<ServiceUserModel>& clients,
                                 const QDate& weekStart);

    // Stands in for a slot's client that no longer exists.
    static ServiceUserModel standByClient();
};
