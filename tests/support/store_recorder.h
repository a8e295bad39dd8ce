#pragma once
// Small documents for store tests, and a recorder of what a watch delivers.
#include "services/store/local_store.h"
#include "support/test_support.h"

#include <QObject>
#include <QThread>
#include <memory>
#include <vector>

inline Json doc(int n) { return Json{{"n", n}}; }

inline QStringList idsOf(const DocList& docs) {
    QStringList ids;
    for (const auto& d : docs) ids.append(d.id);
    return ids;
}

// The ids, each with a document numbered by its place.
inline DocBatch batchOf(const QStringList& ids) {
    DocBatch batch;
    int n = 0;
    for (const auto& id : ids) batch.push_back({id, doc(++n)});
    return batch;
}

// Records what one watch delivers, and checks it arrives on the context's thread.
struct Recorder {
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::vector<DocListEvent> events;
    bool offThread = false;
    std::unique_ptr<Subscription> subscription;

    void watch(LocalStore& store, const QString& collection) {
        subscription = store.watch(collection, context.get(), [this](const DocListEvent& e) {
            if (QThread::currentThread() != context->thread()) offThread = true;
            events.push_back(e);
        });
    }
    // Watches and waits for the first delivery, the collection as it is.
    void watchAndHearFirst(LocalStore& store, const QString& collection) {
        watch(store, collection);
        spinUntil([this] { return !events.empty(); });
    }
    std::vector<QStringList> lists() const {
        std::vector<QStringList> out;
        for (const auto& e : events) out.push_back(e.ok() ? idsOf(*e.docs) : QStringList{"error: " + e.error});
        return out;
    }
};
