// The program's own boot steps over the real services.
#include "app/boot.h"
#include "models/app_error.h"
#include "services/platform/app_paths.h"
#include "services/backup/backup_service.h"
#include "services/data/data_service.h"
#include "services/store/store_location.h"
#include "services/platform/theme_service.h"
#include "services/platform/update_service.h"

QString launchBackupWarning(const QString& error) {
    return QStringLiteral("Today's automatic backup could not be written (%1). Use Export Backup on the Bulk Data "
                          "screen to keep a copy of your data.")
        .arg(error);
}

BootSteps defaultBootSteps(const QString& dataDir, BootNotices notices, const QString& storeLocation) {
    BootSteps steps;
    // Inputs are captured by value so the returned steps stay usable after this function returns.
    steps.openStore = [dataDir, storeLocation, waiting = notices.waiting] {
        StoreOpenOptions options;
        options.waiting = waiting;
        // The continuation only converts the opened DocumentStore pointer to the LocalStore
        // pointer the boot expects.
        return StoreLocation::open(storeLocation, dataDir, options)
            .then([](std::shared_ptr<DocumentStore> store) -> std::shared_ptr<LocalStore> { return store; });
    };
    steps.configureDataService = [dataDir](std::shared_ptr<LocalStore> store) {
        DataService::configure(std::move(store), dataDir);
    };
    // Unlike the other steps, this one reports its own failure through the warning notice and
    // yields an empty optional instead of failing.
    steps.startLaunchBackup = [dataDir, warning = notices.warning](std::shared_ptr<LocalStore> store) {
        auto backups = std::make_shared<BackupService>(std::move(store), QString::fromLatin1(AppPaths::appVersion),
                                                       AppPaths::backupsDirectory(dataDir));
        // The service lives until its backup is written. A failure never
        // stops the start, but the manager is told: this copy was the one
        // that would undo today's mistakes.
        return backups->writeAutomaticBackup(QStringLiteral("launch"))
            .then([backups, warning](QFuture<QString> written) -> std::optional<QString> {
                // result() rethrows the backup's failure, which the catch below turns into the
                // warning.
                try {
                    return written.result();
                } catch (...) {
                    // warning may be unset, because BootNotices defaults to empty functions.
                    if (warning) warning(launchBackupWarning(errorMessage(std::current_exception())));
                    return std::nullopt;
                }
            });
    };
    // These two steps use the services' shared instances and ignore dataDir.
    steps.initializeUpdates = [] { return UpdateService::instance().initialize(); };
    steps.loadTheme = [] { return ThemeService::instance().load(); };
    return steps;
}
