// import workbook|staff|clients and template: the bulk data screen's workbook
// import and template, without a window.
#include "cli/cli_support.h"
#include "services/data/data_service.h"
#include "services/workbook/excel_service.h"

namespace {

// The one positional argument of the command.
QString fileArgument(const cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args());
    cli::expectPositional(parsed, 1, 1);
    return parsed.positional.first();
}

// "skipped": how many rows were passed over, and the first few with why.
Json skippedJson(const SkippedRows& skipped) {
    Json rows = Json::array();
    for (const SkippedRow& row : skipped.listed)
        rows.push_back(Json{{"sheet", toStd(row.sheet)}, {"row", row.row}, {"reason", toStd(row.reason)}});
    return Json{{"count", skipped.total}, {"rows", rows}};
}

Json sheetJson(const SheetImport& imported) {
    Json out = Json::object();
    out["count"] = imported.count;
    out["skipped"] = skippedJson(imported.skipped);
    return out;
}

Json runImportWorkbook(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    ExcelService excel(context.data());
    const WorkbookImport imported = await(excel.importWorkbook(file));
    Json out = Json::object();
    for (const auto& [label, count] : imported.counts) out[toStd(label)] = count;
    out["skipped"] = skippedJson(imported.skipped);
    return out;
}

Json runImportStaff(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    ExcelService excel(context.data());
    return sheetJson(await(excel.importEmployees(file)));
}

Json runImportClients(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    ExcelService excel(context.data());
    return sheetJson(await(excel.importServiceUsers(file)));
}

Json runTemplate(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args(), {QStringLiteral("--today")});
    cli::expectPositional(parsed, 1, 1);
    const QString file = parsed.positional.first();
    const auto todayText = parsed.value(QStringLiteral("--today"));
    const QDate today = todayText ? cli::parseDate(*todayText, QStringLiteral("--today")) : QDate::currentDate();
    if (!ExcelService::writeBulkUploadTemplate(file, today))
        throw AppError(QStringLiteral("The template could not be written: the workbook writer produced no data."));
    Json out = Json::object();
    out["path"] = toStd(file);
    return out;
}

// An import is several writes (shift patterns, staff in batches, clients,
// training); the import service stores it whole or not at all, here as in the
// desktop program.
const bool registered =
    cli::registerCommand(QStringLiteral("import workbook"), runImportWorkbook, QStringLiteral("import workbook FILE")) &&
    cli::registerCommand(QStringLiteral("import staff"), runImportStaff, QStringLiteral("import staff FILE")) &&
    cli::registerCommand(QStringLiteral("import clients"), runImportClients, QStringLiteral("import clients FILE")) &&
    cli::registerCommand(QStringLiteral("template"), runTemplate, QStringLiteral("template FILE [--today D]"));

}  // namespace
