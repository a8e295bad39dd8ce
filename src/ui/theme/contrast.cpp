/*
 * Measures contrast the way the header describes: each sRGB channel is linearised, the three are
 * weighted into a relative luminance, and two luminances form a ratio, which textOn uses to choose
 * black or white.
 */
#include "ui/theme/contrast.h"

#include <algorithm>
#include <cmath>

namespace {
double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
}  // namespace

double Contrast::relativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double Contrast::ratio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 offsets keep the ratio finite when one colour is black. White on black gives (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Contrast::textOn(const QColor& fill) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On a tie, black is chosen.
    return ratio(fill, black) >= ratio(fill, white) ? black : white;
}
