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

Json countJson(int count) {
    Json out = Json::object();
    out["count"] = count;
    return out;
}

Json runImportWorkbook(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    ExcelService excel(context.data());
    Json out = Json::object();
    for (const auto& [label, count] : await(excel.importWorkbook(file))) out[toStd(label)] = count;
    return out;
}

Json runImportStaff(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    ExcelService excel(context.data());
    return countJson(await(excel.importEmployees(file)));
}

Json runImportClients(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    ExcelService excel(context.data());
    return countJson(await(excel.importServiceUsers(file)));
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
// training); from the command line it is stored whole or not at all.
const bool registered =
    cli::registerCommand(QStringLiteral("import workbook"), cli::asOneWrite(runImportWorkbook),
                         QStringLiteral("import workbook FILE")) &&
    cli::registerCommand(QStringLiteral("import staff"), cli::asOneWrite(runImportStaff),
                         QStringLiteral("import staff FILE")) &&
    cli::registerCommand(QStringLiteral("import clients"), cli::asOneWrite(runImportClients),
                         QStringLiteral("import clients FILE")) &&
    cli::registerCommand(QStringLiteral("template"), runTemplate, QStringLiteral("template FILE [--today D]"));

}  // namespace
