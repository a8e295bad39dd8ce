#include "ui/theme/app_icon.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
// Centre of grid cell (column, row) in a 512 icon: mark 0.62 of the width,
// 128 units wide and 120.44 high, centred; cells 26 units with gaps of 8.
QPoint cellCentre(int column, int row) {
    const double unit = 512 * 0.62 / 128;
    const double left = (512 - 128 * unit) / 2;
    const double top = (512 - 120.44 * unit) / 2 + (8.84 + 17.6) * unit;
    return QPoint(int(left + (column * 34 + 13) * unit), int(top + (row * 34 + 13) * unit));
}
}  // namespace

TEST(AppIcon, TealTileWithTheThreeAmberCellsOfTheSplashMark) {
    const QImage icon = AppIcon::render(512);
    ASSERT_EQ(icon.size(), QSize(512, 512));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "corners outside the rounded tile stay clear";
    // The gradient runs from 0xFF1A988F at the top to 0xFF0A5B57 at the bottom.
    const QColor top = icon.pixelColor(256, 30);
    const QColor bottom = icon.pixelColor(256, 482);
    EXPECT_NEAR(top.green(), 0x98, 8);
    EXPECT_NEAR(bottom.green(), 0x5B, 8);
    const QColor amber(0xFFF59E0B);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const bool isAmber = (column == 0 && row == 1) || (column == 2 && row == 0) || (column == 3 && row == 2);
            const QColor c = icon.pixelColor(cellCentre(column, row));
            if (isAmber) {
                EXPECT_EQ(c.rgb(), amber.rgb()) << column << ',' << row;
            } else {
                EXPECT_GT(c.blue(), 200) << column << ',' << row;  // white at 85 % over teal
            }
        }
    }
}

TEST(AppIcon, SvgIsWellFormedAndDrawsTheSameMark) {
    QXmlStreamReader xml(AppIcon::svg());
    int rects = 0;
    int amberCells = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("rect")) {
            ++rects;
            amberCells += xml.attributes().value(QLatin1String("fill")) == QLatin1String("#f59e0b");
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rects, 1 + 1 + 12);  // tile, bar, cells
    EXPECT_EQ(amberCells, 3);
}
