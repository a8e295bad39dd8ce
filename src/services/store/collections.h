#pragma once
// The collections the program keeps: the one list that the data service
// names its collections from and that the store checks every write against,
// so a mistyped name or a foreign backup cannot store data no screen shows.
#include <QString>
#include <QStringList>

namespace Collections {
inline const QString employees = QStringLiteral("employees");
inline const QString serviceUsers = QStringLiteral("service_users");
inline const QString shiftPatterns = QStringLiteral("shift_patterns");
inline const QString locations = QStringLiteral("locations");
inline const QString trainings = QStringLiteral("trainings");
inline const QString complianceRecords = QStringLiteral("compliance_records");
inline const QString timeOffRequests = QStringLiteral("time_off_requests");
inline const QString teamLeaderAssignments = QStringLiteral("team_leader_assignments");
inline const QString settings = QStringLiteral("settings");
inline const QString priorityConfigs = QStringLiteral("priority_configs");
inline const QString rotaDraftDays = QStringLiteral("rota_draft_days");
inline const QString rotaDays = QStringLiteral("rota_days");

// Every collection above, in that order.
const QStringList& all();
bool isKnown(const QString& name);
// Throws AppError naming the collection and listing the known ones when
// name is not one of them.
void requireKnown(const QString& name);

}  // namespace Collections
