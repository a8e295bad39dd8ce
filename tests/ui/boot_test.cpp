// The boot's order, what it waits for and which failures reach it.
#include "app/boot.h"
#include "models/app_error.h"
#include "support/fake_stores.h"
#include "support/test_support.h"

#include <QPromise>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Steps that record their calls; each asynchronous step finishes only when
// the test says so.
struct BootRig {
    // Each promise is started so its future stays running and unfinished until the test adds a
    // result, sets an exception or finishes it. Each step lambda appends its name to calls before
    // returning that future, so calls shows which steps the boot reached.
    BootRig() {
        open.start();
        theme.start();
        backup.start();
        updates.start();
        steps.openStore = [this] {
            calls << QStringLiteral("open");
            return open.future();
        };
        // Keeps the store the boot passes on, so a test can check it is the very pointer that
        // openStore produced.
        steps.configureDataService = [this](std::shared_ptr<LocalStore> given) {
            calls << QStringLiteral("configure");
            configuredWith = given;
        };
        steps.startLaunchBackup = [this](std::shared_ptr<LocalStore> given) {
            calls << QStringLiteral("backup");
            backedUp = given;
            return backup.future();
        };
        steps.initializeUpdates = [this] {
            calls << QStringLiteral("updates");
            return updates.future();
        };
        steps.loadTheme = [this] {
            calls << QStringLiteral("theme");
            return theme.future();
        };
    }

    // Completes the open step with the rig's store, which lets the boot move past its first wait.
    void openStore() {
        open.addResult(store);
        open.finish();
    }
    // Waits for the boot's future and turns any thrown exception into its message; an empty string
    // means the boot ended without error.
    static QString errorOf(QFuture<void> future) {
        try {
            future.waitForFinished();
        } catch (...) {
            return errorMessage(std::current_exception());
        }
        return {};
    }

    BootSteps steps;
    QStringList calls;
    // Shared pointer handed out by openStore; both configure and backup must receive this same
    // object.
    std::shared_ptr<LocalStore> store = std::make_shared<ScriptedStore>();
    std::shared_ptr<LocalStore> configuredWith, backedUp;
    QPromise<std::shared_ptr<LocalStore>> open;
    QPromise<std::optional<QString>> backup;
    QPromise<void> updates;
    QPromise<void> theme;
    QObject context;
};

class BootTest : public ::testing::Test {
protected:
    BootRig rig;
};

// Only open runs until the store arrives. Then the other four run in order, and the boot finishes
// as soon as the theme does, even though backup and updates never finish.
TEST_F(BootTest, RunsTheStepsInOrderAndWaitsOnlyForStoreAndTheme) {
    QFuture<void> booting = boot(rig.steps, &rig.context);
    // Spins the event loop briefly to show that no further step starts before the store is open.
    spinFor(20);
    EXPECT_EQ(rig.calls, QStringList{QStringLiteral("open")});

    rig.openStore();
    ASSERT_TRUE(spinUntil([&] { return rig.calls.size() == 5; }));
    EXPECT_EQ(rig.calls, (QStringList{"open", "configure", "backup", "updates", "theme"}));
    EXPECT_EQ(rig.configuredWith, rig.store);
    EXPECT_EQ(rig.backedUp, rig.store);
    spinFor(20);
    EXPECT_FALSE(booting.isFinished());

    // Backup and update check are still running; the boot does not wait.
    rig.theme.finish();
    ASSERT_TRUE(spinUntil([&] { return booting.isFinished(); }));
    EXPECT_EQ(BootRig::errorOf(booting), QString());
}

// A backup future that fails and an update step that throws both leave the boot ending without
// error.
TEST_F(BootTest, FailuresOfBackupAndUpdateCheckNeverReachTheBoot) {
    rig.steps.startLaunchBackup = [](std::shared_ptr<LocalStore>) {
        return QtFuture::makeExceptionalFuture<std::optional<QString>>(AppError(QStringLiteral("disk full")));
    };
    // Throws synchronously instead of returning a failed future, covering the other way a step can
    // fail.
    rig.steps.initializeUpdates = []() -> QFuture<void> { throw AppError(QStringLiteral("no framework")); };
    QFuture<void> booting = boot(rig.steps, &rig.context);
    rig.openStore();
    rig.theme.finish();
    ASSERT_TRUE(spinUntil([&] { return booting.isFinished(); }));
    EXPECT_EQ(BootRig::errorOf(booting), QString());
}

// For each failing step, the boot ends with that step's error and no later step runs. A theme
// failure comes only after all five steps were called.
TEST(BootFailureTest, TheFirstErrorOfStoreConfigureOrThemeEndsTheBoot) {
    struct Case {
        const char* failingStep;
        QStringList expectedCalls;
    };
    const Case cases[] = {
        {"open", {"open"}},
        {"configure", {"open", "configure"}},
        {"theme", {"open", "configure", "backup", "updates", "theme"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingStep);
        // A fresh rig per case keeps the calls and promises of one case from reaching the next.
        BootRig fixture;
        const QString step = QString::fromLatin1(c.failingStep);
        // configure is the one step that returns no future, so its failure is made by throwing;
        // open and theme fail through their promises.
        if (step == u"configure") {
            fixture.steps.configureDataService = [&fixture](std::shared_ptr<LocalStore>) {
                fixture.calls << QStringLiteral("configure");
                throw AppError(QStringLiteral("configure failed"));
            };
        }
        QFuture<void> booting = boot(fixture.steps, &fixture.context);
        if (step == u"open") {
            fixture.open.setException(AppError(QStringLiteral("open failed")));
            fixture.open.finish();
        } else {
            fixture.openStore();
        }
        if (step == u"theme") {
            // Waits until all five steps were called before failing the theme, so the call list
            // matches the expected one.
            ASSERT_TRUE(spinUntil([&] { return fixture.calls.size() == 5; }));
            fixture.theme.setException(AppError(QStringLiteral("theme failed")));
            fixture.theme.finish();
        }
        ASSERT_TRUE(spinUntil([&] { return booting.isFinished(); }));
        // Messages follow the pattern of the step name plus " failed", e.g. "theme failed".
        EXPECT_EQ(BootRig::errorOf(booting), step + QStringLiteral(" failed"));
        EXPECT_EQ(fixture.calls, c.expectedCalls);
    }
}

}  // namespace
