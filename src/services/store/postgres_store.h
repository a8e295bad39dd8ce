#pragma once
// The document store on a PostgreSQL server, shared by the computers of a
// care group: the same contract as the local file (SqliteStore), one table
// of documents keyed by (collection, id). One connection, used only by one
// worker thread that runs every statement in call order; every operation
// returns a future. Each write transaction takes one server-wide write lock,
// so writers follow one another as they do on the local file, and announces
// the collections it wrote (NOTIFY), so other computers' watchers hear of
// it within a moment.
#include "services/store/document_store.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

class PostgresListener;

class PostgresStore : public DocumentStore, public std::enable_shared_from_this<PostgresStore> {
public:
    // Connects with a libpq connection string or URL (passwords come from
    // ~/.pgpass or PGPASSFILE unless the string carries one) and creates the
    // documents table in an empty database. Fails with "Could not connect to
    // the database server at ...: ..." when the server cannot be reached or
    // refuses the login, and refuses a database whose documents table is not
    // this program's, leaving it as it is.
    static QFuture<std::shared_ptr<PostgresStore>> open(const QString& conninfo);

    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    void waitForQueuedJobs() override;

    QFuture<DocList> getAll(const QString& collection) override;
    QFuture<std::optional<StoredDoc>> getById(const QString& collection, const QString& id) override;
    QFuture<DocList> getIdRange(const QString& collection, const QString& firstId, const QString& lastId) override;
    QFuture<qint64> forEach(const QString& collection, std::function<void(const StoredDoc&)> consume) override;
    QFuture<void> put(const QString& collection, const QString& id, const Json& data) override;
    QFuture<void> putAll(const QString& collection, const DocBatch& docs) override;
    QFuture<void> putCollections(CollectionBatch collections) override;
    QFuture<void> remove(const QString& collection, const QString& id) override;
    QFuture<void> deleteAll(const QString& collection) override;
    QFuture<void> replaceAll(CollectionBatch collections) override;
    QFuture<QStringList> collections() override;
    // In one repeatable-read transaction.
    QFuture<void> readEveryCollection(std::function<void(qint64 documentCount)> counted,
                                      std::function<void(const QString&, const DocList&)> consume) override;
    // The checks read each document FOR UPDATE under the write lock.
    QFuture<void> putAllIfStillAsRead(const QString& collection, const DocBatch& docs, ReadChecks checks) override;
    // Whether another computer's write was announced since the last look;
    // its collections reached their watchers when the announcement came.
    QFuture<bool> refreshIfChangedElsewhere() override;
    QString changedElsewhereBy() const override;

    QFuture<std::shared_ptr<HeldRun>> holdRun() override;
    QFuture<void> holdWrites() override;
    QFuture<void> endHeldWrites(bool commit) override;

    std::unique_ptr<Subscription> watch(const QString& collection, QObject* context,
                                        std::function<void(const DocListEvent&)> onEvent) override;

private:
    struct Core;
    class Run;
    PostgresStore();
    PostgresStore(std::shared_ptr<PostgresStore> owner, quint64 run);

    static bool parkedForRun(Core& core, quint64 run, std::function<void()>& job);
    // Other computers' writes are listened for from the first watch on.
    void startListening();

    // Queues a job on the worker; as SqliteStore::onWorker.
    template <class F>
    auto onWorker(F job) {
        using T = std::invoke_result_t<F, Core&>;
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        std::function<void()> task = [promise, core = m_core, pool = m_worker, job = std::move(job)]() mutable {
            t_runningPool = pool;
            try {
                if constexpr (std::is_void_v<T>) job(*core);
                else promise->addResult(job(*core));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        };
        m_worker->start([core = m_core, run = m_run, task = std::move(task)]() mutable {
            if (!parkedForRun(*core, run, task)) task();
        });
        return future;
    }

    static inline thread_local const QThreadPool* t_runningPool = nullptr;

    QThreadPool* m_worker;
    std::shared_ptr<Core> m_core;
    std::shared_ptr<PostgresStore> m_owner;
    quint64 m_run = 0;
    std::once_flag m_listening;
    std::unique_ptr<PostgresListener> m_listener;
};
