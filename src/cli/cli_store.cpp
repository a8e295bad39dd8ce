// The store and DataService of a command, opened on first use.
#include "cli/cli_support.h"

#include "services/data/data_service.h"
#include "services/store/store_location.h"

namespace cli {

std::shared_ptr<DocumentStore> CommandContext::documentStore() {
    if (!m_store) m_store = await(StoreLocation::open(m_storeLocation, m_dataDir));
    return m_store;
}

std::shared_ptr<LocalStore> CommandContext::store() { return documentStore(); }

DataService& CommandContext::data() {
    DataService::configure(store(), m_dataDir);
    return DataService::instance();
}

CommandHandler asOneWrite(CommandHandler handler) {
    return [handler = std::move(handler)](CommandContext& context) {
        const std::shared_ptr<DocumentStore> store = context.documentStore();
        await(store->holdWrites());
        Json out;
        try {
            out = handler(context);
        } catch (...) {
            // The handler's own failure is the one to report.
            try {
                await(store->endHeldWrites(false));
            } catch (...) {
            }
            throw;
        }
        await(store->endHeldWrites(true));
        return out;
    };
}

}  // namespace cli
