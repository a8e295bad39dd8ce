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
#include <functional>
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

// A change stream of the collection, each event read into records; an event
// the store could not read, or holding an unreadable record, arrives as a failure.
template <class T, class Read>
std::unique_ptr<Subscription> watchRecords(LocalStore& store, const QString& collection, QObject* context,
                                           std::function<void(const Result<QList<T>>&)> onEvent, Read read) {
    return store.watch(collection, context, [collection, onEvent = std::move(onEvent), read](const DocListEvent& event) {
        if (!event.ok()) {
            onEvent(Result<QList<T>>::failure(event.error));
            return;
        }
        Result<QList<T>> records = Result<QList<T>>::failure({});
        try {
            records = Result<QList<T>>::success(readDocs<T>(*event.docs, collection, read));
        } catch (...) {
            records = Result<QList<T>>::failure(errorMessage(std::current_exception()));
        }
        onEvent(records);
    });
}

}  // namespace DataServiceSupport
