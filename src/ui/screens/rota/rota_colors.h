#pragma once
// The colours the rota's slots, badges, bars and panels are drawn in. They
// carry meaning (a verdict, an hours level), so they are the same in light
// and dark mode; everything else comes from the theme.
#include <QColor>

namespace RotaColors {

inline const QColor red{QRgb(0xFFF44336)};
inline const QColor orange{QRgb(0xFFFF9800)};
inline const QColor darkOrange{QRgb(0xFFEF6C00)};
inline const QColor green{QRgb(0xFF4CAF50)};
inline const QColor okGreen{QRgb(0xFF81C784)};
inline const QColor blue{QRgb(0xFF2196F3)};
inline const QColor blueGrey{QRgb(0xFF607D8B)};
inline const QColor grey{QRgb(0xFF9E9E9E)};
inline const QColor pink{QRgb(0xFFE91E63)};
inline const QColor amber{QRgb(0xFFFFA000)};
inline const QColor darkAmber{QRgb(0xFFFF8F00)};
inline const QColor lightGrey{QRgb(0xFFEEEEEE)};

// Black or white, whichever reads better on the fill.
inline QColor textOn(const QColor& fill) {
    const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luminance > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace RotaColors
