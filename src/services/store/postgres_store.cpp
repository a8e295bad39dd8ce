/*
 * Keeps documents in a PostgreSQL table, with one row per collection and id holding the document's
 * JSON text. Every job runs on a one-thread pool against a shared Core that owns the single
 * connection, so database work happens one job at a time. Writes run in a transaction under an
 * advisory lock and announce their collections with pg_notify. The listener uses those notices to
 * refresh watchers in other processes, while local watchers are refreshed after commit. A held run
 * keeps one transaction open across many writes and parks jobs from other runs until endHold,
 * which also replays them.
 */
#include "services/store/postgres_store.h"

#include "models/app_error.h"
#include "models/changed_elsewhere_error.h"
#include "services/store/change_channels.h"
#include "services/store/collections.h"
#include "services/store/document_codec.h"
#include "services/store/postgres_connection.h"
#include "services/store/postgres_listener.h"

#include <QtConcurrent/QtConcurrentRun>
#include <libpq-fe.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

using Postgres::Params;

namespace {

// Ids compare byte by byte ("C"), so every listing is in the order the local
// file gives. Documents are kept as their compact JSON text: a jsonb column
// would reorder their keys, which stored documents and backups keep.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS documents (collection text COLLATE \"C\" NOT NULL, id text COLLATE \"C\" NOT NULL, "
    "data text NOT NULL, PRIMARY KEY (collection, id))";
// Each row is joined into "name type nullable collation" by requireOwnShape. coalesce turns a
// missing collation into an empty string, so the data column reads "data text NO " with a trailing
// space.
const char* const kColumns =
    "SELECT column_name, data_type, is_nullable, coalesce(collation_name, '') FROM information_schema.columns "
    "WHERE table_schema = current_schema() AND table_name = 'documents' ORDER BY ordinal_position";
// The C collation on id makes this order byte order.
const char* const kSelectAll = "SELECT id, data FROM documents WHERE collection = $1 ORDER BY id";
const char* const kSelectOne = "SELECT id, data FROM documents WHERE collection = $1 AND id = $2";
// FOR UPDATE keeps the row locked until the write's transaction ends, so a check made here still
// holds at commit.
const char* const kSelectForUpdate = "SELECT id, data FROM documents WHERE collection = $1 AND id = $2 FOR UPDATE";
// Both ends of the range are included.
const char* const kSelectRange =
    "SELECT id, data FROM documents WHERE collection = $1 AND id >= $2 AND id <= $3 ORDER BY id";
const char* const kDeleteOne = "DELETE FROM documents WHERE collection = $1 AND id = $2";
const char* const kDeleteCollection = "DELETE FROM documents WHERE collection = $1";
// Used only by replaceAll, in the same transaction that inserts the new rows.
const char* const kDeleteEverything = "DELETE FROM documents";
const char* const kCollections = "SELECT DISTINCT collection FROM documents ORDER BY collection";
const char* const kCountAll = "SELECT count(*) FROM documents";
// The payload is the collection name, which the listener reads back. PostgreSQL delivers a notice
// only when its transaction commits.
const char* const kNotify = "SELECT pg_notify($1, $2)";
// One lock for every writer of the database, held to the end of the write's
// transaction: "Cobalune" in ASCII, a key no other program is likely to take.
const char* const kWriteLock = "SELECT pg_advisory_xact_lock(5868688569436843621)";
const char* const kBegin = "BEGIN";
// One snapshot for the count and every collection, so a concurrent write cannot make them
// disagree.
const char* const kBeginRead = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
const char* const kCommit = "COMMIT";
const char* const kRollback = "ROLLBACK";
// Appears in ChangedElsewhereError messages and is what changedElsewhereBy returns.
const QString kChangedBy = QStringLiteral("on another computer");

// Takes the byte length from the result rather than stopping at the first zero byte.
QString text(PGresult* result, int row, int column) {
    return QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column));
}

// Expects the id in column 0 and the document text in column 1, as every select here returns them.
StoredDoc rowDoc(PGresult* result, int row, const QString& collection) {
    const QString id = text(result, row, 0);
    const std::string_view data(PQgetvalue(result, row, 1), static_cast<size_t>(PQgetlength(result, row, 1)));
    return StoredDoc{id, DocumentCodec::decode(collection, id, data)};
}

// Keeps the server's row order, which is id order for the ordered selects.
DocList docs(PGresult* result, const QString& collection) {
    DocList list;
    const int rows = PQntuples(result);
    list.reserve(rows);
    for (int row = 0; row < rows; ++row) list.append(rowDoc(result, row, collection));
    return list;
}

// Holds the UTF-8 bytes that Postgres::Row points into. Once rowsOf has taken addresses, the
// vectors must not grow or be freed until the insert is done.
struct EncodedCollection {
    QString name;
    QByteArray collection;
    std::vector<std::pair<QByteArray, std::string>> docs;  // id, text
};

// Checks the name and encodes every document before a write begins, so a
// refused name or document leaves the store as it was.
EncodedCollection encodeCollection(const QString& collection, DocBatch&& docs) {
    Collections::requireKnown(collection);
    EncodedCollection encoded{collection, collection.toUtf8(), {}};
    encoded.docs.reserve(docs.size());
    // Each document is dropped as soon as it is encoded, and the emptied batch is swapped away. As
    // a result, a large restore keeps only the encoded text in memory.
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

// The rows point into collections, so collections must outlive them and stay unchanged.
std::vector<Postgres::Row> rowsOf(const std::vector<EncodedCollection>& collections) {
    std::vector<Postgres::Row> rows;
    for (const EncodedCollection& encoded : collections)
        for (const auto& [id, text] : encoded.docs) rows.push_back({&encoded.collection, &id, &text});
    return rows;
}

// Lists only collections that receive documents, each once. For example, a batch with an empty
// "notes" and two "tags" documents gives ["tags"].
QStringList namesOf(const std::vector<EncodedCollection>& collections) {
    QStringList names;
    for (const EncodedCollection& encoded : collections)
        if (!encoded.docs.empty() && !names.contains(encoded.name)) names << encoded.name;
    return names;
}

}  // namespace

// State shared by a store and all its held-run views. Only worker jobs touch it, except ownPid,
// changedElsewhere and the listener fields, which the listener thread also uses.
struct PostgresStore::Core {
    void connect(const QString& info);
    void requireOwnShape();
    Postgres::Connection& db();
    DocList readAll(const QString& collection);
    // The document's row, locked until the write's transaction ends.
    Postgres::Result rowForUpdate(const QString& collection, const QString& id);
    void requireStillAsRead(const QString& collection, const ReadChecks& checks);
    // body in a write transaction under the write lock; the collections it
    // changed are announced in it and told to this process's listeners after it.
    void inTransaction(const QStringList& changed, const std::function<void()>& body);
    void rollbackQuietly();
    void announce(const QStringList& changed);
    void beginHold(quint64 run);
    void endHold(bool commit);
    void inReadTransaction(const std::function<void()>& body);
    QStringList collectionNames();
    void notify(const QString& collection);
    void notifyEach(const QStringList& collections);
    void deliverEverywhere();
    void deliverError(const QString& message);
    void markListenerTried();
    // A read that met a connection lost since the last job runs once more on
    // a new one: it wrote nothing, so nothing is done twice.
    template <class F>
    auto read(F body) {
        // Never retried inside a transaction, because a new connection would not carry the open
        // transaction. A retry happens only when the failure left the connection broken. The
        // second call goes through db(), which reconnects, and any other AppError is rethrown.
        if (inTransactionNow) return body();
        try {
            return body();
        } catch (const AppError&) {
            if (!connection->isBroken()) throw;
        }
        return body();
    }
    // Until the listener has tried to connect: a watch's first read waits for
    // it, so no write after that read goes unheard.
    void waitForListener();

    // Kept for the listener, which opens its own connection with it.
    QString conninfo;
    std::unique_ptr<Postgres::Connection> connection;
    // Atomic because the listener thread reads it through the ownPid handler while reconnects
    // update it.
    std::atomic<int> ownPid{0};
    // Stops db() from reconnecting in the middle of a transaction, which would silently drop it.
    bool inTransactionNow = false;
    bool holding = false;
    QString heldFailure;
    // Collections written during a hold, announced and notified only when endHold commits.
    QStringList heldChanges;
    // Zero means no run owns the hold, so nothing is parked.
    quint64 runOwner = 0;
    // Jobs from other runs, replayed in arrival order by endHold.
    std::vector<std::function<void()>> parked;
    // Set by the listener when another computer announced a write.
    std::atomic<bool> changedElsewhere{false};
    // listenerTried is set once under the mutex and never reset. After the first attempt, every
    // wait returns at once.
    std::mutex listenerMutex;
    std::condition_variable listenerTriedChanged;
    bool listenerTried = false;
    // Shared so ChannelListener objects can keep the channels alive beyond the Core.
    const std::shared_ptr<ChangeChannels> channels = std::make_shared<ChangeChannels>();
};

// ownPid is taken before the listener starts, so it can skip this connection's own notices from
// the first one on.
void PostgresStore::Core::connect(const QString& info) {
    conninfo = info;
    connection = std::make_unique<Postgres::Connection>(info);
    ownPid = connection->backendPid();
    requireOwnShape();
}

// Refused while inTransactionNow, so statements inside a transaction fail on the broken connection
// instead.
Postgres::Connection& PostgresStore::Core::db() {
    // A connection lost since the last job is made again; what was in flight
    // failed with its own message and is never sent twice.
    if (connection->isBroken() && !inTransactionNow) {
        connection->reconnect();
        ownPid = connection->backendPid();
    }
    return *connection;
}

// Checks and creates the table under the write lock, so the check cannot interleave with other
// processes' writes or their own first start.
void PostgresStore::Core::requireOwnShape() {
    Postgres::Connection& conn = db();
    conn.exec(kBegin);
    try {
        conn.exec(kWriteLock);
        Postgres::Result columns = conn.exec(kColumns);
        if (PQntuples(columns.get()) == 0) {
            conn.exec(kCreateTable);
        } else {
            QStringList shape;
            for (int row = 0; row < PQntuples(columns.get()); ++row)
                shape << QStringList{text(columns.get(), row, 0), text(columns.get(), row, 1),
                                     text(columns.get(), row, 2), text(columns.get(), row, 3)}
                             .join(QLatin1Char(' '));
            const QStringList own{QStringLiteral("collection text NO C"), QStringLiteral("id text NO C"),
                                  QStringLiteral("data text NO ")};
            // The columns must match in name, type, nullability, collation and order. For example,
            // a jsonb data column reads "data jsonb NO ", is refused, and the table is left
            // unaltered.
            if (shape != own)
                throw AppError(QStringLiteral("The database at %1 has a documents table that is not Cobalune's (its "
                                              "columns differ), so it was left exactly as it is. Give Cobalune a "
                                              "database of its own.")
                                   .arg(conn.where()));
        }
        conn.exec(kCommit);
    } catch (...) {
        rollbackQuietly();
        throw;
    }
}

// Nothing can be sent on a broken connection. Any rollback error is swallowed so that the caller's
// exception is the one reported.
void PostgresStore::Core::rollbackQuietly() {
    if (connection->isBroken()) return;
    try {
        connection->exec(kRollback);
    } catch (...) {
    }
}

DocList PostgresStore::Core::readAll(const QString& collection) {
    const QByteArray c = collection.toUtf8();
    return docs(db().exec(kSelectAll, {c.constData()}).get(), collection);
}

Postgres::Result PostgresStore::Core::rowForUpdate(const QString& collection, const QString& id) {
    const QByteArray c = collection.toUtf8();
    const QByteArray i = id.toUtf8();
    return db().exec(kSelectForUpdate, {c.constData(), i.constData()});
}

// Locks and rereads each checked id. stillAsRead gets nullopt for a missing row, otherwise the
// stored document. Any mismatch throws ChangedElsewhereError naming the id, for example "\"n1\" in
// notes was changed on another computer since it was read."
void PostgresStore::Core::requireStillAsRead(const QString& collection, const ReadChecks& checks) {
    for (const auto& [id, stillAsRead] : checks) {
        // The server's failures are reported as they are; a document that can
        // no longer be read is not what was read either.
        const Postgres::Result row = rowForUpdate(collection, id);
        bool same = false;
        try {
            same = stillAsRead(PQntuples(row.get()) == 0 ? std::nullopt
                                                         : std::optional<Json>(rowDoc(row.get(), 0, collection).data));
        } catch (const AppError&) {
        }
        if (!same)
            throw ChangedElsewhereError(
                QStringLiteral("\"%1\" in %2 was changed %3 since it was read.").arg(id, collection, kChangedBy));
    }
}

// Sent inside the transaction, so a rolled-back write announces nothing to other processes.
void PostgresStore::Core::announce(const QStringList& changed) {
    for (const QString& collection : changed) {
        const QByteArray c = collection.toUtf8();
        db().exec(kNotify, {Postgres::kChangeChannel, c.constData()});
    }
}

// In a hold, the body runs in the open transaction with no BEGIN of its own. Its first failure
// rolls back the whole run and is recorded, and the changed collections are kept for endHold.
// Otherwise the write begins, locks, runs, announces and commits. Local listeners are refreshed
// only after the commit, and each is tried before the first failure is rethrown.
void PostgresStore::Core::inTransaction(const QStringList& changed, const std::function<void()>& body) {
    if (holding) {
        // A failed write undoes the whole held run; what comes after it must
        // not be stored on its own.
        if (!heldFailure.isEmpty()) throw AppError(heldFailure);
        try {
            body();
        } catch (...) {
            heldFailure = errorMessage(std::current_exception());
            rollbackQuietly();
            inTransactionNow = false;
            throw;
        }
        for (const QString& collection : changed)
            if (!heldChanges.contains(collection)) heldChanges << collection;
        return;
    }
    Postgres::Connection& conn = db();
    conn.exec(kBegin);
    inTransactionNow = true;
    try {
        conn.exec(kWriteLock);
        body();
        announce(changed);
        conn.exec(kCommit);
    } catch (...) {
        // The error already in flight is the one to report, not the rollback's.
        rollbackQuietly();
        inTransactionNow = false;
        throw;
    }
    inTransactionNow = false;
    notifyEach(changed);
}

// Takes the write lock at once and keeps it until endHold, so no other process writes during the
// whole run. run is 0 for holdWrites.
void PostgresStore::Core::beginHold(quint64 run) {
    if (holding) throw AppError(QStringLiteral("Writes are already being held."));
    Postgres::Connection& conn = db();
    conn.exec(kBegin);
    inTransactionNow = true;
    try {
        conn.exec(kWriteLock);
    } catch (...) {
        rollbackQuietly();
        inTransactionNow = false;
        throw;
    }
    holding = true;
    runOwner = run;
}

// A recorded failure means the transaction is already rolled back, so a commit only reports that
// failure again. A rollback without a failure rolls back; a commit announces and commits. The hold
// state is cleared in every case before the parked jobs run, so they see an ordinary store. Any
// failure is rethrown only after they are replayed.
void PostgresStore::Core::endHold(bool commit) {
    const QStringList changed = std::exchange(heldChanges, {});
    const QString failed = std::exchange(heldFailure, QString());
    std::exception_ptr failure;
    try {
        if (!failed.isEmpty()) {
            if (commit) throw AppError(failed);
        } else if (!commit) {
            rollbackQuietly();
        } else {
            try {
                announce(changed);
                connection->exec(kCommit);
            } catch (...) {
                rollbackQuietly();
                throw;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    holding = false;
    inTransactionNow = false;
    runOwner = 0;
    if (commit && !failure) {
        // The run is stored: a collection that cannot be read now reaches its
        // listeners as an error, not the run's author as a failure.
        for (const QString& collection : changed) {
            try {
                notify(collection);
            } catch (...) {
                const DocListEvent event{std::nullopt, errorMessage(std::current_exception())};
                for (const auto& listener : channels->listeners(collection)) listener->deliver(event);
            }
        }
    }
    for (std::function<void()>& job : std::exchange(parked, {})) job();
    if (failure) std::rethrow_exception(failure);
}

// Read-only and repeatable read outside a hold, so every read in body sees one snapshot.
void PostgresStore::Core::inReadTransaction(const std::function<void()>& body) {
    // Inside a held run the open transaction already gives one state.
    if (holding) {
        body();
        return;
    }
    Postgres::Connection& conn = db();
    conn.exec(kBeginRead);
    try {
        body();
        conn.exec(kCommit);
    } catch (...) {
        rollbackQuietly();
        throw;
    }
}

// Only collections that currently have documents are listed; an emptied collection drops out.
QStringList PostgresStore::Core::collectionNames() {
    Postgres::Result result = db().exec(kCollections);
    QStringList names;
    for (int row = 0; row < PQntuples(result.get()); ++row) names << text(result.get(), row, 0);
    return names;
}

// Skips collections nobody watches, so no read is made for them. A failed read propagates to the
// caller.
void PostgresStore::Core::notify(const QString& collection) {
    if (!channels->hasChannel(collection)) return;
    const DocListEvent event{readAll(collection), {}};
    for (const auto& listener : channels->listeners(collection)) listener->deliver(event);
}

// Every collection is tried even after one fails; the first failure is rethrown at the end.
void PostgresStore::Core::notifyEach(const QStringList& collections) {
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

// Reads every watched collection afresh, as after a listener reconnect when missed changes are
// unknown.
void PostgresStore::Core::deliverEverywhere() {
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

// Every watched collection gets the same message with no documents.
void PostgresStore::Core::deliverError(const QString& message) {
    const DocListEvent event{std::nullopt, message};
    for (const QString& collection : channels->channelCollections())
        for (const auto& listener : channels->listeners(collection)) listener->deliver(event);
}

// The flag is set under the lock and waiters are woken after it is released.
void PostgresStore::Core::markListenerTried() {
    {
        std::lock_guard lock(listenerMutex);
        listenerTried = true;
    }
    listenerTriedChanged.notify_all();
}

// Blocks the worker thread, and so every queued job, until the listener's first attempt.
void PostgresStore::Core::waitForListener() {
    std::unique_lock lock(listenerMutex);
    listenerTriedChanged.wait(lock, [this] { return listenerTried; });
}

// One thread runs jobs one at a time in queue order. An expiry of -1 keeps that thread from ever
// being retired.
PostgresStore::PostgresStore() : m_worker(new QThreadPool), m_core(std::make_shared<Core>()) {
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(-1);
}

// A held-run view shares the owner's worker and Core. m_owner keeps the owner alive while the view
// exists, and m_run tags its jobs for parkedForRun.
PostgresStore::PostgresStore(std::shared_ptr<PostgresStore> owner, quint64 run)
    : m_worker(owner->m_worker), m_core(owner->m_core), m_owner(std::move(owner)), m_run(run) {}

PostgresStore::~PostgresStore() {
    // Only the owning store tears down the listener and worker; views leave them alone.
    if (m_owner) return;
    // The listener queues jobs on the worker; it stops before the worker goes.
    m_listener.reset();
    // When t_runningPool is this store's worker, waitForDone here would wait on the very job
    // running it, so a detached thread waits and deletes instead.
    if (t_runningPool == m_worker) {
        std::thread([pool = m_worker] {
            pool->waitForDone();
            delete pool;
        }).detach();
        return;
    }
    m_worker->waitForDone();
    delete m_worker;
}

void PostgresStore::waitForQueuedJobs() { m_worker->waitForDone(); }

// Connects on the worker thread, where every later job uses the connection. The QtConcurrent
// thread blocks until that job ends and then rethrows its failure, so the returned future carries
// the connect error.
QFuture<std::shared_ptr<PostgresStore>> PostgresStore::open(const QString& conninfo) {
    return QtConcurrent::run([conninfo] {
        std::shared_ptr<PostgresStore> store(new PostgresStore());
        std::exception_ptr failure;
        store->m_worker->start([&] {
            try {
                store->m_core->connect(conninfo);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        store->m_worker->waitForDone();
        if (failure) std::rethrow_exception(failure);
        return store;
    });
}

// Views forward to the owner, and call_once makes a single listener per store. The data handlers
// queue their work on the worker so the Core is touched only there, while ownPid and tried run
// directly on the listener thread.
void PostgresStore::startListening() {
    if (m_owner) return m_owner->startListening();
    std::call_once(m_listening, [this] {
        PostgresListener::Handlers handlers;
        handlers.changed = [this](const QStringList& collections) {
            onWorker([collections](Core& core) {
                core.changedElsewhere = true;
                // One collection that cannot be read gets an error event, and the rest are still
                // refreshed.
                for (const QString& collection : collections) {
                    try {
                        core.notify(collection);
                    } catch (...) {
                        const DocListEvent event{std::nullopt, errorMessage(std::current_exception())};
                        for (const auto& listener : core.channels->listeners(collection)) listener->deliver(event);
                    }
                }
            });
        };
        handlers.lost = [this](const QString& message) {
            onWorker([message](Core& core) { core.deliverError(message); });
        };
        handlers.regained = [this] {
            onWorker([](Core& core) {
                core.changedElsewhere = true;
                core.deliverEverywhere();
            });
        };
        handlers.ownPid = [core = m_core] { return core->ownPid.load(); };
        handlers.tried = [core = m_core] { core->markListenerTried(); };
        m_listener = std::make_unique<PostgresListener>(m_core->conninfo, std::move(handlers));
    });
}

// Parks only while a run owns the hold and the job belongs elsewhere. With run 3 holding, jobs
// from run 5 or from the plain store (run 0) are parked, while run 3's own jobs are not.
// holdWrites leaves runOwner at 0, so it parks nothing.
bool PostgresStore::parkedForRun(Core& core, quint64 run, std::function<void()>& job) {
    if (!core.holding || core.runOwner == 0 || run == core.runOwner) return false;
    core.parked.push_back(std::move(job));
    return true;
}

QFuture<DocList> PostgresStore::getAll(const QString& collection) {
    return onWorker([collection](Core& core) { return core.read([&] { return core.readAll(collection); }); });
}

QFuture<std::optional<StoredDoc>> PostgresStore::getById(const QString& collection, const QString& id) {
    return onWorker([collection, id](Core& core) {
        const QByteArray c = collection.toUtf8();
        const QByteArray i = id.toUtf8();
        return core.read([&]() -> std::optional<StoredDoc> {
            Postgres::Result result = core.db().exec(kSelectOne, {c.constData(), i.constData()});
            if (PQntuples(result.get()) == 0) return std::nullopt;
            return rowDoc(result.get(), 0, collection);
        });
    });
}

QFuture<DocList> PostgresStore::getIdRange(const QString& collection, const QString& firstId, const QString& lastId) {
    return onWorker([collection, firstId, lastId](Core& core) {
        const QByteArray c = collection.toUtf8();
        const QByteArray first = firstId.toUtf8();
        const QByteArray last = lastId.toUtf8();
        return core.read([&] {
            return docs(core.db().exec(kSelectRange, {c.constData(), first.constData(), last.constData()}).get(),
                        collection);
        });
    });
}

QFuture<qint64> PostgresStore::forEach(const QString& collection, std::function<void(const StoredDoc&)> consume) {
    // Not wrapped in read, so it is never retried: consume may already have seen rows. rowDoc
    // reads row 0 of each result eachRow hands over.
    return onWorker([collection, consume = std::move(consume)](Core& core) {
        const QByteArray c = collection.toUtf8();
        return core.db().eachRow(kSelectAll, {c.constData()},
                                 [&](PGresult* row) { consume(rowDoc(row, 0, collection)); });
    });
}

QFuture<void> PostgresStore::put(const QString& collection, const QString& id, const Json& data) {
    return onWorker([collection, id, data](Core& core) {
        // The name is checked and the document encoded before any transaction begins, so a refusal
        // leaves nothing to roll back.
        Collections::requireKnown(collection);
        const QByteArray c = collection.toUtf8();
        const QByteArray i = id.toUtf8();
        const std::string text = DocumentCodec::encode(collection, id, data);
        core.inTransaction({collection}, [&] { core.db().insertRows({{&c, &i, &text}}); });
    });
}

QFuture<void> PostgresStore::putAll(const QString& collection, const DocBatch& docs) {
    // An empty batch never reaches the worker, so it opens no transaction and notifies nobody.
    if (docs.empty()) return QtFuture::makeReadyFuture();
    return onWorker([collection, docs = DocBatch(docs)](Core& core) mutable {
        std::vector<EncodedCollection> encoded;
        encoded.push_back(encodeCollection(collection, std::move(docs)));
        core.inTransaction({collection}, [&] { core.db().insertRows(rowsOf(encoded)); });
    });
}

QFuture<void> PostgresStore::putAllIfStillAsRead(const QString& collection, const DocBatch& docs, ReadChecks checks) {
    // Checks alone still run, locking each checked row and failing if one changed.
    if (docs.empty() && checks.empty()) return QtFuture::makeReadyFuture();
    return onWorker([collection, docs = DocBatch(docs), checks = std::move(checks)](Core& core) mutable {
        std::vector<EncodedCollection> encoded;
        encoded.push_back(encodeCollection(collection, std::move(docs)));
        // The checks and the insert share one transaction under the write lock, so nothing can
        // change a checked row between the check and the write.
        core.inTransaction({collection}, [&] {
            core.requireStillAsRead(collection, checks);
            core.db().insertRows(rowsOf(encoded));
        });
    });
}

QFuture<void> PostgresStore::putCollections(CollectionBatch collections) {
    bool any = false;
    // A batch whose collections are all empty returns at once, as putAll does.
    for (const auto& entry : collections) any = any || !entry.second.empty();
    if (!any) return QtFuture::makeReadyFuture();
    return onWorker([collections = std::move(collections)](Core& core) mutable {
        const std::vector<EncodedCollection> encoded = encodeCollections(std::move(collections));
        core.inTransaction(namesOf(encoded), [&] { core.db().insertRows(rowsOf(encoded)); });
    });
}

QFuture<void> PostgresStore::remove(const QString& collection, const QString& id) {
    return onWorker([collection, id](Core& core) {
        Collections::requireKnown(collection);
        const QByteArray c = collection.toUtf8();
        const QByteArray i = id.toUtf8();
        // The collection is announced even when no row matched the id.
        core.inTransaction({collection}, [&] { core.db().exec(kDeleteOne, {c.constData(), i.constData()}); });
    });
}

QFuture<void> PostgresStore::deleteAll(const QString& collection) {
    return onWorker([collection](Core& core) {
        Collections::requireKnown(collection);
        const QByteArray c = collection.toUtf8();
        core.inTransaction({collection}, [&] { core.db().exec(kDeleteCollection, {c.constData()}); });
    });
}

// Encodes everything before the transaction starts, so a refused document leaves the old contents
// in place.
QFuture<void> PostgresStore::replaceAll(CollectionBatch collections) {
    return onWorker([collections = std::move(collections)](Core& core) mutable {
        const std::vector<EncodedCollection> encoded = encodeCollections(std::move(collections));
        // Every collection may have changed: the ones emptied and the ones filled.
        QStringList changed = core.channels->channelCollections();
        for (const QString& name : Collections::all())
            if (!changed.contains(name)) changed << name;
        core.inTransaction(changed, [&] {
            core.db().exec(kDeleteEverything);
            core.db().insertRows(rowsOf(encoded));
        });
    });
}

// A run dropped without end is rolled back. m_ended is set before queuing, so the destructor does
// not end it again.
class PostgresStore::Run : public HeldRun {
public:
    explicit Run(std::shared_ptr<PostgresStore> view) : m_view(std::move(view)) {}
    ~Run() override {
        if (!m_ended) end(false);
    }
    std::shared_ptr<LocalStore> store() override { return m_view; }
    QFuture<void> end(bool commit) override {
        m_ended = true;
        return m_view->onWorker([commit](Core& core) { core.endHold(commit); });
    }

private:
    std::shared_ptr<PostgresStore> m_view;
    bool m_ended = false;
};

QFuture<std::shared_ptr<HeldRun>> PostgresStore::holdRun() {
    // Run ids start at 1 and are shared by all stores, so 0 is never a run's id and stays free to
    // mean no owner.
    static std::atomic<quint64> lastRun{0};
    const quint64 run = ++lastRun;
    std::shared_ptr<PostgresStore> owner = m_owner ? m_owner : shared_from_this();
    // The view is handed out only after beginHold has taken the lock. It is built on the owning
    // store, never on another view.
    return onWorker([run](Core& core) { core.beginHold(run); }).then([owner, run] {
        return std::shared_ptr<HeldRun>(
            std::make_shared<Run>(std::shared_ptr<PostgresStore>(new PostgresStore(owner, run))));
    });
}

QFuture<void> PostgresStore::holdWrites() {
    // Uses run 0, so other jobs are not parked while these writes are held.
    return onWorker([](Core& core) { core.beginHold(0); });
}

QFuture<void> PostgresStore::endHeldWrites(bool commit) {
    return onWorker([commit](Core& core) { core.endHold(commit); });
}

QFuture<bool> PostgresStore::refreshIfChangedElsewhere() {
    // The listener has delivered each announced collection already, so the
    // answer needs no reading.
    return onWorker([](Core& core) { return core.changedElsewhere.exchange(false); });
}

QString PostgresStore::changedElsewhereBy() const { return kChangedBy; }

QFuture<QStringList> PostgresStore::collections() {
    return onWorker([](Core& core) { return core.read([&] { return core.collectionNames(); }); });
}

QFuture<void> PostgresStore::readEveryCollection(std::function<void(qint64 documentCount)> counted,
                                                 std::function<void(const QString&, const DocList&)> consume) {
    // The count comes first so counted can size its progress before any collection is consumed.
    // The count's text is parsed as a number.
    return onWorker([counted = std::move(counted), consume = std::move(consume)](Core& core) {
        core.inReadTransaction([&] {
            Postgres::Result count = core.db().exec(kCountAll);
            counted(QByteArray(PQgetvalue(count.get(), 0, 0)).toLongLong());
            for (const QString& name : core.collectionNames()) consume(name, core.readAll(name));
        });
    });
}

std::unique_ptr<Subscription> PostgresStore::watch(const QString& collection, QObject* context,
                                                   std::function<void(const DocListEvent&)> onEvent) {
    // The listener is started and the channel made before the first read is queued, so the read
    // waits on a listener that already exists.
    startListening();
    m_core->channels->ensureChannel(collection);
    auto listener = std::make_shared<ChannelListener>(collection, context, std::move(onEvent), m_core->channels);
    onWorker([listener](Core& core) {
        // A subscription cancelled before its job runs skips the read entirely.
        if (listener->isCancelled()) return;
        core.waitForListener();
        DocListEvent initial;
        try {
            initial.docs = core.read([&] { return core.readAll(listener->collection()); });
        } catch (...) {
            initial.error = errorMessage(std::current_exception());
        }
        listener->start(initial);
    });
    return std::make_unique<ChannelSubscription>(std::move(listener));
}
