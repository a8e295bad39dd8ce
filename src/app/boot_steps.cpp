// The program's own boot steps over the real services.
#include "app/boot.h"
#include "services/platform/app_paths.h"
#include "services/backup/backup_service.h"
#include "services/data/data_service.h"
#include "services/store/sqlite_store.h"
#include "services/platform/theme_service.h"
#include "services/platform/update_service.h"

BootSteps defaultBootSteps(const QString& dataDir) {
    BootSteps steps;
    steps.openStore = [dataDir] {
        return SqliteStore::open(dataDir).then(
            [](std::shared_ptr<SqliteStore> store) -> std::shared_ptr<LocalStore> { return store; });
    };
    steps.configureDataService = [dataDir](std::shared_ptr<LocalStore> store) {
        DataService::configure(std::move(store), dataDir);
    };
    steps.startLaunchBackup = [dataDir](std::shared_ptr<LocalStore> store) {
        auto backups = std::make_shared<BackupService>(std::move(store), QString::fromLatin1(AppPaths::appVersion),
                                                       AppPaths::backupsDirectory(dataDir));
        // The service lives until its backup is written.
        return backups->createAutomaticBackup(QStringLiteral("launch"))
            .then([backups](std::optional<QString> path) { return path; });
    };
    steps.initializeUpdates = [] { return UpdateService::instance().initialize(); };
    steps.loadTheme = [] { return ThemeService::instance().load(); };
    return steps;
}
