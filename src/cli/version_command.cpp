/*
 * Registers the "version" command, which refuses any positional argument and answers with a map
 * holding the application's version.
 */
#include "cli/cli_support.h"
#include "services/platform/app_paths.h"

namespace {

Json runVersion(cli::CommandContext& context) {
    cli::expectPositional(cli::parseArgs(context.args()), 0, 0);
    Json out = Json::object();
    out["version"] = AppPaths::appVersion;
    return out;
}

const bool registered = cli::registerCommand(QStringLiteral("version"), runVersion, QStringLiteral("version"));

}  // namespace
