/*
 * Holds the program's twelve collection names in one list, built once on first use, and checks
 * names against it. requireKnown's error lists every name, so the message shows what was expected.
 */
#include "services/store/collections.h"

#include "models/app_error.h"

namespace Collections {

const QStringList& all() {
    static const QStringList names{employees, serviceUsers,      shiftPatterns,   locations,
                                   trainings, complianceRecords, timeOffRequests, teamLeaderAssignments,
                                   settings,  priorityConfigs,   rotaDraftDays,   rotaDays};
    return names;
}

bool isKnown(const QString& name) { return all().contains(name); }

void requireKnown(const QString& name) {
    if (isKnown(name)) return;
    throw AppError(QStringLiteral("\"%1\" is not one of Cobalune's collections (%2).")
                       .arg(name, all().join(QStringLiteral(", "))));
}

}  // namespace Collections
