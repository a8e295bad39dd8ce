#pragma once
// Draws a Material icon, named as in the icon font ("dashboard", "school"),
// by the font's ligatures.
#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace IconFont {
void paint(QPainter& painter, const QString& name, const QRect& rect, const QColor& color);
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
}  // namespace IconFont
