#include "services/store/sqlite_store.h"

#include "models/app_error.h"
#include "models/changed_elsewhere_error.h"
#include "services/store/collections.h"
#include "services/platform/app_paths.h"
#include "services/store/change_channels.h"
#include "services/store/document_codec.h"
#include "services/store/store_schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <optional>
#include <utility>
#include <atomic>
#include <thread>
#include <QtConcurrent/QtConcurrentRun>
#include <sqlite3.h>

namespace {

const char* const kSelectAll = "SELECT id, data FROM documents WHERE collection = ? ORDER BY id";
const char* const kSelectOne = "SELECT id, data FROM documents WHERE collection = ? AND id = ?";
const char* const kSelectRange =
    "SELECT id, data FROM documents WHERE collection = ? AND id >= ? AND id <= ? ORDER BY id";
const char* const kInsert = "INSERT OR REPLACE INTO documents (collection, id, data) VALUES (?, ?, ?)";
const char* const kDeleteOne = "DELETE FROM documents WHERE collection = ? AND id = ?";
const char* const kDeleteCollection = "DELETE FROM documents WHERE collection = ?";
const char* const kDeleteEverything = "DELETE FROM documents";
const char* const kCollections = "SELECT DISTINCT collection FROM documents ORDER BY collection";
const char* const kCountAll = "SELECT count(*) FROM documents";
const char* const kBeginRead = "BEGIN";
const char* const kBegin = "BEGIN IMMEDIATE";
const char* const kCommit = "COMMIT";
const char* const kRollback = "ROLLBACK";
const char* const kDataVersion = "PRAGMA data_version";
const QString kChangedBy = QStringLiteral("by another program");

// Resets a cached statement when the operation using it is done, however it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~StatementUse() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

void bind(sqlite3_stmt* stmt, int index, const QByteArray& utf8) {
    sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// One collection's documents as the rows to insert.
struct EncodedCollection {
    QByteArray collection;
    std::vector<std::pair<QByteArray, std::string>> docs;  // id, text
};

// Checks the name and encodes every document before a write begins, so a
// refused name or document leaves the store as it was. Each document's tree
// is released once encoded, so a restore holds its documents about once.
EncodedCollection encodeCollection(const QString& collection, DocBatch&& docs) {
    Collections::requireKnown(collection);
    EncodedCollection encoded{collection.toUtf8(), {}};
    encoded.docs.reserve(docs.size());
    for (StoredDoc& doc : docs) {
        encoded.docs.emplace_back(doc.id.toUtf8(), DocumentCodec::encode(collection, doc.id, doc.data));
        doc.data = Json();
    }
    DocBatch().swap(docs);
    return encoded;
}

std::vector<EncodedCollection> encodeCollections(CollectionBatch&& collections) {
    std::vector<EncodedCollection> encoded;
    encoded.reserve(collections.size());
    for (auto& [collection, docs] : collections) encoded.push_back(encodeCollection(collection, std::move(docs)));
    return encoded;
}

}  // namespace

// The connection and everything that runs on the worker thread.
struct SqliteStore::Core {
    ~Core();
    void openConnection(const QString& path, const StoreOpenOptions& options);
    void requireOwnShape(const QString& path);
    sqlite3_stmt* statement(const char* sql);
    [[noreturn]] void fail() const;
    void exec(const char* sql);
    void check(int rc) const;
    DocList readAll(const QString& collection);
    DocList readDocs(sqlite3_stmt* stmt, const QString& collection);
    StoredDoc rowDoc(sqlite3_stmt* stmt, const QString& collection) const;
    std::optional<Json> storedData(const QString& collection, const QString& id);
    void requireStillAsRead(const QString& collection, const ReadChecks& checks);
    qint64 dataVersion();
    void insert(const QByteArray& collection, const QByteArray& id, const std::string& text);
    void insertAll(const std::vector<EncodedCollection>& collections);
    void inTransaction(const std::function<void()>& body);
    // body between `begin` and COMMIT; a failure rolls back and is rethrown.
    void transaction(const char* begin, const std::function<void()>& body);
    void beginHold(quint64 run);
    void inReadTransaction(const std::function<void()>& body);
    QStringList collectionNames();
    void endHold(bool commit);
    void finishHeldTransaction(bool commit);
    void notify(const QString& collection);
    void notifyEach(const QStringList& collections);
    void publishHeldChanges(const QStringList& collections);
    void deliverEverywhere();

    sqlite3* db = nullptr;
    std::map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL literal
    // Between the start and the end of a held run: the one open transaction
    // its writes join, the message of the write that undid it, if one did,
    // and the collections it changed, whose listeners hear of it at the end.
    bool holding = false;
    QString heldFailure;
    QStringList heldChanges;
    // The held run whose jobs alone go ahead (0: none, or a hold every job
    // joins), and everyone else's jobs, parked in their order until it ends.
    quint64 runOwner = 0;
    std::vector<std::function<void()>> parked;
    // data_version at the last look, taken before the first watch's first
    // read; it moves only when another connection commits.
    std::optional<qint64> seenDataVersion;
    const std::shared_ptr<ChangeChannels> channels = std::make_shared<ChangeChannels>();
};

SqliteStore::Core::~Core() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    sqlite3_close(db);
}

SqliteStore::SqliteStore() : m_worker(new QThreadPool), m_core(std::make_shared<Core>()) {
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(-1);
}

SqliteStore::SqliteStore(std::shared_ptr<SqliteStore> owner, quint64 run)
    : m_worker(owner->m_worker), m_core(owner->m_core), m_owner(std::move(owner)), m_run(run) {}

SqliteStore::~SqliteStore() {
    // A run's view borrows its owner's worker.
    if (m_owner) return;
    if (t_runningPool == m_worker) {
        // The last reference went with a job's continuation on the worker
        // itself, which cannot wait for its own pool: another thread waits for
        // the queued jobs (they hold the core) and then ends the pool.
        std::thread([pool = m_worker] {
            pool->waitForDone();
            delete pool;
        }).detach();
        return;
    }
    m_worker->waitForDone();
    delete m_worker;
}

void SqliteStore::waitForQueuedJobs() { m_worker->waitForDone(); }

QString SqliteStore::busyMessage() {
    return QStringLiteral("Another program is writing to your data. Try again in a moment.");
}

QFuture<std::shared_ptr<SqliteStore>> SqliteStore::open(const QString& dataDir, StoreOpenOptions options) {
    const QString path = AppPaths::databasePath(dataDir);
    // The store is built and opened on a pool thread rather than in a job of
    // its own worker: if opening fails, the store is destroyed here, and its
    // destructor, which waits for the worker, must not run on the worker.
    return QtConcurrent::run([dataDir, path, options = std::move(options)] {
        QDir().mkpath(dataDir);
        // SQLite keeps its log and lock files beside the database, so a folder
        // it cannot write in would fail every write later, or even the first read.
        const QFileInfo folder(dataDir);
        if (folder.isDir() && !folder.isWritable())
            throw AppError(QStringLiteral("Cobalune may not write in its data folder %1, so nothing could be "
                                          "saved. Give your user account permission to change that folder, then "
                                          "start the app again.")
                               .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
        std::shared_ptr<SqliteStore> store(new SqliteStore());
        std::exception_ptr failure;
        store->m_worker->start([&] {
            try {
                store->m_core->openConnection(path, options);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        store->m_worker->waitForDone();
        if (failure) std::rethrow_exception(failure);
        return store;
    });
}

namespace {

// While opening, another program's write is waited for (up to a deadline),
// and the caller is told once that it is being waited for.
struct OpenWait {
    QDeadlineTimer deadline;
    const std::function<void()>& waiting;
    bool told = false;

    static int handle(void* self, int) {
        auto* wait = static_cast<OpenWait*>(self);
        if (wait->deadline.hasExpired()) return 0;
        if (!wait->told) {
            wait->told = true;
            if (wait->waiting) wait->waiting();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return 1;
    }
};

// Once open, a write waits this long for another program's before it fails.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

void SqliteStore::Core::openConnection(const QString& path, const StoreOpenOptions& options) {
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) fail();
    sqlite3_extended_result_codes(db, 0);
    OpenWait wait{QDeadlineTimer(options.lockWait), options.waiting};
    sqlite3_busy_handler(db, &OpenWait::handle, &wait);
    struct RestoreTimeout {
        sqlite3* db;
        ~RestoreTimeout() { sqlite3_busy_timeout(db, kBusyTimeoutMs); }
    } restoreTimeout{db};
    // Read what the file holds before anything could write to it: a file that
    // is not a database, or holds another program's tables, fails here and
    // stays untouched.
    requireOwnShape(path);
    // A file SQLite could open only for reading would fail every save later.
    if (sqlite3_db_readonly(db, "main") == 1)
        throw AppError(QStringLiteral("Cobalune may not change its data file %1, so nothing could be saved. Give "
                                      "your user account permission to change that file, then start the app again.")
                           .arg(QDir::toNativeSeparators(path)));
    // Durability: write-ahead log with synchronous=FULL syncs the log on every
    // commit, so a committed write survives a crash or a power cut, and readers
    // never see half a transaction. Where the file system cannot hold a WAL,
    // SQLite keeps the rollback journal, which with FULL is durable too.
    // Rota days are tens of kilobytes; larger pages keep them in fewer
    // overflow pages. Only a new, empty file takes this; an existing one
    // keeps its page size.
    exec("PRAGMA page_size=16384");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // Taking the write lock also proves the file is writable before the
    // program relies on it.
    exec(kBegin);
    try {
        sqlite3_stmt* version = statement("PRAGMA user_version");
        int current = 0;
        {
            StatementUse use(version);
            if (sqlite3_step(version) == SQLITE_ROW) current = sqlite3_column_int(version, 0);
            else fail();
        }
        if (current < 1) {
            exec("CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, "
                 "data TEXT NOT NULL, PRIMARY KEY (collection, id))");
            exec("CREATE INDEX IF NOT EXISTS idx_documents_collection ON documents (collection)");
            exec("PRAGMA user_version = 1");
        }
        // Version 1 is the only version; its upgrade step has nothing to do.
        exec(kCommit);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::Core::requireOwnShape(const QString& path) {
    std::vector<StoreSchema::Object> objects;
    {
        sqlite3_stmt* stmt = statement("SELECT type, name, tbl_name FROM sqlite_master");
        StatementUse use(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            objects.push_back({columnText(stmt, 0), columnText(stmt, 1), columnText(stmt, 2)});
        if (rc != SQLITE_DONE) fail();
    }
    std::vector<StoreSchema::Column> columns;
    {
        sqlite3_stmt* stmt =
            statement("SELECT name, type, \"notnull\", pk FROM pragma_table_info('documents') ORDER BY cid");
        StatementUse use(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            columns.push_back({columnText(stmt, 0), columnText(stmt, 1), sqlite3_column_int(stmt, 2) != 0,
                               sqlite3_column_int(stmt, 3)});
        if (rc != SQLITE_DONE) fail();
    }
    if (const auto reason = StoreSchema::foreignReason(objects, columns))
        throw AppError(StoreSchema::refusalMessage(path, *reason));
}

void SqliteStore::Core::fail() const {
    const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(SQLITE_NOMEM));
    const int code = db ? sqlite3_errcode(db) : SQLITE_NOMEM;
    // SQLite's words alone do not tell a manager what to do: a lock held by
    // another program (cobalune-cli, say) past the wait, a full disk (or a
    // file-size limit), which shows as either of the last two.
    if (code == SQLITE_BUSY) throw AppError(SqliteStore::busyMessage());
    if (code == SQLITE_FULL || code == SQLITE_IOERR)
        throw AppError(QStringLiteral("Could not write the data file; the disk may be full (%1).").arg(message));
    throw AppError(message);
}

void SqliteStore::Core::check(int rc) const {
    if (rc != SQLITE_OK) fail();
}

sqlite3_stmt* SqliteStore::Core::statement(const char* sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr));
    statements.emplace(sql, stmt);
    return stmt;
}

void SqliteStore::Core::exec(const char* sql) {
    sqlite3_stmt* stmt = statement(sql);
    StatementUse use(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail();
}

StoredDoc SqliteStore::Core::rowDoc(sqlite3_stmt* stmt, const QString& collection) const {
    const QString id = columnText(stmt, 0);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    const std::string_view text(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
    return StoredDoc{id, DocumentCodec::decode(collection, id, text)};
}

std::optional<Json> SqliteStore::Core::storedData(const QString& collection, const QString& id) {
    sqlite3_stmt* stmt = statement(kSelectOne);
    StatementUse use(stmt);
    const QByteArray c = collection.toUtf8();
    const QByteArray i = id.toUtf8();
    bind(stmt, 1, c);
    bind(stmt, 2, i);
    DocList docs = readDocs(stmt, collection);
    if (docs.isEmpty()) return std::nullopt;
    return std::move(docs.first().data);
}

void SqliteStore::Core::requireStillAsRead(const QString& collection, const ReadChecks& checks) {
    for (const auto& [id, stillAsRead] : checks) {
        // A document that can no longer be read is not what was read either.
        bool same = false;
        try {
            same = stillAsRead(storedData(collection, id));
        } catch (const AppError&) {
        }
        if (!same)
            throw ChangedElsewhereError(
                QStringLiteral("\"%1\" in %2 was changed %3 since it was read.").arg(id, collection, kChangedBy));
    }
}

qint64 SqliteStore::Core::dataVersion() {
    sqlite3_stmt* stmt = statement(kDataVersion);
    StatementUse use(stmt);
    if (sqlite3_step(stmt) != SQLITE_ROW) fail();
    return sqlite3_column_int64(stmt, 0);
}

DocList SqliteStore::Core::readDocs(sqlite3_stmt* stmt, const QString& collection) {
    DocList docs;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) docs.append(rowDoc(stmt, collection));
    if (rc != SQLITE_DONE) fail();
    return docs;
}

DocList SqliteStore::Core::readAll(const QString& collection) {
    sqlite3_stmt* stmt = statement(kSelectAll);
    StatementUse use(stmt);
    const QByteArray c = collection.toUtf8();
    bind(stmt, 1, c);
    return readDocs(stmt, collection);
}

void SqliteStore::Core::insert(const QByteArray& collection, const QByteArray& id, const std::string& text) {
    sqlite3_stmt* stmt = statement(kInsert);
    StatementUse use(stmt);
    bind(stmt, 1, collection);
    bind(stmt, 2, id);
    sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE) fail();
}

void SqliteStore::Core::insertAll(const std::vector<EncodedCollection>& collections) {
    for (const auto& [collection, docs] : collections) {
        for (const auto& [id, text] : docs) insert(collection, id, text);
    }
}

void SqliteStore::Core::inTransaction(const std::function<void()>& body) {
    if (holding) {
        // A failed write undoes the whole held run; what comes after it must
        // not be stored on its own.
        if (!heldFailure.isEmpty()) throw AppError(heldFailure);
        try {
            body();
        } catch (...) {
            heldFailure = errorMessage(std::current_exception());
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, kRollback, nullptr, nullptr, nullptr);
            throw;
        }
        return;
    }
    transaction(kBegin, body);
}

void SqliteStore::Core::transaction(const char* begin, const std::function<void()>& body) {
    exec(begin);
    try {
        body();
        exec(kCommit);
    } catch (...) {
        // The error already in flight is the one to report, not the rollback's.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, kRollback, nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::Core::beginHold(quint64 run) {
    if (holding) throw AppError(QStringLiteral("Writes are already being held."));
    exec(kBegin);
    holding = true;
    runOwner = run;
}

void SqliteStore::Core::inReadTransaction(const std::function<void()>& body) {
    // Inside a held run the open transaction already gives one state.
    if (!sqlite3_get_autocommit(db)) {
        body();
        return;
    }
    transaction(kBeginRead, body);
}

QStringList SqliteStore::Core::collectionNames() {
    sqlite3_stmt* stmt = statement(kCollections);
    StatementUse use(stmt);
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) names.append(columnText(stmt, 0));
    if (rc != SQLITE_DONE) fail();
    return names;
}

void SqliteStore::Core::endHold(bool commit) {
    QStringList changed = std::exchange(heldChanges, {});
    std::exception_ptr failure;
    try {
        finishHeldTransaction(commit);
    } catch (...) {
        failure = std::current_exception();
    }
    holding = false;
    runOwner = 0;
    if (commit && !failure) publishHeldChanges(changed);
    // The jobs that waited for the run go on, in their order, before any job
    // queued after this one.
    for (std::function<void()>& job : std::exchange(parked, {})) job();
    if (failure) std::rethrow_exception(failure);
}

void SqliteStore::Core::finishHeldTransaction(bool commit) {
    const QString failure = std::exchange(heldFailure, QString());
    if (!failure.isEmpty()) {
        if (commit) throw AppError(failure);
        return;
    }
    if (sqlite3_get_autocommit(db)) return;
    if (!commit) {
        exec(kRollback);
        return;
    }
    try {
        exec(kCommit);
    } catch (...) {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, kRollback, nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStore::Core::notify(const QString& collection) {
    if (holding) {
        // Listeners must not see what the run may yet undo.
        if (!heldChanges.contains(collection)) heldChanges.append(collection);
        return;
    }
    if (!channels->hasChannel(collection)) return;
    const DocListEvent event{readAll(collection), {}};
    for (const auto& listener : channels->listeners(collection)) listener->deliver(event);
}

void SqliteStore::Core::notifyEach(const QStringList& collections) {
    // One unreadable collection must not keep the others' listeners from
    // their new contents.
    std::exception_ptr firstFailure;
    for (const QString& collection : collections) {
        try {
            notify(collection);
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void SqliteStore::Core::publishHeldChanges(const QStringList& collections) {
    // The run is stored: a collection that cannot be read now reaches its
    // listeners as an error, not the run's author as a failure.
    for (const QString& collection : collections) {
        try {
            notify(collection);
        } catch (...) {
            const DocListEvent event{std::nullopt, errorMessage(std::current_exception())};
            for (const auto& listener : channels->listeners(collection)) listener->deliver(event);
        }
    }
}

bool SqliteStore::parkedForRun(Core& core, quint64 run, std::function<void()>& job) {
    if (!core.holding || core.runOwner == 0 || run == core.runOwner) return false;
    core.parked.push_back(std::move(job));
    return true;
}

void SqliteStore::Core::deliverEverywhere() {
    // Nobody waits for this refresh, so a collection that cannot be read
    // reaches its listeners as an error instead of failing it.
    for (const QString& collection : channels->channelCollections()) {
        DocListEvent event;
        try {
            event.docs = readAll(collection);
        } catch (...) {
            event.error = errorMessage(std::current_exception());
        }
        for (const auto& listener : channels->listeners(collection)) listener->deliver(event);
    }
}

QFuture<DocList> SqliteStore::getAll(const QString& collection) {
    return onWorker([collection](Core& core) { return core.readAll(collection); });
}

QFuture<std::optional<StoredDoc>> SqliteStore::getById(const QString& collection, const QString& id) {
    return onWorker([collection, id](Core& core) -> std::optional<StoredDoc> {
        sqlite3_stmt* stmt = core.statement(kSelectOne);
        StatementUse use(stmt);
        const QByteArray c = collection.toUtf8();
        const QByteArray i = id.toUtf8();
        bind(stmt, 1, c);
        bind(stmt, 2, i);
        DocList docs = core.readDocs(stmt, collection);
        if (docs.isEmpty()) return std::nullopt;
        return docs.first();
    });
}

QFuture<DocList> SqliteStore::getIdRange(const QString& collection, const QString& firstId, const QString& lastId) {
    return onWorker([collection, firstId, lastId](Core& core) {
        sqlite3_stmt* stmt = core.statement(kSelectRange);
        StatementUse use(stmt);
        const QByteArray c = collection.toUtf8();
        const QByteArray first = firstId.toUtf8();
        const QByteArray last = lastId.toUtf8();
        bind(stmt, 1, c);
        bind(stmt, 2, first);
        bind(stmt, 3, last);
        return core.readDocs(stmt, collection);
    });
}

QFuture<qint64> SqliteStore::forEach(const QString& collection, std::function<void(const StoredDoc&)> consume) {
    return onWorker([collection, consume = std::move(consume)](Core& core) {
        sqlite3_stmt* stmt = core.statement(kSelectAll);
        StatementUse use(stmt);
        const QByteArray c = collection.toUtf8();
        bind(stmt, 1, c);
        qint64 count = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            consume(core.rowDoc(stmt, collection));
            ++count;
        }
        if (rc != SQLITE_DONE) core.fail();
        return count;
    });
}

QFuture<void> SqliteStore::put(const QString& collection, const QString& id, const Json& data) {
    return onWorker([collection, id, data](Core& core) {
        Collections::requireKnown(collection);
        const std::string text = DocumentCodec::encode(collection, id, data);
        core.inTransaction([&] { core.insert(collection.toUtf8(), id.toUtf8(), text); });
        core.notify(collection);
    });
}

QFuture<void> SqliteStore::putAll(const QString& collection, const DocBatch& docs) {
    if (docs.empty()) return QtFuture::makeReadyFuture();
    return onWorker([collection, docs = DocBatch(docs)](Core& core) mutable {
        std::vector<EncodedCollection> encoded;
        encoded.push_back(encodeCollection(collection, std::move(docs)));
        core.inTransaction([&] { core.insertAll(encoded); });
        core.notify(collection);
    });
}

QFuture<void> SqliteStore::putAllIfStillAsRead(const QString& collection, const DocBatch& docs, ReadChecks checks) {
    if (docs.empty() && checks.empty()) return QtFuture::makeReadyFuture();
    return onWorker([collection, docs = DocBatch(docs), checks = std::move(checks)](Core& core) mutable {
        std::vector<EncodedCollection> encoded;
        encoded.push_back(encodeCollection(collection, std::move(docs)));
        // BEGIN IMMEDIATE holds the write lock from the checks to the commit,
        // so no other program can write in between.
        core.inTransaction([&] {
            core.requireStillAsRead(collection, checks);
            core.insertAll(encoded);
        });
        core.notify(collection);
    });
}

QFuture<void> SqliteStore::putCollections(CollectionBatch collections) {
    QStringList written;
    for (const auto& [collection, docs] : collections)
        if (!docs.empty() && !written.contains(collection)) written.append(collection);
    if (written.isEmpty()) return QtFuture::makeReadyFuture();
    return onWorker([collections = std::move(collections), written](Core& core) mutable {
        const std::vector<EncodedCollection> encoded = encodeCollections(std::move(collections));
        core.inTransaction([&] { core.insertAll(encoded); });
        core.notifyEach(written);
    });
}

QFuture<void> SqliteStore::remove(const QString& collection, const QString& id) {
    return onWorker([collection, id](Core& core) {
        Collections::requireKnown(collection);
        core.inTransaction([&] {
            sqlite3_stmt* stmt = core.statement(kDeleteOne);
            StatementUse use(stmt);
            const QByteArray c = collection.toUtf8();
            const QByteArray i = id.toUtf8();
            bind(stmt, 1, c);
            bind(stmt, 2, i);
            if (sqlite3_step(stmt) != SQLITE_DONE) core.fail();
        });
        core.notify(collection);
    });
}

QFuture<void> SqliteStore::deleteAll(const QString& collection) {
    return onWorker([collection](Core& core) {
        Collections::requireKnown(collection);
        core.inTransaction([&] {
            sqlite3_stmt* stmt = core.statement(kDeleteCollection);
            StatementUse use(stmt);
            const QByteArray c = collection.toUtf8();
            bind(stmt, 1, c);
            if (sqlite3_step(stmt) != SQLITE_DONE) core.fail();
        });
        core.notify(collection);
    });
}

QFuture<void> SqliteStore::replaceAll(CollectionBatch collections) {
    return onWorker([collections = std::move(collections)](Core& core) mutable {
        const std::vector<EncodedCollection> encoded = encodeCollections(std::move(collections));
        core.inTransaction([&] {
            core.exec(kDeleteEverything);
            core.insertAll(encoded);
        });
        // Every watched collection changed.
        core.notifyEach(core.channels->channelCollections());
    });
}

// A held run: its view of the store, and its end. Released without an end,
// it drops the run, so nobody waits for it for ever.
class SqliteStore::Run : public HeldRun {
public:
    explicit Run(std::shared_ptr<SqliteStore> view) : m_view(std::move(view)) {}
    ~Run() override {
        if (!m_ended) end(false);
    }
    std::shared_ptr<LocalStore> store() override { return m_view; }
    QFuture<void> end(bool commit) override {
        m_ended = true;
        return m_view->onWorker([commit](Core& core) { core.endHold(commit); });
    }

private:
    std::shared_ptr<SqliteStore> m_view;
    bool m_ended = false;
};

QFuture<std::shared_ptr<HeldRun>> SqliteStore::holdRun() {
    static std::atomic<quint64> lastRun{0};
    const quint64 run = ++lastRun;
    std::shared_ptr<SqliteStore> owner = m_owner ? m_owner : shared_from_this();
    return onWorker([run](Core& core) { core.beginHold(run); }).then([owner, run] {
        return std::shared_ptr<HeldRun>(
            std::make_shared<Run>(std::shared_ptr<SqliteStore>(new SqliteStore(owner, run))));
    });
}

QFuture<void> SqliteStore::holdWrites() {
    return onWorker([](Core& core) { core.beginHold(0); });
}

QFuture<void> SqliteStore::endHeldWrites(bool commit) {
    return onWorker([commit](Core& core) { core.endHold(commit); });
}

QFuture<bool> SqliteStore::refreshIfChangedElsewhere() {
    return onWorker([](Core& core) {
        const qint64 now = core.dataVersion();
        const bool changed = core.seenDataVersion && *core.seenDataVersion != now;
        core.seenDataVersion = now;
        if (changed) core.deliverEverywhere();
        return changed;
    });
}

QString SqliteStore::changedElsewhereBy() const { return kChangedBy; }

QFuture<QStringList> SqliteStore::collections() {
    return onWorker([](Core& core) { return core.collectionNames(); });
}

QFuture<void> SqliteStore::readEveryCollection(std::function<void(qint64 documentCount)> counted,
                                               std::function<void(const QString&, const DocList&)> consume) {
    return onWorker([counted = std::move(counted), consume = std::move(consume)](Core& core) {
        core.inReadTransaction([&] {
            qint64 count = 0;
            {
                sqlite3_stmt* stmt = core.statement(kCountAll);
                StatementUse use(stmt);
                if (sqlite3_step(stmt) != SQLITE_ROW) core.fail();
                count = sqlite3_column_int64(stmt, 0);
            }
            counted(count);
            for (const QString& name : core.collectionNames()) consume(name, core.readAll(name));
        });
    });
}

std::unique_ptr<Subscription> SqliteStore::watch(const QString& collection, QObject* context,
                                                 std::function<void(const DocListEvent&)> onEvent) {
    m_core->channels->ensureChannel(collection);
    auto listener = std::make_shared<ChannelListener>(collection, context, std::move(onEvent), m_core->channels);
    // The initial read and the joining of the channel happen in one job on the
    // worker, so every write is either in the initial list or published after it.
    onWorker([listener](Core& core) {
        if (listener->isCancelled()) return;
        DocListEvent initial;
        try {
            if (!core.seenDataVersion) core.seenDataVersion = core.dataVersion();
            initial.docs = core.readAll(listener->collection());
        } catch (...) {
            initial.error = errorMessage(std::current_exception());
        }
        listener->start(initial);
    });
    return std::make_unique<ChannelSubscription>(std::move(listener));
}

int SqliteStore::listenerCount(const QString& collection) const {
    return static_cast<int>(m_core->channels->listeners(collection).size());
}
