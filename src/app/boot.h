#pragma once
// The boot sequence run once by the splash gate: open the store and wait,
// configure the data service, start the launch backup and the update check
// without waiting, load the theme choice and wait.
#include "services/store/local_store.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The steps of the boot, apart so tests and benchmarks can replace them.
struct BootSteps {
    std::function<QFuture<std::shared_ptr<LocalStore>>()> openStore;
    std::function<void(std::shared_ptr<LocalStore>)> configureDataService;
    std::function<QFuture<std::optional<QString>>(std::shared_ptr<LocalStore>)> startLaunchBackup;
    std::function<QFuture<void>()> initializeUpdates;
    std::function<QFuture<void>()> loadTheme;
};

// What the boot tells the window while it runs; callable from any thread.
struct BootNotices {
    // Opening the store waits for another program to finish writing.
    std::function<void()> waiting;
    // Something the manager should read once the main window shows (the
    // launch backup could not be written, say).
    std::function<void(const QString&)> warning;
};

// The warning shown when the launch backup failed with error.
QString launchBackupWarning(const QString& error);

// The program's own steps over the data folder dataDir.
// The store is the data file in dataDir, or the server storeLocation names
// (see StoreLocation).
BootSteps defaultBootSteps(const QString& dataDir, BootNotices notices = {}, const QString& storeLocation = {});

// Runs the steps in order; continuations run on context's thread (the UI
// thread). Completes when the theme is loaded, or fails with the first error
// of opening the store, configuring the data service or loading the theme.
// The backup and the update check never reach the result.
QFuture<void> boot(const BootSteps& steps, QObject* context);
