/*
 * Loads what the dashboard shows: the base records, and the unfilled shifts of the rest of the
 * week. loadBase starts all six reads before waiting on any, gathers them on a pool thread, and
 * turns a failed read into a failed Result. loadUnfilledShifts needs a base from loadBase for its
 * staff, clients and patterns. It chains its computation onto the rota read with then, without
 * waiting.
 */
#include "services/data/dashboard_loader.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/engine/rota_rules_engine.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

template <class T>
T valueOf(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

}  // namespace

qsizetype DashboardBase::activeStaffCount() const {
    // Only the exact, case-sensitive status "Active" is counted.
    return std::count_if(staff.begin(), staff.end(),
                         [](const EmployeeModel& e) { return e.contractStatus == QLatin1String("Active"); });
}

QString DashboardBase::staffName(const QString& staffId) const {
    // Ids with no stored staff member show as "Unknown".
    return staffNames.value(staffId, QStringLiteral("Unknown"));
}

QFuture<Result<DashboardBase>> DashboardLoader::loadBase(DataService& data) {
    // Waits on the data service's futures off the calling thread; they
    // complete on the store's worker, so nothing here needs the caller's loop.
    return QtConcurrent::run([&data]() -> Result<DashboardBase> {
        try {
            auto staff = data.tryFetchEmployees();
            auto clients = data.tryFetchServiceUsers();
            auto locations = data.store().getAll(Collections::locations);
            auto patterns = data.fetchShiftPatterns();
            auto compliance = data.fetchComplianceRecords();
            auto pending = data.fetchPendingTimeOffRequests();
            DashboardBase base;
            base.staff = valueOf(staff.result());
            base.clients = valueOf(clients.result());
            // Only the count of locations is kept.
            base.locationCount = locations.result().size();
            base.patterns = patterns.result();
            base.complianceRecords = compliance.result();
            base.pendingTimeOff = pending.result();
            // With duplicate ids, the first employee's name is kept.
            for (const EmployeeModel& e : base.staff)
                if (!base.staffNames.contains(e.id)) base.staffNames.insert(e.id, e.name);
            return Result<DashboardBase>::success(std::move(base));
        } catch (const std::exception&) {
            return Result<DashboardBase>::failure(errorMessage(std::current_exception()));
        }
    });
}

QList<QDate> DashboardLoader::restOfWeek(const QDate& today) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. For example, a Wednesday (3) adds 4 days,
    // and a Sunday adds 0, so the range ends on this week's Sunday.
    const QDate sunday = today.addDays(7 - today.dayOfWeek());
    return RotaRulesEngine::getVisibleDates(DateRange{today, sunday}, today);
}

QFuture<Result<QList<UnfilledShift>>> DashboardLoader::loadUnfilledShifts(DataService& data, const DashboardBase& base,
                                                                         const QDate& today) {
    const QList<QDate> days = restOfWeek(today);
    return data.tryLoadRotaRange(days.first(), days.last(), base.staff, false)
        .then([clients = base.clients, patterns = base.patterns, days](const Result<AssignmentMap>& live) {
            // A failed rota read passes its error on unchanged.
            if (!live.ok()) return Result<QList<UnfilledShift>>::failure(live.error());
            return Result<QList<UnfilledShift>>::success(
                DashboardService::computeUnfilledShifts(clients, live.value(), patterns, days));
        });
}
