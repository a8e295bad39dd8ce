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

// The icons of the verdict marks, on their white chips.
inline const QColor markGreen{QRgb(0xFF2E7D32)};
inline const QColor markOrange{QRgb(0xFFE65100)};
inline const QColor markRed{QRgb(0xFFC62828)};

}  // namespace RotaColors
