// The gate's three views and when it moves between them.
#include "app/splash_gate.h"
#include "app/startup_failed.h"
#include "models/app_error.h"
#include "support/test_support.h"
#include "ui/widgets/message_bar.h"

#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a gate whose boot is a promise the test settles by hand, so each test decides when the
// boot ends or fails relative to the splash's own timing.
class SplashGateTest : public ::testing::Test {
protected:
    // The promise is started before the gate exists, so a future from the boot function is already
    // running when the gate takes it.
    void start(int splashMs, bool reducedMotion = false) {
        m_boot.start();
        SplashScreen::Options options;
        options.durationMs = splashMs;
        options.reducedMotion = [reducedMotion] { return reducedMotion; };
        gate = std::make_unique<SplashGate>(
            [this](BootNotices given) {
                // The counter lets a test prove that showing the gate again does not run the boot
                // a second time.
                ++bootRuns;
                // Keeping the notices lets a test call the gate's warning callback as the boot
                // would.
                notices = std::move(given);
                return m_boot.future();
            },
            [] {
                auto* main = new QLabel(QStringLiteral("main window"));
                // Tests recognise the main view by this object name once the gate switches to it.
                main->setObjectName(QStringLiteral("mainView"));
                return main;
            },
            options);
        QObject::connect(gate.get(), &SplashGate::viewChanged, [this](SplashGate::View) {
            // The splash is still alive (deleted later) when the view changes.
            if (auto* splash = gate->findChild<SplashScreen*>()) splashProgressAtChange = splash->progress();
        });
        gate->resize(640, 480);
        gate->show();
    }

    // Ends the boot successfully; the gate may still wait for the splash animation before it shows
    // the main view.
    void finishBoot() { m_boot.finish(); }
    void failBoot(const QString& message) {
        // The exception is set before finish so that the future ends in the failed state.
        m_boot.setException(AppError(message));
        m_boot.finish();
    }
    SplashScreen* splash() const { return gate->findChild<SplashScreen*>(); }
    // False while no splash is a child, so the check can run at any point without a null
    // dereference.
    bool splashDone() const { return splash() && splash()->progress() >= 1.0; }

    std::unique_ptr<SplashGate> gate;
    BootNotices notices;
    int bootRuns = 0;
    // Minus one means no view change has been seen yet, so a test cannot mistake the initial value
    // for a real reading of 0 or 1.
    double splashProgressAtChange = -1;

private:
    // Each boot call returns this promise's future; only finishBoot and failBoot settle it.
    QPromise<void> m_boot;
};

TEST_F(SplashGateTest, StartsOnTheSplashAndRunsTheBootOnce) {
    // A splash of 60000 ms cannot end during the test, so the gate must still be on the splash.
    start(60000);
    EXPECT_EQ(gate->view(), SplashGate::View::splash);
    EXPECT_NE(qobject_cast<SplashScreen*>(gate->currentWidget()), nullptr);
    // Hiding and showing again must not start a second boot.
    gate->hide();
    gate->show();
    spinFor(20);
    EXPECT_EQ(bootRuns, 1);
}

TEST_F(SplashGateTest, FastBootWaitsForTheWholeSplash) {
    // With a 500 ms splash, a boot that ends at once still leaves the gate on the splash 30 ms
    // later.
    start(500);
    finishBoot();
    spinFor(30);
    ASSERT_FALSE(splashDone());
    EXPECT_EQ(gate->view(), SplashGate::View::splash);

    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::main; }));
    // The main view appears only once the animation has reached its end, so progress is exactly
    // 1.0 at the switch.
    EXPECT_DOUBLE_EQ(splashProgressAtChange, 1.0);
    EXPECT_EQ(gate->currentWidget()->objectName(), QStringLiteral("mainView"));
}

TEST_F(SplashGateTest, SlowBootKeepsTheSplashOnItsLastFrame) {
    start(80);
    ASSERT_TRUE(spinUntil([&] { return splashDone(); }));
    // After the 80 ms splash ends, 100 more ms pass without a view change while the boot is still
    // running.
    spinFor(100);
    EXPECT_EQ(gate->view(), SplashGate::View::splash);
    EXPECT_DOUBLE_EQ(splash()->progress(), 1.0);

    finishBoot();
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::main; }));
}

TEST_F(SplashGateTest, FailureReplacesTheSplashAtOnce) {
    start(60000);
    spinFor(20);
    failBoot(QStringLiteral("file is not a database"));
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::failed; }, 2000));
    // The failure screen replaced the splash before its 60000 ms animation could finish.
    EXPECT_LT(splashProgressAtChange, 1.0);
    auto* failed = qobject_cast<StartupFailed*>(gate->currentWidget());
    ASSERT_NE(failed, nullptr);
    auto* error = failed->findChild<QLabel*>(QStringLiteral("startupFailedError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("file is not a database"));
    // The error text can be selected, so a user can copy the detail.
    EXPECT_TRUE(error->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

TEST_F(SplashGateTest, FailureAfterTheSplashStillShowsTheFailureAndNeverMain) {
    start(50);
    ASSERT_TRUE(spinUntil([&] { return splashDone(); }));
    failBoot(QStringLiteral("unable to open database file"));
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::failed; }));
    // The extra 50 ms confirm that a finished splash never moves a failed boot on to the main
    // view.
    spinFor(50);
    EXPECT_EQ(gate->view(), SplashGate::View::failed);
}

TEST_F(SplashGateTest, BootThatThrowsAtOnceShowsTheFailure) {
    SplashScreen::Options options;
    options.durationMs = 60000;
    options.reducedMotion = [] { return false; };
    // Here the boot function throws before it returns a future, rather than returning a failed
    // one. The gate must still reach the failure view.
    SplashGate thrower([](BootNotices) -> QFuture<void> { throw AppError(QStringLiteral("no folder")); },
                       [] { return new QLabel; }, options);
    thrower.show();
    ASSERT_TRUE(spinUntil([&] { return thrower.view() == SplashGate::View::failed; }, 2000));
}

TEST_F(SplashGateTest, ReducedMotionShowsMainAsSoonAsTheBootIsDone) {
    start(60000, /*reducedMotion=*/true);
    // Under reduced motion the splash is complete at once, yet the view waits for the boot.
    EXPECT_TRUE(splashDone());
    EXPECT_EQ(gate->view(), SplashGate::View::splash);
    finishBoot();
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::main; }, 2000));
}

TEST_F(SplashGateTest, ABootWarningShowsOnceInOrangeWhenTheMainWindowShows) {
    start(200);
    // The gate sets the warning callback when it runs the boot, so the test waits until the
    // callback exists.
    ASSERT_TRUE(spinUntil([&] { return bool(notices.warning); }));
    notices.warning(QStringLiteral("Today's automatic backup could not be written (disk full)."));
    spinFor(50);
    // A warning raised while the splash shows is held back rather than drawn over the splash.
    EXPECT_EQ(MessageBar::current(gate.get()), nullptr);  // not over the splash

    finishBoot();
    ASSERT_TRUE(spinUntil([&] { return gate->view() == SplashGate::View::main; }));
    MessageBar* bar = MessageBar::current(gate->currentWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Today's automatic backup could not be written (disk full)."));
    EXPECT_EQ(bar->kind(), MessageKind::notice);
    ASSERT_NE(bar->actionButton(), nullptr);
    // Clicking the action dismisses the bar. The later checks prove the held warning is not shown
    // a second time.
    bar->actionButton()->click();
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(gate->currentWidget()) == nullptr; }));
    spinFor(100);
    EXPECT_EQ(MessageBar::current(gate->currentWidget()), nullptr);

    // A warning that comes after the main window is shown at once.
    notices.warning(QStringLiteral("later"));
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(gate->currentWidget()) != nullptr; }));
    EXPECT_EQ(MessageBar::current(gate->currentWidget())->text(), QStringLiteral("later"));
}

TEST(StartupFailedTest, ShowsTheFixedTextsWithTheSupportAddress) {
    // Collects the text of every label, so the checks do not depend on which label holds which
    // text.
    StartupFailed screen(QStringLiteral("detail"));
    const auto texts = [&] {
        QStringList all;
        for (const QLabel* label : screen.findChildren<QLabel*>()) all << label->text();
        return all;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("Cobalune couldn't start")));
    EXPECT_TRUE(texts.contains(StartupFailed::explanation(StartupFailed::supportAddress())));
    // The explanation places the given address inside a fixed sentence.
    EXPECT_EQ(StartupFailed::explanation(QStringLiteral("help@example.org")),
              QStringLiteral("Your rota database could not be opened. Your data has not been changed. Restart the "
                             "app; if this keeps happening, contact help@example.org with the detail below."));
}

}  // namespace
