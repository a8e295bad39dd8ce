// The root window: its title and the theme following ThemeService.
#include "app/cobalune_app.h"
#include "services/platform/theme_service.h"
#include "ui/theme/app_theme.h"
#include "support/scoped_settings.h"
#include "support/test_support.h"
#include "ui/layout/window_placement.h"

#include <QGuiApplication>
#include <QPromise>
#include <QScreen>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The boot callback returns the future of a promise that is started but never finished, so the app
// stays waiting while its title and theme are checked. Two toggles test both directions and leave
// the shared ThemeService in the mode it started in.
TEST(CobaluneAppTest, TitledAndThemedOnEveryModeChange) {
    QStandardPaths::setTestModeEnabled(true);
    QPromise<void> never;
    never.start();
    CobaluneApp app([&](BootNotices) { return never.future(); });
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Penderak® Cobalune"));

    ThemeService& theme = ThemeService::instance();
    EXPECT_EQ(AppTheme::currentMode(), theme.mode());
    for (int i = 0; i < 2; ++i) {
        theme.toggle();
        EXPECT_EQ(AppTheme::currentMode(), theme.mode());
    }
}

// Third case: 900 + 800 = 1700 passes the right edge of 1366, so x becomes 1366 - 800 = 566.
// Likewise 400 + 600 = 1000 passes 728, so y becomes 728 - 600 = 128.
TEST(WindowPlacement, AWantedPlaceIsSizedAndMovedIntoTheFreeArea) {
    const QRect available(0, 0, 1366, 728);
    const struct {
        QRect wanted;
        QRect placed;
    } cases[] = {
        {{100, 50, 800, 600}, {100, 50, 800, 600}},     // fits: left as it is
        {{0, 0, 1280, 800}, {0, 0, 1280, 728}},         // too tall for a 768-high screen
        {{900, 400, 800, 600}, {566, 128, 800, 600}},   // hangs off the right and the bottom
        {{-300, -50, 2000, 900}, {0, 0, 1366, 728}},    // larger than the screen, off its left
        {{3000, 0, 800, 600}, {566, 0, 800, 600}},      // on a screen that is gone
    };
    for (const auto& c : cases) EXPECT_EQ(WindowPlacement::fitted(c.wanted, available), c.placed) << c.wanted.x();
}

TEST(WindowPlacement, SmallScreensOpenMaximised) {
    EXPECT_TRUE(WindowPlacement::opensMaximized({1366, 728}));
    EXPECT_TRUE(WindowPlacement::opensMaximized({1920, 860}));
    EXPECT_FALSE(WindowPlacement::opensMaximized({1440, 900}));
    EXPECT_FALSE(WindowPlacement::opensMaximized({2560, 1400}));
}

// ScopedSettings keeps the saved placement away from real settings. showNormal comes before
// setGeometry so that the geometry belongs to the normal window. Closing the first window stores
// that geometry, and the second window must reopen at exactly that rect.
TEST(CobaluneAppTest, OpensWithinTheScreenAndWhereItWasLastClosed) {
    ScopedSettings settings;
    QStandardPaths::setTestModeEnabled(true);
    QPromise<void> never;
    never.start();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        CobaluneApp first([&](BootNotices) { return never.future(); });
        EXPECT_TRUE(available.contains(first.geometry())) << first.width() << "x" << first.height();
        EXPECT_EQ(first.isMaximized(), WindowPlacement::opensMaximized(available.size()));
        first.showNormal();
        first.setGeometry(QRect(available.topLeft() + QPoint(20, 30), QSize(500, 400)));
        ASSERT_TRUE(first.close());
    }
    CobaluneApp second([&](BootNotices) { return never.future(); });
    EXPECT_EQ(second.geometry(), QRect(available.topLeft() + QPoint(20, 30), QSize(500, 400)));
}

}  // namespace
