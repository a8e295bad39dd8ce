// Every text and icon colour of the theme reads on the surfaces it is drawn
// on, in light and dark mode; and text picked for a run-time fill reads too.
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "ui/widgets/initial_badge.h"

#include <gtest/gtest.h>

namespace {

using Role = QRgb ColorScheme::*;

// Each pair names two members of the colour scheme, so one table can be checked against both the
// light and the dark scheme.
struct Pair {
    const char* name;
    Role ink;
    Role background;
    double minimum;  // 4.5 for text, 3 for icons, outlines and large marks
};

// What the screens draw on what.
const Pair pairs[] = {
    {"text on surface", &ColorScheme::onSurface, &ColorScheme::surface, 4.5},
    {"muted text on surface", &ColorScheme::onSurfaceVariant, &ColorScheme::surface, 4.5},
    {"text on lowest container", &ColorScheme::onSurface, &ColorScheme::surfaceContainerLowest, 4.5},
    {"text on low container", &ColorScheme::onSurface, &ColorScheme::surfaceContainerLow, 4.5},
    {"muted text on low container", &ColorScheme::onSurfaceVariant, &ColorScheme::surfaceContainerLow, 4.5},
    {"text on container", &ColorScheme::onSurface, &ColorScheme::surfaceContainer, 4.5},
    {"text on high container", &ColorScheme::onSurface, &ColorScheme::surfaceContainerHigh, 4.5},
    {"muted text on highest container", &ColorScheme::onSurfaceVariant, &ColorScheme::surfaceContainerHighest, 4.5},
    {"text on primary", &ColorScheme::onPrimary, &ColorScheme::primary, 4.5},
    {"text on primary container", &ColorScheme::onPrimaryContainer, &ColorScheme::primaryContainer, 4.5},
    {"text on secondary container", &ColorScheme::onSecondaryContainer, &ColorScheme::secondaryContainer, 4.5},
    {"text on tertiary container", &ColorScheme::onTertiaryContainer, &ColorScheme::tertiaryContainer, 4.5},
    {"text on error", &ColorScheme::onError, &ColorScheme::error, 4.5},
    {"text on error container", &ColorScheme::onErrorContainer, &ColorScheme::errorContainer, 4.5},
    {"error text on surface", &ColorScheme::error, &ColorScheme::surface, 4.5},
    {"link and primary text on surface", &ColorScheme::primary, &ColorScheme::surface, 4.5},
    {"inverse text (snack bars)", &ColorScheme::inverseOnSurface, &ColorScheme::inverseSurface, 4.5},
    {"primary icons on low container", &ColorScheme::primary, &ColorScheme::surfaceContainerLow, 3.0},
    {"outlines on surface", &ColorScheme::outline, &ColorScheme::surface, 3.0},
    {"outlines on low container", &ColorScheme::outline, &ColorScheme::surfaceContainerLow, 3.0},
};

// For each mode, the ink and background colours of every pair are read from that mode's scheme and
// their ratio is checked against the pair's minimum. A failure names the pair and the mode.
TEST(ThemeContrast, TextAndIconRolesReadOnTheirBackgroundsInBothModes) {
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const ColorScheme& scheme = AppTheme::scheme(mode);
        for (const Pair& pair : pairs) {
            const double ratio =
                Contrast::ratio(QColor::fromRgba(scheme.*pair.ink), QColor::fromRgba(scheme.*pair.background));
            EXPECT_GE(ratio, pair.minimum) << pair.name << (scheme.dark ? " (dark)" : " (light)");
        }
    }
}

TEST(ThemeContrast, TextOnAnyStaffColourReads) {
    // The staff colours a manager can pick, yellow and amber among them.
    for (const QRgb fill : {0xFFFFEB3Bu, 0xFFFFC107u, 0xFFFF9800u, 0xFF2196F3u, 0xFF4CAF50u, 0xFF9C27B0u,
                            0xFF607D8Bu, 0xFFE91E63u, 0xFF00BCD4u, 0xFF795548u}) {
        const QColor color = QColor::fromRgba(fill);
        // The text colour is the one Contrast::textOn picks for this fill, and it must reach 4.5
        // against the fill.
        EXPECT_GE(Contrast::ratio(color, Contrast::textOn(color)), 4.5) << color.name().toStdString();
    }
}

// Leading spaces and tabs are skipped and the first letter is upper-cased, non-Latin letters
// included. An empty or blank name gives a question mark.
TEST(InitialBadge, TheInitialIsTheFirstLetterAfterAnySpaces) {
    const std::pair<QString, QString> cases[] = {
        {"ann Baker", "A"}, {"   Ben", "B"}, {"", "?"}, {"   ", "?"}, {"łukasz", "Ł"}, {"\tZoë", "Z"},
    };
    for (const auto& [name, initial] : cases) EXPECT_EQ(initialOf(name), initial) << name.toStdString();
}

}  // namespace
