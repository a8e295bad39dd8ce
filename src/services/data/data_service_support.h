#pragma once
// Building blocks of DataService's operations: reading documents as records
// (naming the document that cannot be read), writing only maps that read back
// as records, turning failures into Result values or prefixed messages, and
// change streams of records.
#include "models/app_error.h"
#include "models/models.h"
#include "models/organization_model.h"
#include "models/result.h"
#include "services/engine/scheduling_rules.h"
#include "services/store/local_store.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace DataServiceSupport {

// The value of a finished future; rethrows its failure.
template <class T>
T valueOf(QFuture<T> future) {
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();
    } else {
        return future.result();
    }
}

// Could not read "abc" in employees: <reason>
QString unreadableDocument(const QString& collection, const QString& id, const QString& reason);

// Reads one document; any failure becomes an AppError naming the document.
template <class Read>
auto readDoc(const StoredDoc& doc, const QString& collection, Read read) -> decltype(read(doc)) {
    try {
        return read(doc);
    } catch (...) {
        throw AppError(unreadableDocument(collection, doc.id, errorMessage(std::current_exception())));
    }
}

// Reads every document, in order; the first unreadable one fails the whole list.
template <class T, class Read>
QList<T> readDocs(const DocList& docs, const QString& collection, Read read) {
    QList<T> records;
    records.reserve(docs.size());
    for (const auto& doc : docs) records.append(readDoc(doc, collection, read));
    return records;
}

// The usual reader: the record type's fromMap over the document's data and id.
template <class T>
T fromDoc(const StoredDoc& doc) {
    return T::fromMap(doc.data, doc.id);
}

// The future's value as a Result: a failure becomes its message.
template <class T>
QFuture<Result<T>> asResult(QFuture<T> future) {
    return future.then([](QFuture<T> finished) {
        try {
            return Result<T>::success(finished.result());
        } catch (...) {
            return Result<T>::failure(errorMessage(std::current_exception()));
        }
    });
}

// The same future, with a failure raised again as prefix + its message.
template <class T>
QFuture<T> withFailurePrefix(QFuture<T> future, const QString& prefix) {
    return future.then([prefix](QFuture<T> finished) {
        try {
            return valueOf(finished);
        } catch (...) {
            throw AppError(prefix + errorMessage(std::current_exception()));
        }
    });
}

// A failure that needs no store call, as a finished future.
template <class T>
QFuture<T> failed(const QString& message) {
    return QtFuture::makeExceptionalFuture<T>(AppError(message));
}

// What a record is called in "Could not save <name>: <reason>".
template <class T>
QString savedName();
template <> inline QString savedName<EmployeeModel>() { return QStringLiteral("staff member"); }
template <> inline QString savedName<ServiceUserModel>() { return QStringLiteral("client"); }
template <> inline QString savedName<ShiftPattern>() { return QStringLiteral("shift pattern"); }
template <> inline QString savedName<LocationModel>() { return QStringLiteral("location"); }
template <> inline QString savedName<TrainingModel>() { return QStringLiteral("training"); }
template <> inline QString savedName<ComplianceRecordModel>() { return QStringLiteral("compliance record"); }
template <> inline QString savedName<TimeOffRequestModel>() { return QStringLiteral("time-off request"); }
template <> inline QString savedName<OrganizationModel>() { return QStringLiteral("organisation profile"); }
template <> inline QString savedName<PriorityConfig>() { return QStringLiteral("rule setting"); }

// Why the documents must not be written: the first map that T's own reader
// refuses, as "Could not save training: date is missing"; none when all read
// back. A stored map the reader refuses would fail every later read of its
// whole collection, so it is never written.
template <class T>
std::optional<QString> refusal(const DocBatch& docs) {
    for (const auto& doc : docs) {
        try {
            fromDoc<T>(doc);
        } catch (const AppError& e) {
            return QStringLiteral("Could not save %1: %2").arg(savedName<T>(), e.message());
        }
    }
    return std::nullopt;
}

// Stores the map under id when it reads back as a T; otherwise fails with
// the refusal and the store is not asked. A failure of the store itself is
// prefixed with storeFailurePrefix.
template <class T>
QFuture<void> putRecord(LocalStore& store, const QString& collection, const QString& id, Json data,
                        const QString& storeFailurePrefix = {}) {
    DocBatch doc{{id, std::move(data)}};
    if (const auto refused = refusal<T>(doc)) return failed<void>(*refused);
    QFuture<void> written = store.put(collection, id, doc.front().data);
    return storeFailurePrefix.isEmpty() ? written : withFailurePrefix(written, storeFailurePrefix);
}

// One bulk write of documents that all read back as T; otherwise none is written.
template <class T>
QFuture<void> putRecords(LocalStore& store, const QString& collection, const DocBatch& docs) {
    if (const auto refused = refusal<T>(docs)) return failed<void>(*refused);
    return store.putAll(collection, docs);
}

// Values that need no store call, as finished futures.
template <class T>
QFuture<T> ready(T value) {
    return QtFuture::makeReadyFuture(std::move(value));
}
inline QFuture<void> readyVoid() { return QtFuture::makeReadyFuture(); }

// The order of a stream's events: each is numbered when it arrives, and a
// read that finishes early waits until those before it are delivered.
// Touched only on the subscriber's thread, except the flag.
template <class T>
struct RecordRelay {
    quint64 issued = 0;
    quint64 delivered = 0;
    std::map<quint64, Result<QList<T>>> waiting;
    std::atomic<bool> cancelled{false};
};

// The store's subscription, which also stops records still being read.
class RelayedSubscription : public Subscription {
public:
    RelayedSubscription(std::unique_ptr<Subscription> inner, std::function<void()> stop)
        : m_inner(std::move(inner)), m_stop(std::move(stop)) {}
    ~RelayedSubscription() override { RelayedSubscription::cancel(); }
    void cancel() override {
        m_stop();
        m_inner->cancel();
    }

private:
    std::unique_ptr<Subscription> m_inner;
    std::function<void()> m_stop;
};

// Reads the documents into records; an unreadable record fails the event.
template <class T, class Read>
Result<QList<T>> readEvent(const DocListEvent& event, const QString& collection, Read read) {
    if (!event.ok()) return Result<QList<T>>::failure(event.error);
    try {
        return Result<QList<T>>::success(readDocs<T>(*event.docs, collection, read));
    } catch (...) {
        return Result<QList<T>>::failure(errorMessage(std::current_exception()));
    }
}

// A change stream of the collection, each event read into records; an event
// the store could not read, or holding an unreadable record, arrives as a
// failure. Records are read on a pool thread, so hundreds of staff with years
// of availability never stall the window; events still arrive one by one, in
// the order the store published them.
template <class T, class Read>
std::unique_ptr<Subscription> watchRecords(LocalStore& store, const QString& collection, QObject* context,
                                           std::function<void(const Result<QList<T>>&)> onEvent, Read read) {
    auto relay = std::make_shared<RecordRelay<T>>();
    auto inner = store.watch(collection, context, [=](const DocListEvent& event) {
        const quint64 order = ++relay->issued;
        QtConcurrent::run([=] { return readEvent<T>(event, collection, read); })
            .then(context, [=](const Result<QList<T>>& records) {
                relay->waiting.emplace(order, records);
                for (auto next = relay->waiting.begin();
                     !relay->cancelled && next != relay->waiting.end() && next->first == relay->delivered + 1;
                     next = relay->waiting.begin()) {
                    const Result<QList<T>> due = std::move(next->second);
                    relay->waiting.erase(next);
                    ++relay->delivered;
                    onEvent(due);
                }
            });
    });
    return std::make_unique<RelayedSubscription>(std::move(inner), [relay] { relay->cancelled = true; });
}

}  // namespace DataServiceSupport
