#include "ui/theme/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Mark geometry in the splash's own units: a bar 128 x 8.84 (radius 4.42),
// 17.6 above a grid of 26-unit cells (radius 7.28) with gaps of 8.
constexpr double markWidth = 128.0;
constexpr double barHeight = 8.84;
constexpr double barRadius = 4.42;
constexpr double barGap = 17.6;
constexpr double cell = 26.0;
constexpr double cellRadius = 7.28;
constexpr double cellGap = 8.0;
constexpr int columns = 4;
constexpr int rows = 3;
constexpr double markHeight = barHeight + barGap + rows * cell + (rows - 1) * cellGap;

// Tile and mark proportions of the icon square.
constexpr double tileInset = 2.0 / 48.0;
constexpr double tileRadius = 0.22;
constexpr double markShare = 0.62;

const QColor gradientTop(0xFF1A988F);
const QColor gradientBottom(0xFF0A5B57);
const QColor amber(0xFFF59E0B);

bool isAmber(int column, int row) {
    return (column == 0 && row == 1) || (column == 2 && row == 0) || (column == 3 && row == 2);
}

struct Layout {
    double tileX, tileSize, radius, unit, markX, markY;

    explicit Layout(double size) {
        tileX = size * tileInset;
        tileSize = size - 2.0 * tileX;
        radius = size * tileRadius;
        unit = size * markShare / markWidth;
        markX = (size - markWidth * unit) / 2.0;
        markY = (size - markHeight * unit) / 2.0;
    }
    QRectF bar() const { return {markX, markY, markWidth * unit, barHeight * unit}; }
    QRectF cellRect(int column, int row) const {
        const double top = markY + (barHeight + barGap) * unit;
        return {markX + column * (cell + cellGap) * unit, top + row * (cell + cellGap) * unit, cell * unit,
                cell * unit};
    }
};

QString number(double v) { return QString::number(v, 'f', 2); }

}  // namespace

namespace AppIcon {

QImage render(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const Layout l(size);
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
            p.setBrush(isAmber(column, row) ? amber : white);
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
    auto rect = [&](const QRectF& r, double radius, const QString& fill) {
        out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                   .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()), number(radius), fill);
    };
    rect(QRectF(l.tileX, l.tileX, l.tileSize, l.tileSize), l.radius, QStringLiteral("url(#tile)"));
    rect(l.bar(), barRadius * l.unit, QStringLiteral("#ffffff\" fill-opacity=\"0.67"));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            rect(l.cellRect(column, row), cellRadius * l.unit,
                 isAmber(column, row) ? amber.name() : QStringLiteral("#ffffff\" fill-opacity=\"0.85"));
        }
    }
    out += QStringLiteral("</svg>\n");
    return out;
}

QIcon windowIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(render(size)));
    return icon;
}

}  // namespace AppIcon
