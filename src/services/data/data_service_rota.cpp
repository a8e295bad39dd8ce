// Rota days: one document per calendar day, in the draft or the live collection.
#include "services/data/data_service.h"

#include "services/data/data_service_support.h"
#include "services/data/rota_day_docs.h"

#include <QHash>

using namespace DataServiceSupport;

namespace {

// Zero-padded year-month-day ids sort as strings in date order, so the ids between two days cover
// the days between them.
const QString dayFormat = QStringLiteral("yyyy-MM-dd");

const QString& rotaCollection(bool isDraft) { return isDraft ? Collections::rotaDraftDays : Collections::rotaDays; }

}  // namespace

QFuture<Result<AssignmentMap>> DataService::tryLoadRotaRange(const QDate& first, const QDate& last,
                                                       const QList<EmployeeModel>& staff, bool isDraft) {
    const QString& collection = rotaCollection(isDraft);
    return asResult(m_store->getIdRange(collection, first.toString(dayFormat), last.toString(dayFormat))
                        .then([collection, staff](const DocList& days) {
                            // Unreadable day documents make rotaAssignmentsOf fail, which asResult
                            // turns into a failed Result.
                            return rotaAssignmentsOf(days, collection, staff);
                        }));
}

QFuture<AssignmentMap> DataService::loadRotaRange(const QDate& first, const QDate& last, const QList<EmployeeModel>& staff,
                                            bool isDraft) {
    return tryLoadRotaRange(first, last, staff, isDraft).then([](const Result<AssignmentMap>& result) {
        // A failed read looks the same as an empty rota, so callers that save afterwards should
        // use tryLoadRotaRange.
        return result.ok() ? result.value() : AssignmentMap{};
    });
}

QFuture<void> DataService::saveRotaRange(const QDate& first, const QDate& last, const AssignmentMap& assignments,
                                         bool isDraft) {
    // Any failure, including one from building the day documents, fails the save with this prefix.
    return withFailurePrefix(m_store->putAll(rotaCollection(isDraft), rotaDayDocs(first, last, assignments)),
                             QStringLiteral("Failed to save rota range: "));
}
