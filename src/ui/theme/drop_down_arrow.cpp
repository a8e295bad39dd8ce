/*
 * Paints one PNG per colour into a temporary folder held in a function-local static, and returns
 * the file's path. A hash from colour to path is also kept across calls, so a repeated colour
 * returns at once without painting again.
 */
#include "ui/theme/drop_down_arrow.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

QString dropDownArrowImage(const QColor& ink) {
    static QTemporaryDir folder;
    static QHash<QRgb, QString> painted;
    if (const auto it = painted.constFind(ink.rgba()); it != painted.cend()) return *it;
    // If the folder could not be created, every uncached colour returns an empty string.
    if (!folder.isValid()) return {};

    // Drawn at four times the size it is shown, so it stays sharp when scaled.
    const int side = 48;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    QPainterPath arrow;
    arrow.moveTo(side * 0.2, side * 0.35);
    arrow.lineTo(side * 0.8, side * 0.35);
    arrow.lineTo(side * 0.5, side * 0.68);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    painter.end();

    // The colour is written as eight zero-padded hex digits, alpha included, so each distinct
    // colour gets its own file.
    const QString path = folder.filePath(QStringLiteral("arrow-%1.png").arg(ink.rgba(), 8, 16, QLatin1Char('0')));
    // A failed save is not cached, so the next call with that colour tries again.
    if (!image.save(path, "PNG")) return {};
    painted.insert(ink.rgba(), path);
    return path;
}
