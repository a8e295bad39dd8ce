#pragma once
// What a store of the program's documents offers beyond the LocalStore and
// ConcurrentStore contracts, whichever database holds them (the local SQLite
// file or a PostgreSQL server): held runs, one consistent read of everything
// for a backup, and a way for an owner to wait for its queued work.
#include "services/store/concurrent_store.h"
#include "services/store/held_run.h"
#include "services/store/local_store.h"

#include <QFuture>
#include <functional>
#include <memory>

class DocumentStore : public LocalStore, public ConcurrentStore {
public:
    // Waits until every job queued so far, with the continuations that run on
    // the store's thread as it finishes them, has run. An owner about to let
    // the store go calls it, so that no such continuation is left holding the
    // last reference.
    virtual void waitForQueuedJobs() = 0;

    // Reads the whole store as one state, for a backup: no write lands between
    // two collections. Gives counted the number of documents first, then
    // consume each collection that has documents (in name order, its documents
    // in the order of getAll); both run on the store's thread, one call after
    // another.
    virtual QFuture<void> readEveryCollection(std::function<void(qint64 documentCount)> counted,
                                              std::function<void(const QString&, const DocList&)> consume) = 0;

    // Begins a held run (see HeldRun) once any other run has ended.
    virtual QFuture<std::shared_ptr<HeldRun>> holdRun() = 0;

    // For a process that is the store's only writer (a command-line run):
    // every write from holdWrites on joins one transaction, committed or undone
    // by endHeldWrites, so a process that dies halfway changes nothing. A
    // write that fails undoes everything held, and every later write until the
    // end fails with its message.
    virtual QFuture<void> holdWrites() = 0;
    virtual QFuture<void> endHeldWrites(bool commit) = 0;
};
