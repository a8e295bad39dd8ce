#pragma once
// The store contract: collections of JSON documents, read and written
// asynchronously, with a change stream per collection. SqliteStore is the
// implementation; nothing else touches the database.
#include "models/json.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct StoredDoc {
    QString id;
    Json data;  // always a JSON object
};

using DocList = QList<StoredDoc>;
// id -> data, in the order given; a later entry with the same id wins.
using DocBatch = std::vector<StoredDoc>;
// collection -> its documents, for putCollections and replaceAll.
using CollectionBatch = std::vector<std::pair<QString, DocBatch>>;

// One event of a change stream: the whole collection, or the error of reading it.
struct DocListEvent {
    std::optional<DocList> docs;
    QString error;
    bool ok() const { return docs.has_value(); }
};

// Handle of one subscriber. Destroying it (or its context object) cancels;
// a cancelled subscription receives nothing more.
class Subscription {
public:
    virtual ~Subscription() = default;
    virtual void cancel() = 0;
};

class LocalStore {
public:
    virtual ~LocalStore() = default;

    virtual QFuture<DocList> getAll(const QString& collection) = 0;
    virtual QFuture<std::optional<StoredDoc>> getById(const QString& collection, const QString& id) = 0;
    virtual QFuture<DocList> getIdRange(const QString& collection, const QString& firstId, const QString& lastId) = 0;
    // Hands the collection's documents to consume one at a time, in the order
    // of getAll, on a thread of the store's choosing; gives how many there
    // were. A store that can read row by row never holds the collection.
    virtual QFuture<qint64> forEach(const QString& collection, std::function<void(const StoredDoc&)> consume) {
        return getAll(collection).then([consume = std::move(consume)](const DocList& docs) {
            for (const StoredDoc& doc : docs) consume(doc);
            return qint64(docs.size());
        });
    }
    virtual QFuture<void> put(const QString& collection, const QString& id, const Json& data) = 0;
    virtual QFuture<void> putAll(const QString& collection, const DocBatch& docs) = 0;
    // Stores documents of several collections in one transaction (all or
    // nothing); each collection named is notified once, after the commit.
    virtual QFuture<void> putCollections(CollectionBatch collections) = 0;
    virtual QFuture<void> remove(const QString& collection, const QString& id) = 0;  // "delete"
    virtual QFuture<void> deleteAll(const QString& collection) = 0;
    // Takes the batch by value: a restore moves in a whole store's documents,
    // which must not be held twice.
    virtual QFuture<void> replaceAll(CollectionBatch collections) = 0;
    virtual QFuture<QStringList> collections() = 0;

    // Events arrive on the context's thread: first the collection as it is,
    // then the whole collection again after every write to it, in write order.
    virtual std::unique_ptr<Subscription> watch(const QString& collection, QObject* context,
                                                std::function<void(const DocListEvent&)> onEvent) = 0;
};
