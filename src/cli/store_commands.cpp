// store dump: the stored documents of one collection, as the store gives them.
#include "cli/cli_support.h"
#include "services/store/local_store.h"

namespace {

Json runDump(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args());
    cli::expectPositional(parsed, 1, 1);
    Json out = Json::array();
    for (const auto& doc : await(context.store()->getAll(parsed.positional.first()))) {
        Json entry = Json::object();
        entry["id"] = toStd(doc.id);
        entry["data"] = doc.data;
        out.push_back(std::move(entry));
    }
    return out;
}

const bool registered =
    cli::registerCommand(QStringLiteral("store dump"), runDump, QStringLiteral("store dump COLLECTION"));

}  // namespace
