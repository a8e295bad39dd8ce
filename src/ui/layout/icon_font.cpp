/*
 * Draws an icon as text in the Material Icons font, whose ligatures turn the name into its glyph,
 * sized to the rectangle's height.
 */
#include "ui/layout/icon_font.h"

#include <QFont>

namespace IconFont {

void paint(QPainter& painter, const QString& name, const QRect& rect, const QColor& color) {
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(rect.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, name);
    painter.restore();
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    // The pixmap has size × ratio device pixels (24 at 2.0 gives 48), while painting uses logical
    // coordinates from 0 to size.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, name, QRect(0, 0, size, size), color);
    return pixmap;
}

}  // namespace IconFont
