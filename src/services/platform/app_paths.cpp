/*
 * Resolves the program's folders. The data folder comes from an override, then the environment,
 * then the platform's per-user location. The database, backups and branding paths are built under
 * whichever folder the caller passes. The platform location depends on the application identity,
 * so dataDirectory sets that identity itself when no organisation name is set yet.
 */
#include "services/platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QString::fromLatin1(organizationName));
    QCoreApplication::setApplicationName(QString::fromLatin1(applicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(appVersion));
}

QString dataDirectory(const QString& overrideDir) {
    QString dir = overrideDir;
    if (dir.isEmpty()) dir = qEnvironmentVariable("COBALUNE_DATA_DIR");
    if (dir.isEmpty()) {
        // Platform folders are derived from the application identity; set it
        // here too so a caller that forgot still gets the right folder.
        if (QCoreApplication::organizationName().isEmpty()) setApplicationIdentity();
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // Creates the folder and any missing parents before the absolute path is returned, so callers
    // can open files under it at once.
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// These three only join a name onto dataDir; they neither create the folder nor check that it
// exists.
QString databasePath(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("cobalune.db")); }
QString backupsDirectory(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("backups")); }
QString brandingDirectory(const QString& dataDir) { return QDir(dataDir).filePath(QStringLiteral("branding")); }

QString documentsDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace AppPaths
