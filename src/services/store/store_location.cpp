#include "services/store/store_location.h"

#include "models/app_error.h"
#include "services/store/postgres_store.h"

#include <QUrl>
#include <QUrlQuery>

namespace StoreLocation {

bool isServer(const QString& location) {
    return location.startsWith(QStringLiteral("postgresql://")) || location.startsWith(QStringLiteral("postgres://"));
}

// A non-empty given value wins, then a non-empty COBALUNE_STORE. Only the saved fallback passes
// through withoutPassword, so a given or environment address keeps any password it carries.
QString chosen(const QString& given, const QString& saved) {
    if (!given.isEmpty()) return given;
    const QString fromEnvironment = qEnvironmentVariable("COBALUNE_STORE");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return withoutPassword(saved);
}

QString withoutPassword(const QString& location) {
    if (!isServer(location)) return location;
    QUrl url(location);
    url.setPassword({});
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString();
}

QFuture<std::shared_ptr<DocumentStore>> open(const QString& location, const QString& dataDir,
                                             StoreOpenOptions options) {
    if (location.isEmpty())
        return SqliteStore::open(dataDir, std::move(options)).then([](std::shared_ptr<SqliteStore> store) {
            return std::shared_ptr<DocumentStore>(std::move(store));
        });
    if (!isServer(location))
        return QtFuture::makeExceptionalFuture<std::shared_ptr<DocumentStore>>(
            AppError(QStringLiteral("\"%1\" is not a database server address. Give one such as "
                                    "postgresql://user@host/database, or none to use the data file on this computer.")
                         .arg(location)));
    return PostgresStore::open(location).then([](std::shared_ptr<PostgresStore> store) {
        return std::shared_ptr<DocumentStore>(std::move(store));
    });
}

QFuture<void> check(const QString& location) {
    // An empty dataDir is enough here, because a non-empty location never reaches the file store.
    if (location.isEmpty()) return QtFuture::makeReadyFuture();
    return open(location, {}).then([](std::shared_ptr<DocumentStore> store) { store->waitForQueuedJobs(); });
}

}  // namespace StoreLocation
