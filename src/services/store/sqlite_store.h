#pragma once
// The document store over one SQLite file. One connection, used only by one
// worker thread that runs every statement in the order the operations were
// called; every operation returns a future. Errors of the database travel as
// AppError carrying SQLite's own message.
#include "services/store/document_store.h"

#include <QFuture>
#include <QThreadPool>
#include <QPromise>
#include <chrono>
#include <functional>
#include <type_traits>
#include <memory>

struct StoreOpenOptions {
    // Called once, on the store's thread, when another program is writing to
    // the file and the open starts waiting for it to finish.
    std::function<void()> waiting;
    // How long an open waits for another program's write before it fails.
    std::chrono::milliseconds lockWait{60000};
};

class SqliteStore : public DocumentStore, public std::enable_shared_from_this<SqliteStore> {
public:
    // Opens or creates cobalune.db in dataDir (created if missing). Fails with
    // SQLite's own message when the file cannot be opened or is not a database,
    // and with a message of its own when the file or folder may not be
    // written or the file holds another program's tables; such a file is left
    // exactly as it was. Waits (options.lockWait at most) while another
    // program writes.
    static QFuture<std::shared_ptr<SqliteStore>> open(const QString& dataDir, StoreOpenOptions options = {});

    // The message of a write that found the file locked by another program.
    static QString busyMessage();

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;

    // Without the wait the store could end on its worker, after its owner.
    void waitForQueuedJobs() override;
    SqliteStore& operator=(const SqliteStore&) = delete;

    QFuture<DocList> getAll(const QString& collection) override;
    QFuture<std::optional<StoredDoc>> getById(const QString& collection, const QString& id) override;
    QFuture<DocList> getIdRange(const QString& collection, const QString& firstId, const QString& lastId) override;
    // Reads and decodes one row at a time on the worker, calling consume there.
    QFuture<qint64> forEach(const QString& collection, std::function<void(const StoredDoc&)> consume) override;
    QFuture<void> put(const QString& collection, const QString& id, const Json& data) override;
    QFuture<void> putAll(const QString& collection, const DocBatch& docs) override;
    QFuture<void> putCollections(CollectionBatch collections) override;
    QFuture<void> remove(const QString& collection, const QString& id) override;
    QFuture<void> deleteAll(const QString& collection) override;
    QFuture<void> replaceAll(CollectionBatch collections) override;
    QFuture<QStringList> collections() override;
    // In one read transaction.
    QFuture<void> readEveryCollection(std::function<void(qint64 documentCount)> counted,
                                      std::function<void(const QString&, const DocList&)> consume) override;
    QFuture<void> putAllIfStillAsRead(const QString& collection, const DocBatch& docs, ReadChecks checks) override;
    // Compares SQLite's data_version, which only other connections' commits
    // move, with the last look; cheap enough to run every few seconds.
    QFuture<bool> refreshIfChangedElsewhere() override;
    QString changedElsewhereBy() const override;

    // Begins a held run (see HeldRun) once any other run has ended. The run's
    // store is a view of this one whose jobs alone go ahead while the run
    // lasts; everyone else's are parked and run, in their order, once it ends.
    QFuture<std::shared_ptr<HeldRun>> holdRun() override;

    // For a process that is the store's only user (a command-line run): every
    // write from holdWrites on, whoever makes it, joins one transaction, so a
    // process that dies before endHeldWrites leaves the store as it was. The
    // run's own reads see its writes. A write that fails undoes everything
    // held, and every later write until the end fails with its message.
    // endHeldWrites commits (commit true; it fails with that message when a
    // write failed) or undoes what was held. Listeners of either kind of run
    // hear of its changes after the commit, and of nothing when it is undone.
    QFuture<void> holdWrites() override;
    QFuture<void> endHeldWrites(bool commit) override;

    std::unique_ptr<Subscription> watch(const QString& collection, QObject* context,
                                        std::function<void(const DocListEvent&)> onEvent) override;

    // How many subscribers currently listen on the collection's channel.
    int listenerCount(const QString& collection) const;

private:
    struct Core;
    class Run;
    SqliteStore();
    // The view of a held run: the owner's connection and worker, its jobs
    // marked as the run's.
    SqliteStore(std::shared_ptr<SqliteStore> owner, quint64 run);

    // Whether a job of that run must wait for the run being held; parks it.
    static bool parkedForRun(Core& core, quint64 run, std::function<void()>& job);

    // Queues a job on the worker. The future comes from a promise rather than
    // QtConcurrent::run because a waiting caller may run a QtConcurrent task
    // itself on its own thread, out of order and beside the worker. Jobs hold
    // the core, not the store: the store may go away while jobs are queued.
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

    // The pool whose job this thread is running, if any.
    static inline thread_local const QThreadPool* t_runningPool = nullptr;

    QThreadPool* m_worker;
    std::shared_ptr<Core> m_core;
    // Set in a held run's view only: the store it is a view of, kept alive
    // while the view lives, and the run its jobs belong to (0: none).
    std::shared_ptr<SqliteStore> m_owner;
    quint64 m_run = 0;
};
