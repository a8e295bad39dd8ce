/*
 * Works out the main window's starting geometry and saves it in QSettings under two keys. restore
 * uses the remembered rectangle when its centre lies on a connected screen, fitting it into that
 * screen's free area. Otherwise it centres the preferred size on the primary screen, maximising
 * there when the screen is small. remember stores the unmaximised geometry and the maximised flag.
 */
#include "ui/layout/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString maximizedKey = QStringLiteral("window/maximized");
constexpr QSize preferredSize(1280, 800);
// Below this the rota's week needs the whole screen to be seen without scrolling sideways.
constexpr QSize roomyScreen(1440, 900);
// Room for the title bar the window manager adds above a new window's content.
constexpr int titleBarAllowance = 40;

}  // namespace

namespace WindowPlacement {

bool opensMaximized(const QSize& available) {
    // Either dimension falling short is enough: a 1920 × 800 free area opens maximised because 800
    // < 900.
    return available.width() < roomyScreen.width() || available.height() < roomyScreen.height();
}

QRect fitted(const QRect& wanted, const QRect& available) {
    // The size is capped first, so afterwards each axis needs at most one move. For example, a
    // 1600 × 1000 request in a 1366 × 728 area becomes 1366 × 728.
    QRect placed(wanted.topLeft(), wanted.size().boundedTo(available.size()));
    // A rectangle at x 1200 that is 800 wide, in an area ending at 1919, ends at 1999. It is moved
    // right-aligned to 1919, so its left edge becomes 1120.
    if (placed.right() > available.right()) placed.moveRight(available.right());
    if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
    if (placed.left() < available.left()) placed.moveLeft(available.left());
    if (placed.top() < available.top()) placed.moveTop(available.top());
    return placed;
}

void restore(QWidget* window) {
    const QSettings settings;
    const QRect remembered = settings.value(geometryKey).toRect();
    // The centre, not a corner, decides the screen. A rectangle whose centre is on no screen falls
    // back to the primary screen.
    QScreen* onScreen = remembered.isValid() ? QGuiApplication::screenAt(remembered.center()) : nullptr;
    if (onScreen) {
        window->setGeometry(fitted(remembered, onScreen->availableGeometry()));
    } else if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // The allowance is taken off the top only, so the centred window sits half the allowance
        // lower than centre.
        const QRect available = primary->availableGeometry().adjusted(0, titleBarAllowance, 0, 0);
        QRect centred(QPoint(), preferredSize.boundedTo(available.size()));
        centred.moveCenter(available.center());
        window->setGeometry(centred);
        // Whether to maximise is judged on the full free area, not the reduced one.
        if (opensMaximized(primary->availableGeometry().size()))
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
    } else {
        window->resize(preferredSize);
    }
    // The remembered maximised flag applies on every path, after the geometry is set, so the
    // normal geometry stays the restored one.
    if (settings.value(maximizedKey).toBool()) window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void remember(const QWidget* window) {
    QSettings settings;
    // normalGeometry is saved, so a maximised window is remembered by its unmaximised rectangle.
    settings.setValue(geometryKey, window->normalGeometry());
    settings.setValue(maximizedKey, window->isMaximized());
}

}  // namespace WindowPlacement
