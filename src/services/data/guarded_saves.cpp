/*
 * Makes saves conditional when the data service's store is a ConcurrentStore. Each document is
 * then written through putAllIfStillAsRead with a check that compares the stored map with what the
 * screen read. Any other store gets a plain put with no check. saveRecord serves the five record
 * types, and saveRotaRange applies the same check to every day of a rota range. Both pass their
 * write through inManagersWords, which turns ChangedElsewhereError into the screen's sentence and
 * prefixes any other failure.
 */
#include "services/data/guarded_saves.h"

#include "models/changed_elsewhere_error.h"
#include "services/data/data_service.h"
#include "services/data/data_service_support.h"
#include "services/data/rota_day_docs.h"
#include "services/store/concurrent_store.h"

#include <QHash>

using namespace DataServiceSupport;

namespace {

// "This week was changed on another computer while you were editing. ..."
QString changedWhileEditing(const QString& what, const ConcurrentStore& store) {
    // The second placeholder takes the store's own wording for who made the change.
    return QStringLiteral("%1 was changed %2 while you were editing. Reload to see the changes; your edits stay on "
                          "screen until you leave.")
        .arg(what, store.changedElsewhereBy());
}

// The write's failure in the manager's words: a refusal as the sentence
// given, anything else prefixed as the plain save would.
template <class T>
QFuture<T> inManagersWords(QFuture<T> write, const QString& refusal, const QString& failurePrefix) {
    // The continuation takes the finished future, so it runs on failure as well. The handlers
    // below sort whatever valueOf raises from the write.
    return write.then([refusal, failurePrefix](QFuture<T> done) {
        try {
            return valueOf(done);
        } catch (const ChangedElsewhereError&) {
            throw ChangedElsewhereError(refusal);
        } catch (...) {
            // With an empty prefix, the original exception goes on unchanged; the training,
            // compliance and location saves pass none.
            if (failurePrefix.isEmpty()) throw;
            throw AppError(failurePrefix + errorMessage(std::current_exception()));
        }
    });
}

template <class T>
QFuture<void> saveRecord(DataService& data, const QString& collection, const T& edited, const T& asRead,
                         const QString& failurePrefix = {}) {
    // Only a ConcurrentStore can check and write in one transaction. Any other store falls back to
    // putRecord with no check.
    auto* shared = dynamic_cast<ConcurrentStore*>(&data.store());
    if (!shared) return putRecord<T>(data.store(), collection, asRead.id, edited.toMap(), failurePrefix);
    const DocBatch doc{{asRead.id, edited.toMap()}};
    // refusal<T> may reject the document before the store is consulted, and its message becomes
    // the failed future.
    if (const auto refused = refusal<T>(doc)) return failed<void>(*refused);
    // Compared as the record reads, so a stored map written in another
    // (older, equivalent) form still counts as what the dialog showed.
    StillAsRead check = [id = asRead.id, read = asRead.toMap()](const std::optional<Json>& stored) {
        // A record deleted meanwhile has no stored map and fails the check.
        return stored && T::fromMap(*stored, id).toMap() == read;
    };
    // The check is keyed by asRead.id, the same id the document is written under.
    return inManagersWords(shared->putAllIfStillAsRead(collection, doc, {{asRead.id, std::move(check)}}),
                           changedWhileEditing(QStringLiteral("This record"), *shared), failurePrefix);
}

}  // namespace

namespace GuardedSaves {

QFuture<void> saveEdited(DataService& data, const EmployeeModel& edited, const EmployeeModel& asRead) {
    return saveRecord(data, Collections::employees, edited, asRead, QStringLiteral("Failed to update employee: "));
}

QFuture<void> saveEdited(DataService& data, const ServiceUserModel& edited, const ServiceUserModel& asRead) {
    return saveRecord(data, Collections::serviceUsers, edited, asRead,
                      QStringLiteral("Failed to update service user: "));
}

QFuture<void> saveEdited(DataService& data, const TrainingModel& edited, const TrainingModel& asRead) {
    return saveRecord(data, Collections::trainings, edited, asRead);
}

QFuture<void> saveEdited(DataService& data, const ComplianceRecordModel& edited, const ComplianceRecordModel& asRead) {
    return saveRecord(data, Collections::complianceRecords, edited, asRead);
}

QFuture<void> saveEdited(DataService& data, const LocationModel& edited, const LocationModel& asRead) {
    return saveRecord(data, Collections::locations, edited, asRead);
}

QFuture<DocList> saveRotaRange(DataService& data, const QDate& first, const QDate& last,
                               const AssignmentMap& assignments, bool isDraft, const DocList& readDays) {
    const QString& collection = isDraft ? Collections::rotaDraftDays : Collections::rotaDays;
    const DocBatch days = rotaDayDocs(first, last, assignments);
    // These maps are returned so that the next guarded save of the same days compares against
    // exactly what was written.
    const DocList written(days.begin(), days.end());
    const QString failurePrefix = QStringLiteral("Failed to save rota range: ");
    auto* shared = dynamic_cast<ConcurrentStore*>(&data.store());
    // Without a ConcurrentStore, every day is written unchecked, yet the documents written are
    // still returned.
    if (!shared)
        return withFailurePrefix(data.store().putAll(collection, days).then([written] { return written; }),
                                 failurePrefix);

    QHash<QString, Json> read;
    for (const StoredDoc& day : readDays) read.insert(day.id, day.data);
    // Every day written must be as read, a day that had no document included.
    ReadChecks checks;
    for (const StoredDoc& day : days) {
        // A day missing from readDays expects no stored document. So a day first filled now is
        // refused if another program created its document in the meantime.
        const std::optional<Json> asRead =
            read.contains(day.id) ? std::optional<Json>(read.value(day.id)) : std::nullopt;
        // Unlike saveRecord, this compares raw maps, so any change to the stored day counts as
        // changed, lastUpdated included.
        checks.emplace_back(day.id, [asRead](const std::optional<Json>& stored) { return stored == asRead; });
    }
    QFuture<DocList> saved =
        shared->putAllIfStillAsRead(collection, days, std::move(checks)).then([written] { return written; });
    return inManagersWords(saved, changedWhileEditing(QStringLiteral("This week"), *shared), failurePrefix);
}

}  // namespace GuardedSaves
