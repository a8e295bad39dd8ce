#include "services/backup/backup_service.h"

#include "models/models.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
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
    return QtConcurrent::run([work = std::move(work)]() mutable {
        try {
            return work();
        } catch (const AppError&) {
            throw;
        } catch (const std::exception& e) {
            throw AppError(QString::fromUtf8(e.what()));
        }
    });
}

// Reads the collections one after another, handing each to consume on a
// pool thread, so only one collection's documents are held at a time.
QFuture<void> readEach(std::shared_ptr<LocalStore> store, QStringList names, qsizetype index,
                       std::function<void(const QString&, const DocList&)> consume) {
    if (index >= names.size()) return QtFuture::makeReadyFuture();
    const QString name = names[index];
    return store->getAll(name)
        .then(QtFuture::Launch::Async, [consume, name](const DocList& docs) { consume(name, docs); })
        .then([store, names, index, consume] { return readEach(store, names, index + 1, consume); })
        .unwrap();
}

QFuture<void> readAllCollections(std::shared_ptr<LocalStore> store,
                                 std::function<void(const QString&, const DocList&)> consume) {
    return store->collections()
        .then([store, consume](const QStringList& names) { return readEach(store, names, 0, consume); })
        .unwrap();
}

// The safety backup's documents were read on the store's thread and freed
// on another; the allocator keeps such memory in that thread's arena, where
// parsing the restored file on this thread cannot reuse it. Handing it back
// keeps a restore's peak near one copy of the store instead of two.
void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// The time stamp of an automatic backup's name, or the file's last change
// for a file named otherwise.
QDateTime backupTime(const QFileInfo& file) {
    const QString base = file.completeBaseName();
    const QDateTime stamp = QDateTime::fromString(base.right(19), QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
    return stamp.isValid() ? stamp : file.lastModified();
}

// The collections object's body is written to a file beside the target as
// the collections are read, since the document count that precedes it in
// the file is known only at the end.
struct ExportState {
    qint64 documentCount = 0;
    std::unique_ptr<QTemporaryFile> body;
};

}  // namespace

BackupService::BackupService(std::shared_ptr<LocalStore> store, QString appVersion, QString backupDir)
    : m_store(std::move(store)), m_appVersion(std::move(appVersion)), m_backupDir(std::move(backupDir)) {}

QFuture<QString> BackupService::backupDirectory() const {
    if (!QDir().mkpath(m_backupDir))
        return QtFuture::makeExceptionalFuture<QString>(
            AppError(QStringLiteral("Could not create the backup folder %1").arg(nativePath(m_backupDir))));
    return QtFuture::makeReadyFuture(QDir(m_backupDir).absolutePath());
}

QFuture<Json> BackupService::buildBackup() const {
    auto collections = std::make_shared<Json>(Json::object());
    auto count = std::make_shared<qint64>(0);
    const QString appVersion = m_appVersion;
    return readAllCollections(m_store,
                              [collections, count](const QString& name, const DocList& docs) {
                                  if (docs.isEmpty()) return;
                                  Json& members = (*collections)[toStd(name)] = Json::object();
                                  for (const auto& doc : docs) members[toStd(doc.id)] = doc.data;
                                  *count += docs.size();
                              })
        .then([collections, count, appVersion] {
            Json backup = Json::object();
            backup["format"] = toStd(BackupFormat::marker);
            backup["formatVersion"] = BackupFormat::version;
            backup["appVersion"] = toStd(appVersion);
            backup["createdAt"] = dateToJson(QDateTime::currentDateTime());
            backup["documentCount"] = *count;
            backup["collections"] = std::move(*collections);
            return backup;
        });
}

QFuture<qint64> BackupService::exportToFile(const QString& path) const {
    auto state = std::make_shared<ExportState>();
    const auto store = m_store;
    const QString appVersion = m_appVersion;
    return onPool([state, path] {
               state->body = std::make_unique<QTemporaryFile>(path + QStringLiteral(".part-XXXXXX"));
               if (!state->body->open())
                   throw AppError(QStringLiteral("Could not write %1: %2").arg(nativePath(path), state->body->errorString()));
           })
        .then([store, state] {
            return readAllCollections(store, [state](const QString& name, const DocList& docs) {
                if (docs.isEmpty()) return;
                if (state->documentCount > 0) state->body->write(",\n");
                BackupFormat::writeCollectionMember(*state->body, name, docs);
                state->documentCount += docs.size();
            });
        })
        .unwrap()
        .then(QtFuture::Launch::Async, [state, appVersion, path] {
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                throw AppError(QStringLiteral("Could not write %1: %2").arg(nativePath(path), file.errorString()));
            if (!state->body->seek(0))
                throw AppError(QStringLiteral("Could not write %1: %2").arg(nativePath(path), state->body->errorString()));
            BackupFormat::write(file, appVersion, dateToJson(QDateTime::currentDateTime()), state->documentCount,
                                *state->body);
            if (!file.commit())
                throw AppError(QStringLiteral("Could not write %1: %2").arg(nativePath(path), file.errorString()));
            state->body.reset();
            return state->documentCount;
        });
}

QString BackupService::automaticBackupName(const QString& reason, const QDateTime& at) {
    QString stamp = fromStd(dateToJson(at).get<std::string>());
    stamp.replace(u':', u'-');
    stamp.truncate(stamp.indexOf(u'.') < 0 ? stamp.size() : stamp.indexOf(u'.'));
    return QStringLiteral("rota-%1-%2.json").arg(reason, stamp);
}

QFuture<QString> BackupService::writeAutomaticBackup(const QString& reason) const {
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!plainName.match(reason).hasMatch())
        return QtFuture::makeExceptionalFuture<QString>(AppError(
            QStringLiteral("A backup reason may hold only letters, digits, \"-\" and \"_\": %1").arg(reason)));
    const BackupService self = *this;
    return backupDirectory()
        .then([self, reason](const QString& dir) {
            const QString path = QDir(dir).filePath(automaticBackupName(reason, QDateTime::currentDateTime()));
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
            return written.result();
        } catch (...) {
            return std::nullopt;
        }
    });
}

void BackupService::_pruneAutomaticBackups(const QString& backupDir) {
    QFileInfoList files = QDir(backupDir).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden);
    if (files.size() <= automaticBackupsKept) return;
    QList<QPair<QDateTime, QFileInfo>> dated;
    for (const auto& file : files) dated.append({backupTime(file), file});
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.fileName() < b.second.fileName();
    });
    for (qsizetype i = 0; i < dated.size() - automaticBackupsKept; ++i) QFile::remove(dated[i].second.filePath());
}

QFuture<BackupInfo> BackupService::inspect(QByteArray text) const {
    return onPool([text = std::move(text)] {
        return BackupFormat::infoOf(BackupFormat::readChecked(text, BackupReader::Mode::countDocuments));
    });
}

QFuture<BackupInfo> BackupService::inspectFile(const QString& path) const {
    return onPool([path] {
        return BackupFormat::infoOf(BackupFormat::readCheckedFile(path, BackupReader::Mode::countDocuments));
    });
}

QFuture<BackupInfo> BackupService::restore(QByteArray text) const {
    auto held = std::make_shared<QByteArray>(std::move(text));
    return restoreWith([held](BackupReader::Mode mode) {
        BackupReader backup = BackupFormat::readChecked(*held, mode);
        if (mode == BackupReader::Mode::collectDocuments) held->clear();
        return backup;
    });
}

QFuture<BackupInfo> BackupService::restoreFile(const QString& path) const {
    return restoreWith([path](BackupReader::Mode mode) { return BackupFormat::readCheckedFile(path, mode); });
}

QFuture<BackupInfo> BackupService::restoreWith(ReadBackup read) const {
    auto info = std::make_shared<BackupInfo>();
    const BackupService self = *this;
    return onPool([read, info] { *info = BackupFormat::infoOf(read(BackupReader::Mode::countDocuments)); })
        .then([self] {
            return self.writeAutomaticBackup(QStringLiteral("before-restore")).then([](QFuture<QString> written) {
                try {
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
                       return self.m_store->replaceAll(
                           BackupFormat::takeCollections(read(BackupReader::Mode::collectDocuments)));
                   })
                .unwrap();
        })
        .unwrap()
        .then([info] { return *info; });
}
