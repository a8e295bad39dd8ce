// backup export|inspect|restore|auto: the bulk data screen's backup actions
// and the automatic backup, without a window.
#include "cli/cli_support.h"
#include "models/models.h"
#include "services/platform/app_paths.h"
#include "services/backup/backup_service.h"

namespace {

// Each command gets a new BackupService over the context's store, stamped with the running
// version. Its automatic backups go to the data folder's backups directory.
BackupService backupService(cli::CommandContext& context) {
    return BackupService(context.store(), QString::fromLatin1(AppPaths::appVersion),
                         AppPaths::backupsDirectory(context.dataDir()));
}

// The one positional argument of the command.
QString fileArgument(const cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args());
    // Exactly one positional argument is allowed. Because parseArgs gets no options here, any
    // --word is rejected as unknown.
    cli::expectPositional(parsed, 1, 1);
    return parsed.positional.first();
}

Json infoJson(const BackupInfo& info) {
    Json counts = Json::object();
    // Turns the collection-to-count map into a JSON object keyed by collection name.
    for (const auto& [collection, count] : info.collectionCounts) counts[toStd(collection)] = count;
    Json out = Json::object();
    out["createdAt"] = dateToJson(info.createdAt);
    out["appVersion"] = toStd(info.appVersion);
    out["documentCount"] = info.documentCount;
    out["collectionCounts"] = std::move(counts);
    return out;
}

Json runExport(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    Json out = Json::object();
    // await blocks until the export finishes; the number of exported documents is the whole
    // output.
    out["documentCount"] = await(backupService(context).exportToFile(file));
    return out;
}

Json runInspect(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    return infoJson(await(backupService(context).inspectFile(file)));
}

Json runRestore(cli::CommandContext& context) {
    const QString file = fileArgument(context);
    // Restore reports the same summary as inspect, for the file just restored.
    return infoJson(await(backupService(context).restoreFile(file)));
}

Json runAuto(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args());
    cli::expectPositional(parsed, 0, 1);
    // With no reason given, "launch" is recorded.
    const QString reason = parsed.positional.value(0, QStringLiteral("launch"));
    Json out = Json::object();
    out["path"] = toStd(await(backupService(context).writeAutomaticBackup(reason)));
    return out;
}

// Registration happens during static initialisation. registerCommand returns true every time, so
// all four calls run; the bool only gives them a place to run.
const bool registered = cli::registerCommand(QStringLiteral("backup export"), runExport, QStringLiteral("backup export FILE")) &&
                        cli::registerCommand(QStringLiteral("backup inspect"), runInspect, QStringLiteral("backup inspect FILE")) &&
                        cli::registerCommand(QStringLiteral("backup restore"), runRestore, QStringLiteral("backup restore FILE")) &&
                        cli::registerCommand(QStringLiteral("backup auto"), runAuto, QStringLiteral("backup auto [REASON]"));

}  // namespace
