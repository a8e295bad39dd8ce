#pragma once
// The colour roles of one brightness, derived from a seed colour by the
// tonal-spot method: a calm primary at the seed's hue, muted secondary and
// neutrals, and a tertiary turned 60 degrees.
#include <QRgb>

struct ColorScheme {
    bool dark = false;
    QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
    QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QRgb tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QRgb error, onError, errorContainer, onErrorContainer;
    QRgb surface, onSurface, surfaceVariant, onSurfaceVariant;
    QRgb surfaceDim, surfaceBright;
    QRgb surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QRgb inverseSurface, inverseOnSurface, inversePrimary;
    QRgb outline, outlineVariant, shadow, scrim;

    static ColorScheme tonalSpot(QRgb seed, bool dark);
};

// The program's seed: teal.
inline constexpr QRgb cobaluneSeedColor = 0xFF009688;
