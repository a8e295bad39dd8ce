// The update feed as downloaded.
#include "fuzz_targets.h"
#include "models/app_error.h"
#include "services/platform/update_feed.h"

// The feed bytes go in unchanged; the version found is discarded, since only how the reader ends
// matters.
int fuzz::updateFeed(const std::uint8_t* data, std::size_t size) {
    try {
        UpdateFeed::newestVersion(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const AppError&) {
    }
    return 0;
}
