#pragma once
// Writes the whole store to one JSON file and puts a store back from such a
// file: the automatic backup at every launch (the ten newest kept), export to
// a chosen file, and restore after a safety backup. Safety backups (written
// before a restore or a "Delete All") are kept apart from the launch
// rotation, by a rule of their own. Knows no record types.
// Parsing and writing large files run on pool threads, never on the caller's.
#include "services/backup/backup_format.h"
#include "services/store/local_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BackupService {
public:
    static constexpr int automaticBackupsKept = 10;
    // Safety backups: the newest this many, and every one younger than
    // safetyBackupsKeptDays, whatever their number.
    static constexpr int safetyBackupsKept = 20;
    static constexpr int safetyBackupsKeptDays = 90;

    // backupDir is the folder automatic backups go into (AppPaths::backupsDirectory).
    BackupService(std::shared_ptr<LocalStore> store, QString appVersion, QString backupDir);

    // The backup folder, created with its parents when missing.
    QFuture<QString> backupDirectory() const;
    // The whole store as the backup object, created now.
    QFuture<Json> buildBackup() const;
    // Writes the backup to path (beside it, then renamed over it); gives the
    // number of documents written.
    QFuture<qint64> exportToFile(const QString& path) const;
    // Writes rota-<reason>-<time stamp>.json into the backup folder and prunes
    // it; gives the file, or none when anything failed. Never fails.
    QFuture<std::optional<QString>> createAutomaticBackup(const QString& reason = QStringLiteral("launch")) const;
    // The same, failing with the reason when no file was written. A reason
    // other than letters, digits, "-" and "_" is refused (it names a file).
    QFuture<QString> writeAutomaticBackup(const QString& reason) const;
    // Checks the text of a backup file; fails with BackupFormatException when refused.
    QFuture<BackupInfo> inspect(QByteArray text) const;
    // Inspects, writes a "before-restore" safety backup, then replaces the
    // whole store with the file's documents in one transaction. When the
    // safety backup or anything before the replacement fails, the store is
    // unchanged. Pass the text by move: it is released once parsed.
    QFuture<BackupInfo> restore(QByteArray text) const;
    // The same for a file, read while it is parsed so that its text is never
    // held whole (a file that cannot be read fails with AppError).
    QFuture<BackupInfo> inspectFile(const QString& path) const;
    QFuture<BackupInfo> restoreFile(const QString& path) const;
    // "rota-<reason>-2024-03-05T09-15-02.json" for that local time.
    static QString automaticBackupName(const QString& reason, const QDateTime& at);
    // A safety backup's reason begins with "before-" ("before-restore",
    // "before-delete-staff"), so its file is "rota-before-...json".
    static bool isSafetyBackup(const QString& fileName);
    // Prunes the ".json" files of the folder, ordered by the time stamp in
    // their names (a file without one counts with its last-modified time):
    // of the safety backups it keeps the newest safetyBackupsKept and every
    // one younger than safetyBackupsKeptDays before now; of the other files
    // (launch backups and any other copy put there) the newest
    // automaticBackupsKept. A file that cannot be deleted stays. Parts of
    // exports killed by an older version ("*.json.part-*") are removed.
    static void _pruneAutomaticBackups(const QString& backupDir, const QDateTime& now = QDateTime::currentDateTime());

private:
    // Reads the backup (checked as inspect does) in the given mode.
    using ReadBackup = std::function<BackupReader(BackupReader::Mode)>;
    QFuture<BackupInfo> restoreWith(ReadBackup read) const;

    std::shared_ptr<LocalStore> m_store;
    QString m_appVersion;
    QString m_backupDir;
};
