/*
 * Loads a rota range on a thread-pool thread. It starts the independent fetches first and then
 * waits on each one, so the reads can overlap. Staff and clients arrive as Results, and a failed
 * one throws AppError through valueOf. Any std::exception becomes a failed Result, so callers
 * check the Result rather than catch. The assignments are derived from the same day documents that
 * are kept in RotaData.
 */
#include "services/data/rota_data_loader.h"

#include "models/app_error.h"
#include "services/engine/auto_scheduler.h"
#include "services/data/data_service.h"
#include "services/data/rota_day_docs.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

// Turns a failed Result into an exception, so the first failed read ends the load.
template <class T>
T valueOf(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

}  // namespace

QFuture<Result<RotaData>> RotaDataLoader::load(DataService& data, const QDate& first, const QDate& last, bool isDraft) {
    // Waits on the data service's own futures off the calling thread; they
    // complete on the store's worker, so nothing here needs the caller's loop.
    return QtConcurrent::run([&data, first, last, isDraft]() -> Result<RotaData> {
        try {
            auto staff = data.tryFetchEmployees();
            auto clients = data.tryFetchServiceUsers();
            auto patterns = data.fetchShiftPatterns();
            auto trainings = data.fetchTrainings();
            auto configs = data.fetchPriorityConfigs();
            auto compliance = data.fetchComplianceRecords();
            RotaData d;
            // result() blocks this pool thread until that fetch has completed.
            d.staff = valueOf(staff.result());
            d.clients = valueOf(clients.result());
            d.patterns = patterns.result();
            d.trainings = trainings.result();
            d.priorityConfigs = configs.result();
            d.complianceRecords = compliance.result();
            // visibleDates is computed before the slot ids, which are built from it.
            d.visibleDates = RotaRulesEngine::getVisibleDates(DateRange{first, last}, first);
            // The end day is excluded by fetchAssignmentsForDateRange, so passing last plus one
            // brings in the last day's team leaders.
            auto leaders = data.fetchAssignmentsForDateRange(first, last.addDays(1));
            const QString firstDay = first.toString(QStringLiteral("yyyy-MM-dd"));
            const QString lastDay = last.toString(QStringLiteral("yyyy-MM-dd"));
            // Both copies are read by id between the two formatted days, whichever isDraft
            // chooses.
            auto draftDays = data.store().getIdRange(Collections::rotaDraftDays, firstDay, lastDay);
            auto liveDays = data.store().getIdRange(Collections::rotaDays, firstDay, lastDay);
            d.teamLeaders = leaders.result();
            d.draftDays = draftDays.result();
            d.liveDays = liveDays.result();
            // Only the chosen copy fills assignments. Staff ids missing from d.staff are dropped,
            // as rotaAssignmentsOf skips them.
            d.assignments = rotaAssignmentsOf(isDraft ? d.draftDays : d.liveDays,
                                              isDraft ? Collections::rotaDraftDays : Collections::rotaDays, d.staff);
            d.slotIds = AutoScheduler::buildAllSlotIds(d.clients, d.patterns, d.visibleDates);
            return Result<RotaData>::success(std::move(d));
        } catch (const std::exception&) {
            return Result<RotaData>::failure(errorMessage(std::current_exception()));
        }
    });
}
