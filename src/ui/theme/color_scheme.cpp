/*
 * Derives a complete set of colour roles for light or dark use from one seed colour. Only the
 * seed's hue is kept; six tonal palettes share it with different chroma, except tertiary, which is
 * turned by 60 degrees, and error, which has a fixed hue. Each role then takes one tone of its
 * palette, a lighter or darker one depending on `dark`.
 */
#include "ui/theme/color_scheme.h"

#include "ui/theme/hct.h"
#include "ui/theme/tonal_palette.h"

ColorScheme ColorScheme::tonalSpot(QRgb seed, bool dark) {
    const double hue = Hct::fromArgb(seed).hue();
    const TonalPalette primary(hue, 36.0);
    const TonalPalette secondary(hue, 16.0);
    // The sum is wrapped into 0 to 360 degrees, so a hue of 330 gives 390 and becomes 30.
    const TonalPalette tertiary(ColorMath::sanitizeDegrees(hue + 60.0), 24.0);
    const TonalPalette neutral(hue, 6.0);
    const TonalPalette neutralVariant(hue, 8.0);
    // Hue 25 with chroma 84 whatever the seed is, so the error colours look the same for any seed.
    const TonalPalette errorPalette(25.0, 84.0);

    // Each role takes one tone in light and another in dark.
    auto pick = [dark](const TonalPalette& palette, int lightTone, int darkTone) {
        return palette.tone(dark ? darkTone : lightTone);
    };

    ColorScheme s;
    s.dark = dark;
    s.primary = pick(primary, 40, 80);
    s.onPrimary = pick(primary, 100, 20);
    s.primaryContainer = pick(primary, 90, 30);
    s.onPrimaryContainer = pick(primary, 10, 90);
    s.secondary = pick(secondary, 40, 80);
    s.onSecondary = pick(secondary, 100, 20);
    s.secondaryContainer = pick(secondary, 90, 30);
    s.onSecondaryContainer = pick(secondary, 10, 90);
    s.tertiary = pick(tertiary, 40, 80);
    s.onTertiary = pick(tertiary, 100, 20);
    s.tertiaryContainer = pick(tertiary, 90, 30);
    s.onTertiaryContainer = pick(tertiary, 10, 90);
    s.error = pick(errorPalette, 40, 80);
    s.onError = pick(errorPalette, 100, 20);
    s.errorContainer = pick(errorPalette, 90, 30);
    s.onErrorContainer = pick(errorPalette, 10, 90);
    s.surface = pick(neutral, 98, 6);
    s.onSurface = pick(neutral, 10, 90);
    s.surfaceVariant = pick(neutralVariant, 90, 30);
    s.onSurfaceVariant = pick(neutralVariant, 30, 80);
    s.surfaceDim = pick(neutral, 87, 6);
    s.surfaceBright = pick(neutral, 98, 24);
    s.surfaceContainerLowest = pick(neutral, 100, 4);
    s.surfaceContainerLow = pick(neutral, 96, 10);
    s.surfaceContainer = pick(neutral, 94, 12);
    s.surfaceContainerHigh = pick(neutral, 92, 17);
    s.surfaceContainerHighest = pick(neutral, 90, 22);
    s.inverseSurface = pick(neutral, 20, 90);
    s.inverseOnSurface = pick(neutral, 95, 20);
    s.inversePrimary = pick(primary, 80, 40);
    s.outline = pick(neutralVariant, 50, 60);
    s.outlineVariant = pick(neutralVariant, 80, 30);
    // Tone 0 in both modes, so shadow and scrim are the same in light and dark.
    s.shadow = neutral.tone(0);
    s.scrim = neutral.tone(0);
    return s;
}
