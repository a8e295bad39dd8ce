// store dump: the stored documents of one collection, as the store gives them,
// printed one by one as they are read so a large collection is never held.
#include "cli/cli_support.h"
#include "services/store/collections.h"
#include "services/store/local_store.h"

namespace {

Json runDump(cli::CommandContext& context) {
    const auto parsed = cli::parseArgs(context.args());
    cli::expectPositional(parsed, 1, 1);
    const QString collection = parsed.positional.first();
    // A collection that an older or newer version left in the file is dumped
    // too; any other name is most likely mistyped.
    if (!Collections::isKnown(collection) && !await(context.store()->collections()).contains(collection))
        Collections::requireKnown(collection);
    cli::JsonArrayPrinter printer;
    await(context.store()->forEach(collection, [&printer](const StoredDoc& doc) {
        Json entry = Json::object();
        entry["id"] = toStd(doc.id);
        entry["data"] = doc.data;
        printer.add(entry);
    }));
    printer.finish();
    return Json(Json::value_t::discarded);
}

const bool registered =
    cli::registerCommand(QStringLiteral("store dump"), runDump, QStringLiteral("store dump COLLECTION"));

}  // namespace
