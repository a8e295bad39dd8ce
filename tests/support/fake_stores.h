#pragma once
// Stores for tests that need no database: one that answers every read with
// nothing and delivers change events only when the test says so.
#include "services/store/local_store.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// A store that holds nothing and delivers change events only when the test says so.
class ScriptedStore : public LocalStore {
public:
    QFuture<DocList> getAll(const QString&) override { return QtFuture::makeReadyFuture(DocList{}); }
    QFuture<std::optional<StoredDoc>> getById(const QString&, const QString&) override {
        return QtFuture::makeReadyFuture(std::optional<StoredDoc>{});
    }
    QFuture<DocList> getIdRange(const QString&, const QString&, const QString&) override {
        return QtFuture::makeReadyFuture(DocList{});
    }
    QFuture<void> put(const QString&, const QString&, const Json&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> putAll(const QString&, const DocBatch&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> putCollections(CollectionBatch) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> remove(const QString&, const QString&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> deleteAll(const QString&) override { return QtFuture::makeReadyFuture(); }
    QFuture<void> replaceAll(CollectionBatch) override { return QtFuture::makeReadyFuture(); }
    QFuture<QStringList> collections() override { return QtFuture::makeReadyFuture(QStringList{}); }

    std::unique_ptr<Subscription> watch(const QString& collection, QObject* context,
                                        std::function<void(const DocListEvent&)> onEvent) override {
        auto watcher = std::make_shared<Watcher>(Watcher{collection, context, std::move(onEvent)});
        m_watchers.push_back(watcher);
        return std::make_unique<Handle>(watcher);
    }

    // Delivers the collection's contents (or an error) to its live subscribers.
    void deliver(const QString& collection, const DocListEvent& event) {
        for (const auto& watcher : m_watchers)
            if (watcher->collection == collection && !watcher->cancelled && watcher->context) watcher->onEvent(event);
    }

private:
    struct Watcher {
        QString collection;
        QPointer<QObject> context;
        std::function<void(const DocListEvent&)> onEvent;
        bool cancelled = false;
    };
    struct Handle : Subscription {
        std::shared_ptr<Watcher> watcher;
        explicit Handle(std::shared_ptr<Watcher> w) : watcher(std::move(w)) {}
        ~Handle() override { cancel(); }
        void cancel() override { watcher->cancelled = true; }
    };
    std::vector<std::shared_ptr<Watcher>> m_watchers;
};
