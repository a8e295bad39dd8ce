/*
 * Turns loaded dashboard data into the rows of the five cards. Each function walks a list, either
 * given directly or computed by DashboardService or ComplianceStatus from the base data and
 * today's date. For each item it writes a title and a dated subtitle and attaches a
 * NavigationRequest naming the screen to open. Where that screen takes a filter, the request also
 * carries it: an employee name as the search, or a client id. Rows keep the order of the lists
 * they come from.
 */
#include "ui/screens/dashboard/dashboard_entries.h"

#include "models/date_text.h"
#include "services/engine/compliance_status.h"


namespace {

// Separates a date from the shift name or the important-date type in subtitles.
const QString dot = QStringLiteral(" • ");

// A request with only the target screen set; every other field keeps its default.
NavigationRequest open(AppScreen screen) {
    NavigationRequest request;
    request.screen = screen;
    return request;
}

}  // namespace

namespace DashboardEntries {

QList<DashboardEntry> unfilledShifts(const QList<UnfilledShift>& shifts) {
    QList<DashboardEntry> entries;
    entries.reserve(shifts.size());
    for (const UnfilledShift& shift : shifts)
        entries.append({shift.clientName, dateText(shift.date, QStringLiteral("ddd, dd MMM")) + dot + shift.shiftName,
                        open(AppScreen::rota)});
    return entries;
}

QList<DashboardEntry> serviceEndDates(const DashboardBase& base, const QDate& today) {
    QList<DashboardEntry> entries;
    for (const ExpiringEmployee& e : DashboardService::computeUpcomingServiceEndDates(base.staff, today)) {
        NavigationRequest request = open(AppScreen::employees);
        // The employees screen receives the employee's name as its search query.
        request.employeeSearchQuery = e.employee.name;
        entries.append({e.employee.name, QStringLiteral("Ends ") + dateText(e.endDate, QStringLiteral("ddd, dd MMM yyyy")),
                        request});
    }
    return entries;
}

QList<DashboardEntry> importantDatesNeedingStaff(const DashboardBase& base, const QDate& today) {
    QList<DashboardEntry> entries;
    for (const UnassignedImportantDate& d :
         DashboardService::computeUpcomingImportantDatesNeedingStaff(base.clients, today)) {
        NavigationRequest request = open(AppScreen::importantDates);
        // The important-dates screen receives the client's id.
        request.importantDatesClientId = d.client.id;
        entries.append({d.client.name,
                        dateText(d.importantDate.date.date(), QStringLiteral("ddd, dd MMM")) + dot + d.importantDate.type,
                        request});
    }
    return entries;
}

QList<DashboardEntry> expiringCompliance(const DashboardBase& base, const QDate& today) {
    QList<DashboardEntry> entries;
    for (const ComplianceRecordModel& r : ComplianceStatus::computeExpiringRecords(today, base.complianceRecords)) {
        // The expiry date is optional. Records with no date are still listed, with "No expiry
        // date" in place of a date.
        const QString expiry = r.expiryDate
                                   ? QStringLiteral("Expires ") +
                                         dateText(r.expiryDate->date(), QStringLiteral("ddd, dd MMM yyyy"))
                                   : QStringLiteral("No expiry date");
        // The staff member's name comes from base.staffName by employee id and is joined to the
        // record name with a dash.
        entries.append({base.staffName(r.employeeId) + QStringLiteral(" — ") + r.name, expiry,
                        open(AppScreen::compliance)});
    }
    return entries;
}

QList<DashboardEntry> pendingTimeOff(const DashboardBase& base) {
    QList<DashboardEntry> entries;
    for (const TimeOffRequestModel& t : DashboardService::computePendingTimeOffRequests(base.pendingTimeOff))
        entries.append({base.staffName(t.employeeId),
                        dateText(t.startDate.date(), QStringLiteral("dd MMM")) + QStringLiteral(" — ") +
                            dateText(t.endDate.date(), QStringLiteral("dd MMM yyyy")),
                        open(AppScreen::holidays)});
    return entries;
}

}  // namespace DashboardEntries
