// dashboard [--today D]: the figures and lists of the dashboard screen for that day.
#include "cli/cli_support.h"
#include "models/app_error.h"
#include "services/engine/compliance_status.h"
#include "services/engine/dashboard_service.h"
#include "services/data/data_service.h"
#include "services/engine/rota_rules_engine.h"

#include <QHash>

namespace {

std::string day(const QDate& date) { return toStd(rota::dayText(date)); }

template <class T>
T valueOf(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

Json runDashboard(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args(), {"--today"});
    cli::expectPositional(parsed, 0, 0);
    const auto todayText = parsed.value("--today");
    const QDate today = todayText ? cli::parseDate(*todayText, "--today") : QDate::currentDate();

    DataService& data = context.data();
    const QList<EmployeeModel> staff = valueOf(await(data.tryFetchEmployees()));
    const QList<ServiceUserModel> clients = valueOf(await(data.tryFetchServiceUsers()));
    const qsizetype locations = await(context.store()->getAll(Collections::locations)).size();
    const QList<ShiftPattern> patterns = await(data.fetchShiftPatterns());
    const QList<ComplianceRecordModel> compliance = await(data.fetchComplianceRecords());
    const QList<TimeOffRequestModel> pending = await(data.fetchPendingTimeOffRequests());

    // Today and the rest of its week, Monday to Sunday.
    const QDate sunday = today.addDays(7 - today.dayOfWeek());
    const AssignmentMap live = valueOf(await(data.tryLoadRotaRange(today, sunday, staff, false)));
    const QList<QDate> days = RotaRulesEngine::getVisibleDates(DateRange{today, sunday}, today);

    QHash<QString, QString> staffNames;
    for (const auto& s : staff)
        if (!staffNames.contains(s.id)) staffNames.insert(s.id, s.name);
    const auto nameOf = [&](const QString& id) { return toStd(staffNames.value(id, QStringLiteral("Unknown"))); };

    qint64 active = 0;
    for (const auto& s : staff) active += s.contractStatus == QLatin1String("Active");

    Json unfilled = Json::array();
    for (const auto& u : DashboardService::computeUnfilledShifts(clients, live, patterns, days))
        unfilled.push_back(Json{{"clientName", toStd(u.clientName)}, {"date", day(u.date)}, {"shiftName", toStd(u.shiftName)}});
    Json endings = Json::array();
    for (const auto& e : DashboardService::computeUpcomingServiceEndDates(staff, today))
        endings.push_back(Json{{"staffId", toStd(e.employee.id)}, {"name", toStd(e.employee.name)}, {"endDate", day(e.endDate)}});
    Json needing = Json::array();
    for (const auto& n : DashboardService::computeUpcomingImportantDatesNeedingStaff(clients, today))
        needing.push_back(Json{{"clientId", toStd(n.client.id)},
                               {"clientName", toStd(n.client.name)},
                               {"date", day(n.importantDate.date.date())},
                               {"type", toStd(n.importantDate.type)}});
    Json expiring = Json::array();
    for (const auto& r : ComplianceStatus::computeExpiringRecords(today, compliance))
        expiring.push_back(Json{{"recordId", toStd(r.id)},
                                {"staffName", nameOf(r.employeeId)},
                                {"name", toStd(r.name)},
                                {"expiryDate", day(r.expiryDate->date())},
                                {"status", toStd(complianceStatusLevelName(ComplianceStatus::computeStatus(today, r)))}});
    Json timeOff = Json::array();
    for (const auto& t : DashboardService::computePendingTimeOffRequests(pending))
        timeOff.push_back(Json{{"requestId", toStd(t.id)},
                               {"staffName", nameOf(t.employeeId)},
                               {"startDate", day(t.startDate.date())},
                               {"endDate", day(t.endDate.date())}});

    Json out = Json::object();
    out["activeStaff"] = active;
    out["clients"] = clients.size();
    out["locations"] = locations;
    out["unfilledShifts"] = unfilled;
    out["serviceEndDates"] = endings;
    out["importantDatesNeedingStaff"] = needing;
    out["expiringCompliance"] = expiring;
    out["pendingTimeOff"] = timeOff;
    return out;
}

const bool registered = cli::registerCommand("dashboard", runDashboard, "dashboard [--today D]");

}  // namespace
