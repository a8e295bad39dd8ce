// ical: a staff member's live shifts of a range written as an iCalendar file.
#include "cli/cli_support.h"
#include "services/calendar/shift_calendar_export.h"

namespace {

Json runIcal(cli::CommandContext& context) {
    const cli::ParsedArgs args = cli::parseArgs(context.args(), {"--staff", "--from", "--to"});
    cli::expectPositional(args, 1, 1);
    const QString staffId = args.require("--staff");
    const QDate from = cli::parseDate(args.require("--from"), "--from");
    const QDate to = cli::parseDate(args.require("--to"), "--to");
    if (to < from) throw cli::UsageError(QStringLiteral("--to must not be before --from"));
    Json out = Json::object();
    out["events"] =
        await(ShiftCalendarExport::exportStaff(context.data(), staffId, {from, to}, args.positional.first()));
    return out;
}

const bool registered = cli::registerCommand("ical", runIcal, "ical --staff ID --from D --to D FILE");

}  // namespace
