#pragma once
// Building blocks of DataService's operations: reading documents as records
// (naming the document that cannot be read), turning failures into Result
// values or prefixed messages, and change streams of records.
#include "models/app_error.h"
#include "models/result.h"
#include "services/store/local_store.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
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
