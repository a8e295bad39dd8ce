/*
 * Keeps the rota's auto-fill mode in the application settings and runs the matching scheduler.
 * Only the stored value "cover" reads back as coverEveryClient; a missing value or any other value
 * gives fillInOrder. generateSchedule passes all its arguments unchanged to CoverageScheduler or
 * AutoScheduler, chosen by mode.
 */
#include "ui/screens/rota/auto_fill_mode.h"

#include "services/engine/coverage_scheduler.h"

#include <QSettings>

namespace {
const QString modeKey = QStringLiteral("autofill_mode");
const QString coverValue = QStringLiteral("cover");
}  // namespace

AutoFillMode loadAutoFillMode() {
    return QSettings().value(modeKey).toString() == coverValue ? AutoFillMode::coverEveryClient
                                                               : AutoFillMode::fillInOrder;
}

// sync writes the choice to storage at once instead of waiting for a later flush.
void storeAutoFillMode(AutoFillMode mode) {
    QSettings settings;
    settings.setValue(modeKey, mode == AutoFillMode::coverEveryClient ? coverValue : QStringLiteral("order"));
    settings.sync();
}

QString autoFillModeLabel(AutoFillMode mode) {
    return mode == AutoFillMode::coverEveryClient ? QStringLiteral("Cover every client")
                                                  : QStringLiteral("Fill in order");
}

std::optional<ScheduleResult> generateSchedule(
    AutoFillMode mode, const QStringList& slotIds, const QList<ServiceUserModel>& clients,
    const QList<ComplianceRecordModel>& complianceRecords, const AssignmentMap& currentAssignments,
    const QList<PriorityConfig>& settings, const QList<ShiftPattern>& patterns, const QList<EmployeeModel>& staff,
    const QList<TeamLeaderAssignment>& teamLeaders, const QList<TrainingModel>& training, const QDate& weekStart,
    const ScheduleProgress& progress) {
    // Only coverEveryClient goes to the coverage scheduler; every other mode uses AutoScheduler.
    if (mode == AutoFillMode::coverEveryClient)
        return CoverageScheduler::generateSchedule(slotIds, clients, complianceRecords, currentAssignments, settings,
                                                   patterns, staff, teamLeaders, training, weekStart, progress);
    return AutoScheduler::generateSchedule(slotIds, clients, complianceRecords, currentAssignments, settings, patterns,
                                           staff, teamLeaders, training, weekStart, progress);
}
