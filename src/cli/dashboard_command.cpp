// dashboard [--today D]: the figures and lists of the dashboard screen for that day.
#include "cli/cli_support.h"
#include "models/app_error.h"
#include "services/engine/compliance_status.h"
#include "services/data/dashboard_loader.h"
#include "services/engine/dashboard_service.h"
#include "services/engine/rota_slots.h"

namespace {

// Every day in the output goes through this one conversion, so all five lists write their dates in
// the same text form.
std::string day(const QDate& date) { return toStd(rota::dayText(date)); }

// Unwraps a loader result; a failed read becomes an AppError, so the command exits with status 1
// and prints no partial dashboard.
template <class T>
T valueOf(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

// Takes no positional words; --today is optional and, when absent, the current date is used, so
// the same day drives every list below.
Json runDashboard(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args(), {"--today"});
    cli::expectPositional(parsed, 0, 0);
    const auto todayText = parsed.value("--today");
    const QDate today = todayText ? cli::parseDate(*todayText, "--today") : QDate::currentDate();

    // The base must be loaded first: the unfilled-shift query takes it, together with the chosen
    // day, as input.
    const DashboardBase base = valueOf(await(DashboardLoader::loadBase(context.data())));
    const QList<UnfilledShift> unfilledShifts =
        valueOf(await(DashboardLoader::loadUnfilledShifts(context.data(), base, today)));
    // Compliance records and time-off requests carry only an employee id, so the staff name is
    // looked up in the loaded base.
    const auto nameOf = [&](const QString& id) { return toStd(base.staffName(id)); };
    const QList<EmployeeModel>& staff = base.staff;
    const QList<ServiceUserModel>& clients = base.clients;

    Json unfilled = Json::array();
    for (const auto& u : unfilledShifts)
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
    // Each record's status is computed against the same day that selected it as expiring, so the
    // list and its statuses agree.
    for (const auto& r : ComplianceStatus::computeExpiringRecords(today, base.complianceRecords))
        expiring.push_back(Json{{"recordId", toStd(r.id)},
                                {"staffName", nameOf(r.employeeId)},
                                {"name", toStd(r.name)},
                                {"expiryDate", day(r.expiryDate->date())},
                                {"status", toStd(complianceStatusLevelName(ComplianceStatus::computeStatus(today, r)))}});
    Json timeOff = Json::array();
    for (const auto& t : DashboardService::computePendingTimeOffRequests(base.pendingTimeOff))
        timeOff.push_back(Json{{"requestId", toStd(t.id)},
                               {"staffName", nameOf(t.employeeId)},
                               {"startDate", day(t.startDate.date())},
                               {"endDate", day(t.endDate.date())}});

    // Keys are printed in insertion order, so the three counts come before the lists; a list with
    // nothing in it is printed as an empty array.
    Json out = Json::object();
    out["activeStaff"] = base.activeStaffCount();
    out["clients"] = clients.size();
    out["locations"] = base.locationCount;
    out["unfilledShifts"] = unfilled;
    out["serviceEndDates"] = endings;
    out["importantDatesNeedingStaff"] = needing;
    out["expiringCompliance"] = expiring;
    out["pendingTimeOff"] = timeOff;
    return out;
}

// Runs during static initialisation, so the command is in the registry before run() looks up the
// command line.
const bool registered = cli::registerCommand("dashboard", runDashboard, "dashboard [--today D]");

}  // namespace
