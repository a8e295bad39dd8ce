// The store and DataService of a command, opened on first use.
#include "cli/cli_support.h"

#include "services/data/data_service.h"
#include "services/store/sqlite_store.h"

namespace cli {

std::shared_ptr<LocalStore> CommandContext::store() {
    if (!m_store) m_store = await(SqliteStore::open(m_dataDir));
    return m_store;
}

DataService& CommandContext::data() {
    DataService::configure(store(), m_dataDir);
    return DataService::instance();
}

}  // namespace cli
