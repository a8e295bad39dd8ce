/*
 * Checks the colour code against fixed reference numbers. It tests the light and dark tonal-spot
 * schemes built from the app's seed colour, round trips from sRGB through HCT, the CAM16
 * coordinates of pure red and blue, and the tones of a tonal palette. The conversions are floating
 * point, so colours are compared per channel within a small tolerance.
 */
#include "ui/theme/color_scheme.h"
#include "ui/theme/hct.h"
#include "ui/theme/tonal_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

::testing::AssertionResult channelsWithin(QRgb actual, QRgb expected, int tolerance) {
    // Each RGB channel may differ by at most the tolerance, and the actual colour must be fully
    // opaque. The alpha of the expected colour is not compared.
    const int dr = std::abs(qRed(actual) - qRed(expected));
    const int dg = std::abs(qGreen(actual) - qGreen(expected));
    const int db = std::abs(qBlue(actual) - qBlue(expected));
    if (dr <= tolerance && dg <= tolerance && db <= tolerance && qAlpha(actual) == 255)
        return ::testing::AssertionSuccess();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "got 0x%08X, expected 0x%08X", actual, expected);
    return ::testing::AssertionFailure() << buffer;
}

struct RoleCase {
    const char* name;
    bool dark;
    // A pointer to a member selects which role field to read, so one table covers any role in
    // either mode.
    QRgb ColorScheme::*role;
    QRgb expected;
};

const RoleCase roleCases[] = {
    {"light primary", false, &ColorScheme::primary, 0xFF006A60},
    {"light onPrimary", false, &ColorScheme::onPrimary, 0xFFFFFFFF},
    {"light primaryContainer", false, &ColorScheme::primaryContainer, 0xFF9EF2E4},
    {"light secondary", false, &ColorScheme::secondary, 0xFF4A635F},
    {"light tertiary", false, &ColorScheme::tertiary, 0xFF456179},
    {"light surface", false, &ColorScheme::surface, 0xFFF4FBF8},
    {"light outline", false, &ColorScheme::outline, 0xFF6F7977},
    {"dark primary", true, &ColorScheme::primary, 0xFF82D5C8},
    {"dark onPrimary", true, &ColorScheme::onPrimary, 0xFF003731},
    {"dark secondary", true, &ColorScheme::secondary, 0xFFB1CCC6},
    {"dark surface", true, &ColorScheme::surface, 0xFF0E1513},
    {"dark outline", true, &ColorScheme::outline, 0xFF899390},
};

}  // namespace

TEST(ColorScheme, TonalSpotFromTealMatchesReferenceRoles) {
    const ColorScheme light = ColorScheme::tonalSpot(cobaluneSeedColor, false);
    const ColorScheme dark = ColorScheme::tonalSpot(cobaluneSeedColor, true);
    for (const RoleCase& c : roleCases) {
        const ColorScheme& scheme = c.dark ? dark : light;
        EXPECT_TRUE(channelsWithin(scheme.*(c.role), c.expected, 2)) << c.name;
    }
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
}

TEST(Hct, RoundTripsSrgbColours) {
    // Colours that sRGB can show come back from their own hue, chroma and tone.
    for (QRgb argb : {0xFF009688u, 0xFFF59E0Bu, 0xFF1A988Fu, 0xFF0A5B57u, 0xFFFF0000u, 0xFF0000FFu, 0xFF808080u}) {
        const Hct hct = Hct::fromArgb(argb);
        // Rebuilding from hue, chroma and tone must land within 1 of each original channel.
        EXPECT_TRUE(channelsWithin(Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb(), argb, 1))
            << std::hex << argb;
    }
}

TEST(Hct, KnownCam16Coordinates) {
    // Primary red and blue under the standard viewing conditions.
    const Cam16 red = Cam16::fromArgb(0xFFFF0000);
    EXPECT_NEAR(red.hue, 27.408, 0.01);
    EXPECT_NEAR(red.chroma, 113.358, 0.01);
    EXPECT_NEAR(red.j, 46.445, 0.01);
    const Cam16 blue = Cam16::fromArgb(0xFF0000FF);
    EXPECT_NEAR(blue.hue, 282.788, 0.01);
    EXPECT_NEAR(blue.chroma, 87.231, 0.01);
    EXPECT_NEAR(blue.j, 25.465, 0.01);
}

TEST(TonalPalette, TonesKeepHueAndLightnessAndClipChroma) {
    // The palette keeps the seed's hue and asks for chroma 36 at every tone.
    const TonalPalette palette(Hct::fromArgb(cobaluneSeedColor).hue(), 36.0);
    // The ends of the tone range are exact black and white.
    EXPECT_EQ(palette.tone(0), 0xFF000000u);
    EXPECT_EQ(palette.tone(100), 0xFFFFFFFFu);
    for (int tone : {10, 20, 40, 60, 80, 90, 95, 99}) {
        const Hct hct = Hct::fromArgb(palette.tone(tone));
        EXPECT_NEAR(hct.tone(), tone, 0.5) << tone;
        // Near white the gamut cannot hold chroma 36; the colour keeps what fits.
        EXPECT_LE(hct.chroma(), 37.0) << tone;
        // The hue is only checked for colours with some chroma, since a near-grey colour carries
        // little hue to compare.
        if (hct.chroma() > 5.0) {
            EXPECT_NEAR(hct.hue(), palette.hue(), 1.5) << tone;
        }
    }
    // Tone 40 of teal can carry the full chroma.
    EXPECT_NEAR(Hct::fromArgb(palette.tone(40)).chroma(), 36.0, 1.0);
}
