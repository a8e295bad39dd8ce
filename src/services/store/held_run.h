#pragma once
// A run of writes kept apart from everyone else until it ends (a workbook
// import, say): through store() the run reads its own writes, which all join
// one transaction; meanwhile every other caller's reads and writes wait, and
// listeners hear of the run's changes once it is committed. end(true) stores
// the run whole (or fails with the message of a write that failed, storing
// nothing), end(false) drops it. A run that never ends, because the process
// died, leaves the store as it was; one released without end is dropped.
#include "services/store/local_store.h"

#include <QFuture>
#include <memory>

class HeldRun {
public:
    virtual ~HeldRun() = default;
    virtual std::shared_ptr<LocalStore> store() = 0;
    virtual QFuture<void> end(bool commit) = 0;
};
