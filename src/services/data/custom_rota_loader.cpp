/*
 * Loads the custom rota view's data on pool threads, blocking on the data service's futures there.
 * load reads staff, clients and patterns first, then hands them to readRange. loadRange starts
 * from records already held. readRange puts a fresh rota and fresh rows into held and turns any
 * exception into a failed Result.
 */
#include "services/data/custom_rota_loader.h"

#include "models/app_error.h"
#include "services/data/data_service.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {

template <class T>
T valueOf(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}


// Runs on a pool thread: waits for the store's futures, which complete on its worker.
Result<CustomRotaData> readRange(DataService& data, CustomRotaData held, const QDate& first, const QDate& last) {
    try {
        // Assigning new shared pointers drops held's hold on the old rota. If that was the last
        // reference, it is freed here on the pool thread.
        held.assignments = std::make_shared<const AssignmentMap>(
            valueOf(data.tryLoadRotaRange(first, last, held.staff, false).result()));
        // Rows are derived from the new assignments, so they must be built after them.
        held.rows = std::make_shared<const std::vector<CustomRotaRow>>(
            customRotaRows(*held.assignments, held.clients, held.patterns));
        return Result<CustomRotaData>::success(std::move(held));
    } catch (const std::exception&) {
        return Result<CustomRotaData>::failure(errorMessage(std::current_exception()));
    }
}

}  // namespace

QFuture<Result<CustomRotaData>> CustomRotaLoader::load(DataService& data, const QDate& first, const QDate& last) {
    return QtConcurrent::run([&data, first, last]() -> Result<CustomRotaData> {
        try {
            CustomRotaData held;
            held.staff = valueOf(data.tryFetchEmployees().result());
            held.clients = valueOf(data.tryFetchServiceUsers().result());
            held.patterns = data.fetchShiftPatterns().result();
            return readRange(data, std::move(held), first, last);
        } catch (const std::exception&) {
            return Result<CustomRotaData>::failure(errorMessage(std::current_exception()));
        }
    });
}

QFuture<Result<CustomRotaData>> CustomRotaLoader::loadRange(DataService& data, CustomRotaData held, const QDate& first,
                                                            const QDate& last) {
    // held is moved into the lambda, which is mutable so that it can be moved on into readRange.
    return QtConcurrent::run([&data, held = std::move(held), first, last]() mutable {
        return readRange(data, std::move(held), first, last);
    });
}
