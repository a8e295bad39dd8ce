// pdf rota | pdf list | pdf week: the printed documents, written to a file.
#include "cli/cli_support.h"
#include "services/print/custom_rota_print.h"
#include "services/data/data_service.h"
#include "services/print/rota_pdf_service.h"
#include "services/engine/rota_rules_engine.h"

#include <QSaveFile>

namespace {

// An empty document (no days to print) writes no file, as the program's own
// print actions hand nothing to the printer then.
Json writePdf(const QByteArray& bytes, const QString& fileName) {
    // Empty bytes write nothing, yet a document with a zero byte count is still returned.
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    if (!bytes.isEmpty()) {
        QSaveFile file(fileName);
        // An open failure, a short write or a failed commit each raise the same AppError, carrying
        // the file's error text.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw AppError(QStringLiteral("Could not write %1: %2").arg(fileName, file.errorString()));
    }
    // The byte count is the only output, and it is 0 when no file was written.
    Json out = Json::object();
    out["bytes"] = bytes.size();
    return out;
}

// Turns a failed Result into an AppError (exit 1), so nothing is printed from data that could not
// be read.
template <class T>
T valueOrThrow(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

// Needs exactly one positional word, the output file. --from and --to are required; --staff,
// --client and --shift are optional filters passed on unchanged.
Json runList(cli::CommandContext& context) {
    const cli::ParsedArgs args = cli::parseArgs(
        context.args(), {"--from", "--to", "--staff", "--client", "--shift"});
    cli::expectPositional(args, 1, 1);
    const QDate from = cli::parseDate(args.require("--from"), "--from");
    const QDate to = cli::parseDate(args.require("--to"), "--to");
    const CustomRotaFilters filters{args.value("--staff"), args.value("--client"), args.value("--shift")};

    DataService& data = context.data();
    const QList<EmployeeModel> staff = valueOrThrow(await(data.tryFetchEmployees()));
    // An unknown staff id given to --staff raises an error right after the staff list is read,
    // before clients, patterns or the rota are fetched.
    if (filters.staffId &&
        std::none_of(staff.begin(), staff.end(), [&](const EmployeeModel& e) { return e.id == *filters.staffId; }))
        throw AppError(QStringLiteral("No staff member has the identifier %1").arg(*filters.staffId));
    const QList<ServiceUserModel> clients = valueOrThrow(await(data.tryFetchServiceUsers()));
    const QList<ShiftPattern> patterns = await(data.fetchShiftPatterns());
    // The last argument false reads the live rota, not the draft, for the range given.
    const AssignmentMap live = valueOrThrow(await(data.tryLoadRotaRange(from, to, staff, false)));

    // The same filters shape both the print input and the PDF bytes, together with the staff list.
    const CustomRotaPrintInput input = customRotaPrintInput(live, clients, patterns, from, to, filters);
    return writePdf(await(customRotaPdfBytes(input, staff, filters)), args.positional.first());
}

// parseStaffRange requires --staff, --from, --to and the file, and rejects a --to that is before
// --from.
Json runWeek(cli::CommandContext& context) {
    const cli::StaffRangeArgs range = cli::parseStaffRange(context.args());
    return writePdf(await(staffWeekPdfBytes(context.data(), range.staffId, range.from, range.to)), range.file);
}

// --source live|draft: the rota collection that stands for the rota as it is.
bool isDraftSource(const cli::ParsedArgs& args) {
    const QString source = args.value("--source").value_or("draft");
    if (source != "live" && source != "draft")
        throw cli::UsageError(QStringLiteral("--source must be live or draft, not %1").arg(source));
    return source == "draft";
}

Json runRota(cli::CommandContext& context) {
    const cli::ParsedArgs args = cli::parseArgs(context.args(), {"--from", "--to", "--source"});
    cli::expectPositional(args, 1, 1);
    const QDate from = cli::parseDate(args.require("--from"), "--from");
    const QDate to = cli::parseDate(args.require("--to"), "--to");
    const bool draft = isDraftSource(args);

    DataService& data = context.data();
    const QList<EmployeeModel> staff = valueOrThrow(await(data.tryFetchEmployees()));
    const QList<ServiceUserModel> clients = valueOrThrow(await(data.tryFetchServiceUsers()));
    const QList<ShiftPattern> patterns = await(data.fetchShiftPatterns());
    const AssignmentMap rota = valueOrThrow(await(data.tryLoadRotaRange(from, to, staff, draft)));
    // The days to print come from the rules engine's visible dates for the range, with --from also
    // given as the second argument.
    const QList<QDate> days = RotaRulesEngine::getVisibleDates(DateRange{from, to}, from);
    // A file takes any paper, as the print dialog's "print to file" does.
    const WallRotaOptions options{await(data.fetchOrganization()).name, true};

    return writePdf(await(RotaPdfService::generateRotaPdfBytes(rota, clients, days, patterns, options)),
                    args.positional.first());
}

// Each command group registers under its own word pair; the flags stay unused, since only the side
// effect of registering is needed.
const bool rotaRegistered =
    cli::registerCommand("pdf rota", runRota, "pdf rota --from D --to D [--source live|draft] FILE");

const bool listRegistered = cli::registerCommand(
    "pdf list", runList, "pdf list --from D --to D [--staff ID] [--client ID] [--shift ID] FILE");

const bool weekRegistered =
    cli::registerCommand("pdf week", runWeek, "pdf week --staff ID --from D --to D FILE");

}  // namespace
