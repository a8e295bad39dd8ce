#pragma once
// The two ways auto-fill fills a week: "Fill in order" (client after client,
// the default) and "Cover every client" (the fewest days on which a client
// goes without a visit). The manager picks one in the preview; the choice is
// kept between runs in the preferences store under "autofill_mode".
#include "services/engine/auto_scheduler.h"

#include <QString>

enum class AutoFillMode { fillInOrder, coverEveryClient };

AutoFillMode loadAutoFillMode();
void storeAutoFillMode(AutoFillMode mode);
QString autoFillModeLabel(AutoFillMode mode);

// The scheduler of the mode over the same inputs; nothing when keepGoing said stop.
std::optional<ScheduleResult> generateSchedule(
    AutoFillMode mode, const QStringList& slotIds, const QList<ServiceUserModel>& clients,
    const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
    const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
    const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart,
    const ScheduleProgress& progress);
