// The root window: its title and the theme following ThemeService.
#include "app/cobalune_app.h"
#include "services/platform/theme_service.h"
#include "ui/theme/app_theme.h"
#include "support/test_support.h"

#include <QPromise>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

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

}  // namespace
