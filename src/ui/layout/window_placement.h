#pragma once
// Where the main window opens: where it was last closed, when that still lies
// on a screen; otherwise 1280 x 800, or the screen's free area when that is
// smaller, centred on it, and maximised on a screen smaller than 1440 x 900.
// Never larger than the screen it opens on.
#include <QRect>

class QWidget;

namespace WindowPlacement {

// The wanted rectangle made to fit the available area: no larger, moved inside.
QRect fitted(const QRect& wanted, const QRect& available);

// Whether a first start on a screen with this free area opens maximised.
bool opensMaximized(const QSize& available);

// Places a window that is not yet shown, from the remembered place if any.
void restore(QWidget* window);
// Remembers the window's place and whether it was maximised, for the next start.
void remember(const QWidget* window);

}  // namespace WindowPlacement
