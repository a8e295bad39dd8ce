// The start over a real data file: a file that may not be changed shows the
// failure screen, and another program's write is waited for on the splash.
#include "app/boot.h"
#include "app/splash_gate.h"
#include "app/startup_failed.h"
#include "services/store/sqlite_store.h"
#include "support/store_test_support.h"
#include "support/unprivileged_folder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A 100 ms animated splash ends quickly, so what follows depends only on the store.
SplashScreen::Options quickSplash() {
    SplashScreen::Options options;
    options.durationMs = 100;
    options.reducedMotion = [] { return false; };
    return options;
}

// Returns an empty string when the current view has no error label, which happens on any view but
// the failure screen.
QString failureDetail(const SplashGate& gate) {
    auto* detail = gate.currentWidget()->findChild<QLabel*>(QStringLiteral("startupFailedError"));
    return detail ? detail->text() : QString();
}

TEST(StartupOverTheDataFile, AReadOnlyDataFileShowsTheFailureScreen) {
    // The threadsafe style runs the block in a fresh run of the test binary, so the locked-down
    // folder stays inside that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UnprivilegedFolder folder;
            folder.makeDataFile();
            folder.lockDown(UnprivilegedFolder::readOnlyFile);
            const QString dataDir = folder.path();
            SplashGate gate([dataDir](BootNotices notices) {
                // The real boot steps run here, so the failure comes from opening a data file that
                // is read-only.
                return boot(defaultBootSteps(dataDir, std::move(notices)), qApp);
            }, [] { return new QLabel(QStringLiteral("main")); }, quickSplash());
            gate.show();
            const bool failed = spinUntil([&] { return gate.view() == SplashGate::View::failed; });
            const QString detail = failed ? failureDetail(gate) : QStringLiteral("no failure screen");
            std::fputs(detail.toUtf8().constData(), stderr);
            folder.finish(failed && detail.contains(QStringLiteral("may not change its data file")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Cobalune may not change its data file .*cobalune\\.db");
}

// The boot of these tests opens the store only, with the gate's notice.
SplashGate::BootFunction openOnly(const QString& dataDir, int lockWaitMs) {
    // The gate's waiting notice goes to the store, so the splash can say the store is waiting for
    // another writer.
    return [dataDir, lockWaitMs](BootNotices notices) {
        StoreOpenOptions options;
        options.waiting = std::move(notices.waiting);
        options.lockWait = std::chrono::milliseconds(lockWaitMs);
        // The opened store is discarded; the gate only needs to know when opening succeeds or
        // fails.
        return SqliteStore::open(dataDir, options).then([](std::shared_ptr<SqliteStore>) {});
    };
}

class StartupWhileAnotherProgramWrites : public ::testing::Test {
protected:
    // A second store holds the write lock before each test, so the gate's store must wait for it.
    void SetUp() override { await(other.store->holdWrites()); }
    void TearDown() override { await(other.store->endHeldWrites(false)); }

    SplashScreen* splash() const { return gate->findChild<SplashScreen*>(); }
    void start(int lockWaitMs) {
        gate = std::make_unique<SplashGate>(openOnly(other.dir.path(), lockWaitMs),
                                            [] { return new QLabel(QStringLiteral("main")); }, quickSplash());
        gate->resize(800, 600);
        gate->show();
    }

    TempStore other;
    std::unique_ptr<SplashGate> gate;
};

TEST_F(StartupWhileAnotherProgramWrites, TheSplashSaysItWaitsThenTheMainWindowFollows) {
    // A 20000 ms lock wait is far longer than the test, so the wait cannot run out first.
    start(20000);
    ASSERT_TRUE(spinUntil([&] { return splash() && !splash()->waitingText().isEmpty(); }));
    EXPECT_EQ(splash()->waitingText(), SplashGate::waitingText());
    auto* bar = splash()->findChild<QProgressBar*>(QStringLiteral("splashWaitingProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 0);  // running, no end known
    EXPECT_EQ(bar->accessibleName(), SplashGate::waitingText());
    // The splash animation has long ended, yet the gate stays on the splash while the store waits.
    spinFor(300);
    EXPECT_EQ(gate->view(), SplashGate::View::splash);

    // Releasing the held writes lets the waiting open succeed, and the main view follows.
    await(other.store->endHeldWrites(true));
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::main; }));
}

TEST_F(StartupWhileAnotherProgramWrites, AWriteThatOutlastsTheWaitShowsTheFailureScreen) {
    // A 400 ms wait ends while the other store still holds writes, so the boot fails.
    start(400);
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::failed; }));
    EXPECT_EQ(failureDetail(*gate), QStringLiteral("Another program is writing to your data. Try again in a moment."));
}

TEST(LaunchBackupStep, ABackupThatCannotBeWrittenWarnsTheManager) {
    TempStore t;
    // A file where the backups folder belongs.
    QFile blocker(AppPaths::backupsDirectory(t.dir.path()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList warnings;
    BootNotices notices;
    notices.warning = [&](const QString& warning) { warnings << warning; };
    const BootSteps steps = defaultBootSteps(t.dir.path(), notices);
    // The failed backup yields an empty result and exactly one warning, worded by
    // launchBackupWarning.
    EXPECT_FALSE(await(steps.startLaunchBackup(t.store)).has_value());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], launchBackupWarning(QStringLiteral("Could not create the backup folder %1")
                                                   .arg(QDir::toNativeSeparators(blocker.fileName()))));
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Today's automatic backup could not be written (")));

    // A backup that is written warns nobody.
    QFile::remove(blocker.fileName());
    EXPECT_TRUE(await(steps.startLaunchBackup(t.store)).has_value());
    EXPECT_EQ(warnings.size(), 1);
}

}  // namespace
