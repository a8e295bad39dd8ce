#pragma once
// Contrast between colours, as the web accessibility guidelines measure it,
// and the text colour that reads on a fill chosen at run time (a staff
// member's colour, a pattern's colour).
#include <QColor>

namespace Contrast {

// Relative luminance (0 for black to 1 for white).
double relativeLuminance(const QColor& color);
// From 1:1 (the same) to 21:1 (black on white).
double ratio(const QColor& a, const QColor& b);
// Black or white, whichever contrasts more with the fill; one of the two is
// always at least 4.5:1.
QColor textOn(const QColor& fill);

}  // namespace Contrast
