#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct ModeCase {
    const char* name;
    ThemeMode mode;
};
const ModeCase modes[] = {{"light", ThemeMode::light}, {"dark", ThemeMode::dark}};

}  // namespace

TEST(AppTheme, StyleSheetFillsEveryPlaceholderWithTheSchemeColours) {
    for (const ModeCase& m : modes) {
        const ColorScheme& s = AppTheme::scheme(m.mode);
        const QString sheet = AppTheme::styleSheet(s);
        EXPECT_FALSE(sheet.contains(QStringLiteral("%{"))) << m.name;
        EXPECT_TRUE(sheet.contains(QColor::fromRgb(s.primary).name())) << m.name;
        EXPECT_TRUE(sheet.contains(QColor::fromRgb(s.surfaceContainerLow).name())) << m.name;
    }
    EXPECT_NE(AppTheme::styleSheet(AppTheme::scheme(ThemeMode::light)),
              AppTheme::styleSheet(AppTheme::scheme(ThemeMode::dark)));
}

TEST(AppTheme, ApplyingAModeTakesEffectAtOnceOnOpenWindows) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Save"), &window);
    button->setProperty("role", "filledButton");
    window.resize(200, 80);
    window.show();

    for (const ModeCase& m : modes) {
        applyTheme(app, m.mode);
        const ColorScheme& s = AppTheme::scheme(m.mode);
        EXPECT_EQ(AppTheme::currentMode(), m.mode) << m.name;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgb(s.surface)) << m.name;
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor::fromRgb(s.surface)) << m.name;
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor::fromRgb(s.primary)) << m.name;
        // The filled button is painted in the primary colour of the new scheme.
        const QImage shot = button->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3).rgb(), s.primary) << m.name;
    }
    applyTheme(app, ThemeMode::light);
}
