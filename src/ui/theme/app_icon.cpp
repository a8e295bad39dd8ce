/*
 * Draws the program icon, a rounded gradient tile with the splash mark on it, as a raster image or
 * as SVG text from one shared layout. Layout turns an icon size into the tile's rectangle and
 * radius and the mark's unit, from which the bar and grid cell rectangles follow. render paints
 * these rectangles with QPainter, svg writes the same rectangles as <rect> elements, and
 * windowIcon gathers raster renders at several sizes.
 */
#include "ui/theme/app_icon.h"

#include "ui/theme/splash_mark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace SplashMark;

// Tile and mark proportions of the icon square.
constexpr double tileInset = 2.0 / 48.0;
constexpr double tileRadius = 0.22;
constexpr double markShare = 0.62;

// All lengths scale with `size`; at 48 px the tile inset is 2, the tile 44 and its radius 10.56.
// `unit` is set so the bar is 62% of the icon wide, and markX and markY centre the whole mark on
// both axes.
struct Layout {
    double tileX, tileSize, radius, unit, markX, markY;

    explicit Layout(double size) {
        tileX = size * tileInset;
        tileSize = size - 2.0 * tileX;
        radius = size * tileRadius;
        unit = size * markShare / barWidth;
        markX = (size - barWidth * unit) / 2.0;
        markY = (size - markHeight * unit) / 2.0;
    }
    QRectF bar() const { return {markX, markY, barWidth * unit, barHeight * unit}; }
    QRectF cellRect(int column, int row) const {
        // The grid begins one bar height plus the bar gap below the mark's top, and each cell
        // steps by its size plus the cell gap.
        const double top = markY + (barHeight + barGap) * unit;
        return {markX + column * (cellSize + cellGap) * unit, top + row * (cellSize + cellGap) * unit, cellSize * unit,
                cellSize * unit};
    }
};

// Fixed two decimals keep the SVG coordinates short and stable from run to run.
QString number(double v) { return QString::number(v, 'f', 2); }

}  // namespace

namespace AppIcon {

QImage render(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Premultiplied ARGB cleared to transparent, so the corners outside the rounded tile stay
    // clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const Layout l(size);
    // The gradient runs from the tile's top edge to its bottom edge, which is what the SVG
    // gradient's 0 to 1 box units give.
    QLinearGradient gradient(0, l.tileX, 0, l.tileX + l.tileSize);
    gradient.setColorAt(0, gradientTop);
    gradient.setColorAt(1, gradientBottom);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(l.tileX, l.tileX, l.tileSize, l.tileSize), l.radius, l.radius);
    QColor bar(Qt::white);
    bar.setAlphaF(0.67f);
    p.setBrush(bar);
    p.drawRoundedRect(l.bar(), barRadius * l.unit, barRadius * l.unit);
    QColor white(Qt::white);
    white.setAlphaF(0.85f);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            p.setBrush(isAmberCell(column, row) ? amber : white);
            p.drawRoundedRect(l.cellRect(column, row), cellRadius * l.unit, cellRadius * l.unit);
        }
    }
    return image;
}

QString svg() {
    const double size = 512.0;
    const Layout l(size);
    QString out;
    out += QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
               "  <defs>\n"
               "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
               "      <stop offset=\"0\" stop-color=\"%1\"/>\n"
               "      <stop offset=\"1\" stop-color=\"%2\"/>\n"
               "    </linearGradient>\n"
               "  </defs>\n")
               .arg(gradientTop.name(), gradientBottom.name());
    // Every shape goes through this helper with the same attribute order, so each SVG rect matches
    // a drawRoundedRect call in render.
    auto rect = [&](const QRectF& r, double radius, const QString& fill) {
        out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                   .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()), number(radius), fill);
    };
    rect(QRectF(l.tileX, l.tileX, l.tileSize, l.tileSize), l.radius, QStringLiteral("url(#tile)"));
    // The fill value ends the quoted fill early and adds fill-opacity, yielding fill="#ffffff"
    // fill-opacity="0.67", the alpha render gives the bar.
    rect(l.bar(), barRadius * l.unit, QStringLiteral("#ffffff\" fill-opacity=\"0.67"));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            rect(l.cellRect(column, row), cellRadius * l.unit,
                 isAmberCell(column, row) ? amber.name() : QStringLiteral("#ffffff\" fill-opacity=\"0.85"));
        }
    }
    out += QStringLiteral("</svg>\n");
    return out;
}

QIcon windowIcon() {
    QIcon icon;
    // Each size is drawn on its own rather than scaled from one image, so small sizes keep sharp,
    // antialiased edges.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(render(size)));
    return icon;
}

}  // namespace AppIcon
