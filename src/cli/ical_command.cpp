// ical: a staff member's live shifts of a range written as an iCalendar file.
#include "cli/cli_support.h"
#include "services/calendar/shift_calendar_export.h"

namespace {

Json runIcal(cli::CommandContext& context) {
    const cli::StaffRangeArgs range = cli::parseStaffRange(context.args());
    Json out = Json::object();
    out["events"] =
        await(ShiftCalendarExport::exportStaff(context.data(), range.staffId, {range.from, range.to}, range.file));
    return out;
}

const bool registered = cli::registerCommand("ical", runIcal, "ical --staff ID --from D --to D FILE");

}  // namespace
