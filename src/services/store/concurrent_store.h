#pragma once
// The part of a store whose file other programs may write too (cobalune-cli,
// a second copy of the program): saves that check, in their own
// transaction, that what a screen read is still stored, and a look for
// what the others wrote. A store only this process writes has neither.
#include "services/store/local_store.h"

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Given a document as stored now (none when there is none), whether it is
// still what the screen read. Runs on the store's thread.
using StillAsRead = std::function<bool(const std::optional<Json>& stored)>;
using ReadChecks = std::vector<std::pair<QString, StillAsRead>>;  // document id -> its check

class ConcurrentStore {
public:
    virtual ~ConcurrentStore() = default;

    // putAll, but only when every check passes on its document inside the
    // write's transaction; otherwise nothing is written and the write fails
    // with ChangedElsewhereError.
    virtual QFuture<void> putAllIfStillAsRead(const QString& collection, const DocBatch& docs, ReadChecks checks) = 0;
    // Whether another program committed to the file since the last look;
    // when one did, every watched collection is read again and delivered.
    virtual QFuture<bool> refreshIfChangedElsewhere() = 0;
    // Who else may have written, as a manager reads it after "was changed":
    // "by another program" for a file on this computer, "on another computer"
    // for a shared server.
    virtual QString changedElsewhereBy() const = 0;
};
