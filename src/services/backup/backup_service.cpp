/*
 * Makes and restores backups of the store. Export streams every collection from the store's single
 * read transaction into a QSaveFile through BackupFormat's writers, and an automatic backup is
 * such an export into the backup folder followed by pruning. Inspect and restore read a file
 * through BackupReader on pool threads. Restore is a chain of futures: a counting read that checks
 * the file and gives its BackupInfo, a "before-restore" safety backup, then a collecting read
 * whose documents replace the store. A step that throws fails the chain and the steps after it do
 * not run, so a refused file or a failed safety backup leaves the store untouched.
 */
#include "services/backup/backup_service.h"

#include "models/models.h"
#include "services/store/document_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Runs work on a pool thread. Failures other than AppError arrive as
// AppError with their text, so callers always have a message to show.
template <class F>
auto onPool(F work) {
    // Exceptions thrown by work are kept in the future and reach the caller when it takes the
    // result or in a later continuation.
    return QtConcurrent::run([work = std::move(work)]() mutable {
        try {
            return work();
        } catch (const AppError&) {
            // Rethrown by reference, so AppError subclasses such as BackupFormatException keep
            // their own type and message.
            throw;
        } catch (const std::exception& e) {
            throw AppError(QString::fromUtf8(e.what()));
        }
    });
}

// The safety backup's documents were read on the store's thread and freed
// on another; the allocator keeps such memory in that thread's arena, where
// parsing the restored file on this thread cannot reuse it. Handing it back
// keeps a restore's peak near one copy of the store instead of two.
void releaseFreedMemory() {
#ifdef __GLIBC__
    // Without glibc this does nothing.
    malloc_trim(0);
#endif
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// The time stamp of an automatic backup's name, or the file's last change
// for a file named otherwise.
QDateTime backupTime(const QFileInfo& file) {
    const QString base = file.completeBaseName();
    // The last 19 characters of the base name are tried as the stamp: a name ending in the stamp
    // that automaticBackupName writes parses, while a name such as "notes" does not, so its
    // last-modified time is used.
    const QDateTime stamp = QDateTime::fromString(base.right(19), QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
    return stamp.isValid() ? stamp : file.lastModified();
}

// An export in progress. The file is written while the store is read in
// its one read transaction, and replaces the target only when complete;
// QSaveFile writes an unnamed file where the system offers one, so an
// export that is killed leaves nothing behind.
struct ExportState {
    // Created in the count callback, once the store's read has started.
    std::unique_ptr<QSaveFile> file;
    // Kept from the count callback for writeEnd and for the result.
    qint64 documentCount = 0;
    // Whether a collection member has been written, so that every later one is preceded by the
    // separator.
    bool anyWritten = false;
};

// A backup is one state of the store, which only the database's read
// transaction gives; every BackupService of the program is over it.
QFuture<void> readEveryCollection(const std::shared_ptr<LocalStore>& store,
                                  std::function<void(qint64 documentCount)> counted,
                                  std::function<void(const QString&, const DocList&)> consume) {
    // Only a DocumentStore offers the single read transaction; any other LocalStore gets a failed
    // future instead of a read.
    auto* database = dynamic_cast<DocumentStore*>(store.get());
    if (!database)
        return QtFuture::makeExceptionalFuture(AppError(QStringLiteral("A backup can only be made of the data file.")));
    return database->readEveryCollection(std::move(counted), std::move(consume));
}

QString couldNotWrite(const QString& path, const QString& why) {
    return QStringLiteral("Could not write %1: %2").arg(nativePath(path), why);
}

}  // namespace

BackupService::BackupService(std::shared_ptr<LocalStore> store, QString appVersion, QString backupDir)
    : m_store(std::move(store)), m_appVersion(std::move(appVersion)), m_backupDir(std::move(backupDir)) {}

QFuture<QString> BackupService::backupDirectory() const {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_backupDir))
        return QtFuture::makeExceptionalFuture<QString>(
            AppError(QStringLiteral("Could not create the backup folder %1").arg(nativePath(m_backupDir))));
    return QtFuture::makeReadyFuture(QDir(m_backupDir).absolutePath());
}

QFuture<Json> BackupService::buildBackup() const {
    // Unlike exportToFile, the whole backup is held as one Json tree in memory.
    auto collections = std::make_shared<Json>(Json::object());
    auto count = std::make_shared<qint64>(0);
    const QString appVersion = m_appVersion;
    return readEveryCollection(
               m_store, [count](qint64 documentCount) { *count = documentCount; },
               [collections](const QString& name, const DocList& docs) {
                   // Assigning an empty object first means a collection with no documents still
                   // appears, as {}.
                   Json& members = (*collections)[toStd(name)] = Json::object();
                   for (const auto& doc : docs) members[toStd(doc.id)] = doc.data;
               })
        .then([collections, count, appVersion] {
            Json backup = Json::object();
            backup["format"] = toStd(BackupFormat::marker);
            backup["formatVersion"] = BackupFormat::version;
            backup["appVersion"] = toStd(appVersion);
            // createdAt is taken once the read has finished, not when it began.
            backup["createdAt"] = dateToJson(QDateTime::currentDateTime());
            backup["documentCount"] = *count;
            backup["collections"] = std::move(*collections);
            return backup;
        });
}

QFuture<qint64> BackupService::exportToFile(const QString& path) const {
    auto state = std::make_shared<ExportState>();
    const QString appVersion = m_appVersion;
    return readEveryCollection(
               m_store,
               [state, path, appVersion](qint64 documentCount) {
                   // The file is opened only in the count callback, so a store that cannot be read
                   // never creates it.
                   state->file = std::make_unique<QSaveFile>(path);
                   if (!state->file->open(QIODevice::WriteOnly))
                       throw AppError(couldNotWrite(path, state->file->errorString()));
                   state->documentCount = documentCount;
                   BackupFormat::writeHeader(*state->file, appVersion, dateToJson(QDateTime::currentDateTime()),
                                             documentCount);
               },
               [state](const QString& name, const DocList& docs) {
                   // The separator goes before every member but the first, as
                   // writeCollectionMember's layout needs.
                   if (state->anyWritten && state->file->write(",\n", 2) != 2)
                       throw AppError(QStringLiteral("Could not write the backup: %1").arg(state->file->errorString()));
                   BackupFormat::writeCollectionMember(*state->file, name, docs);
                   state->anyWritten = true;
               })
        .then([state, path] {
            // Runs only when every callback succeeded; the file takes the target's place only at
            // commit.
            BackupFormat::writeEnd(*state->file, state->documentCount);
            if (!state->file->commit()) throw AppError(couldNotWrite(path, state->file->errorString()));
            return state->documentCount;
        });
}

QString BackupService::automaticBackupName(const QString& reason, const QDateTime& at) {
    QString stamp = fromStd(dateToJson(at).get<std::string>());
    // ':' is not allowed in Windows file names.
    stamp.replace(u':', u'-');
    // indexOf gives -1 when there is no '.', and then the whole stamp is kept; otherwise
    // everything from the first '.' is cut off.
    stamp.truncate(stamp.indexOf(u'.') < 0 ? stamp.size() : stamp.indexOf(u'.'));
    return QStringLiteral("rota-%1-%2.json").arg(reason, stamp);
}

QFuture<QString> BackupService::writeAutomaticBackup(const QString& reason) const {
    // The reason becomes part of a file name, so anything outside this set is refused before any
    // work starts.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plainName.match(reason).hasMatch())
        return QtFuture::makeExceptionalFuture<QString>(
            AppError(QStringLiteral("A backup reason may hold only letters, digits, \"-\" and \"_\": %1").arg(reason)));
    // A copy of the service goes into the continuation so it can run after this object is gone;
    // the copy shares the store through the shared_ptr.
    const BackupService self = *this;
    return backupDirectory()
        .then([self, reason](const QString& dir) {
            const QString path = QDir(dir).filePath(automaticBackupName(reason, QDateTime::currentDateTime()));
            // Pruning runs only after the export succeeded, so a failed backup never deletes older
            // ones; the new file has the newest stamp, so pruning keeps it.
            return self.exportToFile(path).then([dir, path](qint64) {
                _pruneAutomaticBackups(dir);
                return path;
            });
        })
        .unwrap();
}

QFuture<std::optional<QString>> BackupService::createAutomaticBackup(const QString& reason) const {
    return writeAutomaticBackup(reason).then([](QFuture<QString> written) -> std::optional<QString> {
        try {
            // result() rethrows any failure of the chain, and it is swallowed here so this future
            // never fails.
            return written.result();
        } catch (...) {
            return std::nullopt;
        }
    });
}

bool BackupService::isSafetyBackup(const QString& fileName) {
    return fileName.startsWith(QLatin1String("rota-before-")) && fileName.endsWith(QLatin1String(".json"));
}

void BackupService::_pruneAutomaticBackups(const QString& backupDir, const QDateTime& now) {
    // Exports once wrote their collections beside the target first; one that
    // was killed left that part behind. Nothing writes such files now.
    for (const QFileInfo& part : QDir(backupDir).entryInfoList({QStringLiteral("*.json.part-*")}, QDir::Files))
        QFile::remove(part.filePath());
    QList<QPair<QDateTime, QFileInfo>> safety, rotation;
    // Every *.json file that is not a safety backup goes into the launch rotation, whatever its
    // name.
    for (const QFileInfo& file : QDir(backupDir).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden))
        (isSafetyBackup(file.fileName()) ? safety : rotation).append({backupTime(file), file});
    const auto newestFirst = [](const auto& a, const auto& b) {
        // Newest first; files with equal times are ordered by name, descending, so the order is
        // fixed.
        if (a.first != b.first) return a.first > b.first;
        return a.second.fileName() > b.second.fileName();
    };
    std::sort(rotation.begin(), rotation.end(), newestFirst);
    // The result of remove is not checked, so a file that cannot be deleted simply stays.
    for (qsizetype i = automaticBackupsKept; i < rotation.size(); ++i) QFile::remove(rotation[i].second.filePath());
    std::sort(safety.begin(), safety.end(), newestFirst);
    const QDateTime keptSince = now.addDays(-safetyBackupsKeptDays);
    // A safety backup past the first safetyBackupsKept goes only when older than keptSince; e.g.
    // of 25 files, the 21st to 25th are removed only if their stamps are more than 90 days before
    // now.
    for (qsizetype i = safetyBackupsKept; i < safety.size(); ++i)
        if (safety[i].first < keptSince) QFile::remove(safety[i].second.filePath());
}

QFuture<BackupInfo> BackupService::inspect(QByteArray text) const {
    return onPool([text = std::move(text)] {
        // Counting mode keeps no documents, so checking a file builds none of its document values.
        return BackupFormat::infoOf(BackupFormat::readChecked(text, BackupReader::Mode::countDocuments));
    });
}

QFuture<BackupInfo> BackupService::inspectFile(const QString& path) const {
    return onPool([path] {
        return BackupFormat::infoOf(BackupFormat::readCheckedFile(path, BackupReader::Mode::countDocuments));
    });
}

QFuture<BackupInfo> BackupService::restore(QByteArray text) const {
    // Shared because the text is read twice, first counting and then collecting; after the
    // collecting parse the reader holds the data, so the text is cleared.
    auto held = std::make_shared<QByteArray>(std::move(text));
    return restoreWith([held](BackupReader::Mode mode) {
        BackupReader backup = BackupFormat::readChecked(*held, mode);
        if (mode == BackupReader::Mode::collectDocuments) held->clear();
        return backup;
    });
}

QFuture<BackupInfo> BackupService::restoreFile(const QString& path) const {
    // Each of the two reads opens and parses the file anew.
    return restoreWith([path](BackupReader::Mode mode) { return BackupFormat::readCheckedFile(path, mode); });
}

QFuture<BackupInfo> BackupService::restoreWith(ReadBackup read) const {
    auto info = std::make_shared<BackupInfo>();
    const BackupService self = *this;
    // The first read checks the whole file; a refused file fails the chain before the safety
    // backup is written.
    return onPool([read, info] { *info = BackupFormat::infoOf(read(BackupReader::Mode::countDocuments)); })
        .then([self] {
            return self.writeAutomaticBackup(QStringLiteral("before-restore")).then([](QFuture<QString> written) {
                try {
                    // waitForFinished rethrows the safety backup's failure, which is turned into a
                    // message saying that nothing was restored.
                    written.waitForFinished();
                } catch (...) {
                    throw AppError(QStringLiteral("Could not back up your current data first, so nothing was "
                                                  "restored: %1")
                                       .arg(errorMessage(std::current_exception())));
                }
            });
        })
        .unwrap()
        .then([self, read] {
            return onPool([self, read] {
                       releaseFreedMemory();
                       // The file is read a second time, with its documents; takeCollections
                       // throws on a non-object document before replaceAll is called.
                       return self.m_store->replaceAll(
                           BackupFormat::takeCollections(read(BackupReader::Mode::collectDocuments)));
                   })
                .unwrap();
        })
        .unwrap()
        .then([info] { return *info; });
}
