/*
 * Checks the application theme in light and dark modes: the generated style sheet, the palette put
 * on the running application, and how themed widgets paint afterwards. Each test walks the modes
 * table, calls applyTheme on the live QApplication, then grabs widgets into images and compares
 * sampled pixels with the colours AppTheme::scheme gives for that mode. Every test that switches
 * modes ends by applying light again, so the next test starts from the light look whatever order
 * the tests run in.
 */
#include "ui/theme/app_theme.h"

#include "ui/theme/contrast.h"
#include "ui/widgets/floating_action_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Pairs a label, streamed into each failure message, with the mode it names.
struct ModeCase {
    const char* name;
    ThemeMode mode;
};
// Light runs first and dark last, so each loop leaves the application dark until the trailing
// reset.
const ModeCase modes[] = {{"light", ThemeMode::light}, {"dark", ThemeMode::dark}};

}  // namespace

TEST(AppTheme, StyleSheetFillsEveryPlaceholderWithTheSchemeColours) {
    for (const ModeCase& m : modes) {
        const ColorScheme& s = AppTheme::scheme(m.mode);
        const QString sheet = AppTheme::styleSheet(s);
        // A "%{" left in the sheet would be a placeholder that was never replaced by a colour.
        EXPECT_FALSE(sheet.contains(QStringLiteral("%{"))) << m.name;
        // QColor::name() spells a colour as lower-case "#rrggbb", so the sheet has to write its
        // colours in that form for this match to succeed.
        EXPECT_TRUE(sheet.contains(QColor::fromRgb(s.primary).name())) << m.name;
        EXPECT_TRUE(sheet.contains(QColor::fromRgb(s.surfaceContainerLow).name())) << m.name;
    }
    // Identical sheets would mean a mode switch changes nothing the style sheet paints.
    EXPECT_NE(AppTheme::styleSheet(AppTheme::scheme(ThemeMode::light)),
              AppTheme::styleSheet(AppTheme::scheme(ThemeMode::dark)));
}

TEST(AppTheme, ApplyingAModeTakesEffectAtOnceOnOpenWindows) {
    // Relies on the test runner having created a QApplication, since applyTheme takes one.
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Save"), &window);
    // The role property marks the button for the filled-button look whose fill is sampled below.
    button->setProperty("role", "filledButton");
    window.resize(200, 80);
    window.show();

    for (const ModeCase& m : modes) {
        applyTheme(app, m.mode);
        const ColorScheme& s = AppTheme::scheme(m.mode);
        EXPECT_EQ(AppTheme::currentMode(), m.mode) << m.name;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor::fromRgb(s.surface)) << m.name;
        // Checking the already shown window as well as the application palette shows the change
        // reaches open widgets without showing them again.
        EXPECT_EQ(window.palette().color(QPalette::Window), QColor::fromRgb(s.surface)) << m.name;
        EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor::fromRgb(s.primary)) << m.name;
        // The filled button is painted in the primary colour of the new scheme.
        const QImage shot = button->grab().toImage();
        // Sampled three pixels below the top edge at the horizontal middle, inside the fill but
        // above the label text.
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3).rgb(), s.primary) << m.name;
    }
    // Back to light for the tests that follow.
    applyTheme(app, ThemeMode::light);
}

TEST(AppTheme, ADisabledFloatingButtonLooksDisabledInBothModes) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    QWidget window;
    window.resize(400, 300);
    auto* fab = new FloatingActionButton(QStringLiteral("auto_fix_high"), QStringLiteral("Auto-Fill"), &window);
    window.show();
    for (const ModeCase& m : modes) {
        applyTheme(app, m.mode);
        const ColorScheme& s = AppTheme::scheme(m.mode);
        fab->setEnabled(true);
        QImage shot = fab->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 3).rgb(), s.primaryContainer) << m.name;
        // The button's graphics effect is on while it is enabled and has to be off once it is
        // disabled.
        EXPECT_TRUE(fab->graphicsEffect()->isEnabled()) << m.name;
        fab->setEnabled(false);
        shot = fab->grab().toImage();
        // The disabled fill is a faint tint of the text colour (Material's 12 %; the style
        // sheet's rounded fill lays it on twice, about 23 %) over the surface it sits on.
        const QColor painted = shot.pixelColor(shot.width() / 2, 3);
        const QColor surface = QColor::fromRgb(s.surface);
        const QColor ink = QColor::fromRgb(s.onSurface);
        // Channels stored premultiplied at low alpha come back a few steps off.
        EXPECT_NEAR(painted.red(), ink.red(), 10) << m.name;
        EXPECT_NEAR(painted.green(), ink.green(), 10) << m.name;
        EXPECT_NEAR(painted.blue(), ink.blue(), 10) << m.name;
        EXPECT_GE(painted.alphaF(), 0.10) << m.name;
        EXPECT_LE(painted.alphaF(), 0.25) << m.name;
        // Guards the enabled check: if primaryContainer equalled the surface, a fill that was not
        // painted at all could still pass.
        EXPECT_NE(QColor::fromRgb(s.primaryContainer), surface) << m.name;
        EXPECT_FALSE(fab->graphicsEffect()->isEnabled()) << m.name;
    }
    applyTheme(app, ThemeMode::light);
}

TEST(AppTheme, OpenWindowsCrossFadeFromTheirOldLook) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // Starting from light explicitly makes the snapshot checked below a picture of the light look.
    applyTheme(app, ThemeMode::light);
    QWidget window;
    window.resize(300, 200);
    window.show();
    applyTheme(app, ThemeMode::dark);
    // A picture of the light window lies on top and fades away.
    QPointer<QLabel> overlay;
    // The overlay is found as the child label carrying an opacity effect; the QPointer turns null
    // once that label is deleted.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect())) overlay = label;
    ASSERT_FALSE(overlay.isNull());
    EXPECT_EQ(overlay->geometry(), window.rect());
    // (150, 100) is the centre of the 300 × 200 window, an empty spot that shows the old light
    // surface.
    EXPECT_EQ(overlay->pixmap().toImage().pixelColor(150, 100).rgb(), AppTheme::scheme(ThemeMode::light).surface);
    // The overlay deleting itself marks the end of the fade; it gets up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay.isNull(); }, 5000));
    applyTheme(app, ThemeMode::light);
}

TEST(AppTheme, CheckBoxesAndRadioButtonsStandOutFromTheirSurfaceInBothModes) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    QWidget window;
    auto* check = new QCheckBox(&window);
    auto* radio = new QRadioButton(&window);
    window.resize(60, 80);
    check->move(10, 10);
    radio->move(10, 45);
    window.show();
    for (QAbstractButton* box : std::initializer_list<QAbstractButton*>{check, radio}) {
        const std::string kind = box == check ? "check box" : "radio button";
        // The strongest contrast any painted pixel of the box has with the surface.
        const auto strongest = [&](const QColor& surface) {
            const QImage shot = box->grab().toImage();
            // Starts at 1, the ratio of any colour with itself, so a grab with nothing painted
            // scores 1.
            double best = 1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    best = std::max(best, Contrast::ratio(shot.pixelColor(x, y), surface));
            return best;
        };
        for (const ModeCase& m : modes) {
            applyTheme(app, m.mode);
            const ColorScheme& s = AppTheme::scheme(m.mode);
            const QColor surface = QColor::fromRgb(s.surface);
            box->setChecked(false);
            // Unchecked, at least one pixel of the box must reach 3:1 against the surface.
            EXPECT_GE(strongest(surface), 3.0) << kind << ", " << m.name << " off";
            box->setChecked(true);
            const QImage shot = box->grab().toImage();
            bool primaryFill = false;
            // Stops at the first pixel that exactly matches the scheme's primary colour.
            for (int y = 0; y < shot.height() && !primaryFill; ++y)
                for (int x = 0; x < shot.width() && !primaryFill; ++x)
                    primaryFill = shot.pixelColor(x, y).rgb() == s.primary;
            EXPECT_TRUE(primaryFill) << kind << ", " << m.name << " on";
        }
    }
    applyTheme(app, ThemeMode::light);
}
