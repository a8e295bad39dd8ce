/*
 * Builds the dashboard's lists from rota slots, time-off requests, clients and staff. Each
 * function filters its input and then stable-sorts by calendar day, so entries of one day keep
 * their input order. Unfilled shifts come from every slot identifier
 * AutoScheduler::buildAllSlotIds makes for the given days, tested against the assignment map. The
 * two look-ahead lists use a window from today through 14 days later, both ends included.
 */
#include "services/engine/dashboard_service.h"

#include "services/engine/auto_scheduler.h"

#include <QHash>
#include <algorithm>

QList<UnfilledShift> DashboardService::computeUnfilledShifts(const QList<ServiceUserModel>& clients,
                                                             const AssignmentMap& assignments,
                                                             const QList<ShiftPattern>& patterns,
                                                             const QList<QDate>& days) {
    QHash<QString, QString> clientNames;
    // Only the first client or pattern with a given id is recorded, so a later duplicate never
    // replaces its name.
    for (const auto& c : clients)
        if (!clientNames.contains(c.id)) clientNames.insert(c.id, c.name);
    QHash<QString, QString> shiftNames;
    for (const auto& p : patterns)
        if (!shiftNames.contains(p.id)) shiftNames.insert(p.id, p.name);

    const rota::KnownPatterns known(patterns);
    QList<UnfilledShift> unfilled;
    for (const auto& slotId : AutoScheduler::buildAllSlotIds(clients, patterns, days)) {
        // A slot counts as unfilled exactly when staffAt gives nothing for it.
        if (assignments.staffAt(slotId)) continue;
        const rota::SlotParts parts = rota::splitSlot(slotId, known);
        const auto date = rota::readDay(parts.day);
        // Identifiers that do not split into a slot or whose day text is unreadable are dropped
        // rather than shown with an invalid date.
        if (!parts.isSlot || !date) continue;
        unfilled.append(UnfilledShift{clientNames.value(parts.clientId, QStringLiteral("Unknown Client")), *date,
                                      shiftNames.value(parts.patternId, parts.patternId)});
    }
    std::stable_sort(unfilled.begin(), unfilled.end(),
                     [](const UnfilledShift& a, const UnfilledShift& b) { return a.date < b.date; });
    return unfilled;
}

// Sorts every request it is given, earliest request day first; nothing here filters by status.
QList<TimeOffRequestModel> DashboardService::computePendingTimeOffRequests(const QList<TimeOffRequestModel>& requests) {
    QList<TimeOffRequestModel> sorted = requests;
    std::stable_sort(sorted.begin(), sorted.end(), [](const TimeOffRequestModel& a, const TimeOffRequestModel& b) {
        // Comparing dates rather than date-times makes requests made on one day tie, so they keep
        // their input order.
        return a.requestedAt.date() < b.requestedAt.date();
    });
    return sorted;
}

QList<UnassignedImportantDate> DashboardService::computeUpcomingImportantDatesNeedingStaff(
    const QList<ServiceUserModel>& clients, const QDate& today) {
    // The window spans 15 calendar days; for example, today on the 1st gives the 1st through the
    // 15th.
    const QDate last = today.addDays(14);
    QList<UnassignedImportantDate> found;
    for (const auto& c : clients) {
        for (const auto& d : c.importantDates) {
            // Only the start day is tested, so a date that began before today is left out even if
            // it still runs.
            const QDate first = d.date.date();
            // A date with any nominated staff id is never listed.
            if (d.assignedStaffIds.isEmpty() && today <= first && first <= last)
                found.append(UnassignedImportantDate{c, d});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const UnassignedImportantDate& a, const UnassignedImportantDate& b) {
        return a.importantDate.date.date() < b.importantDate.date.date();
    });
    return found;
}

QList<ExpiringEmployee> DashboardService::computeUpcomingServiceEndDates(const QList<EmployeeModel>& staff,
                                                                        const QDate& today) {
    const QDate last = today.addDays(14);
    QList<ExpiringEmployee> found;
    for (const auto& s : staff) {
        // Staff without a service end date are never listed.
        if (!s.serviceEndDate) continue;
        const QDate end = s.serviceEndDate->date();
        if (today <= end && end <= last) found.append(ExpiringEmployee{s, end});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const ExpiringEmployee& a, const ExpiringEmployee& b) { return a.endDate < b.endDate; });
    return found;
}
