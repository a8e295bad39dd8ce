#pragma once
// Where the program keeps its files. The data folder is $COBALUNE_DATA_DIR when
// set, else the per-user application-support folder; it holds cobalune.db,
// backups/ and branding/.
#include <QString>

namespace AppPaths {
inline constexpr const char* organizationName = "Penderak";
inline constexpr const char* applicationName = "Cobalune";
inline constexpr const char* appVersion = "1.2.0";

// Sets the organisation and application names the platform folders derive from.
void setApplicationIdentity();
// The data folder, created (with parents) when missing. An override beats
// the environment, which beats the platform folder.
QString dataDirectory(const QString& overrideDir = {});
QString databasePath(const QString& dataDir);
QString backupsDirectory(const QString& dataDir);
QString brandingDirectory(const QString& dataDir);
// The documents folder, where workbook templates go.
QString documentsDirectory();
}  // namespace AppPaths
