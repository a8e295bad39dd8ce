// The colours that carry meaning on the rota: the name's ink on a staff
// colour, and the verdict marks.
#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/rota_verdict_mark.h"
#include "ui/theme/contrast.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QImage>

TEST(RotaColors, ContrastRatiosAreTheGuidelinesOnes) {
    EXPECT_NEAR(Contrast::ratio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Contrast::ratio(Qt::white, Qt::white), 1.0, 1e-9);
    // White on the blue and green staff colours that used to carry white names.
    EXPECT_NEAR(Contrast::ratio(Qt::white, QColor(0x21, 0x96, 0xF3)), 3.12, 0.01);
    EXPECT_NEAR(Contrast::ratio(Qt::white, QColor(0x4C, 0xAF, 0x50)), 2.78, 0.01);
}

TEST(RotaColors, NamesAreBlackOrWhiteWhicheverReadsBetter) {
    const struct {
        QRgb fill;
        Qt::GlobalColor ink;
    } cases[] = {
        {0xFF2196F3, Qt::black}, {0xFF4CAF50, Qt::black}, {0xFFFFEB3B, Qt::black}, {0xFFFFFFFF, Qt::black},
        {0xFF3F51B5, Qt::white}, {0xFF000000, Qt::white}, {0xFFE91E63, Qt::black}, {0xFF9C27B0, Qt::white},
        {0xFF795548, Qt::white}, {0xFF009688, Qt::black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Contrast::textOn(QColor::fromRgba(c.fill)), QColor(c.ink)) << QColor(c.fill).name().toStdString();
    // Whatever the fill, the chosen ink reads at 4.5:1 or better.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17) {
                const QColor fill(r, g, b);
                EXPECT_GE(Contrast::ratio(fill, Contrast::textOn(fill)), 4.5) << fill.name().toStdString();
            }
}

TEST(RotaVerdictMark, EachVerdictHasItsIconOnAWhiteChip) {
    using Kind = RotaVerdictMark::Kind;
    EXPECT_EQ(RotaVerdictMark::kindOf(ValidationResult{true, "", ValidationSeverity::ok}), Kind::ok);
    EXPECT_EQ(RotaVerdictMark::kindOf(ValidationResult{false, "P3 Warning", ValidationSeverity::warning}),
              Kind::warning);
    EXPECT_EQ(RotaVerdictMark::kindOf(ValidationResult{false, "P2 Block", ValidationSeverity::block}), Kind::block);
    EXPECT_EQ(RotaVerdictMark::iconName(Kind::ok), "check");
    EXPECT_EQ(RotaVerdictMark::iconName(Kind::warning), "warning");
    EXPECT_EQ(RotaVerdictMark::iconName(Kind::block), "report");
    for (const Kind kind : {Kind::ok, Kind::warning, Kind::block}) {
        // The icons read on the white chip (3:1 for graphics).
        EXPECT_GE(Contrast::ratio(RotaVerdictMark::iconColor(kind), Qt::white), 3.0);
        // The chip holds white and the icon's colour, and is round.
        const QImage chip = RotaVerdictMark::pixmap(kind, 16, 1.0).toImage();
        int white = 0, icon = 0;
        const QColor ink = RotaVerdictMark::iconColor(kind);
        for (int y = 0; y < chip.height(); ++y)
            for (int x = 0; x < chip.width(); ++x) {
                const QColor c = chip.pixelColor(x, y);
                if (c.alpha() == 255 && c.rgb() == QColor(Qt::white).rgb()) ++white;
                // A small glyph is mostly smoothed edges: a pixel of the icon's hue, clearly
                // coloured (the ring is grey), counts as the icon.
                if (c.alpha() == 255 && c.hsvSaturationF() > 0.3 && std::abs(c.hsvHue() - ink.hsvHue()) < 20) ++icon;
            }
        EXPECT_GT(white, 30);
        EXPECT_GT(icon, 4);
        EXPECT_EQ(chip.pixelColor(0, 0).alpha(), 0);
    }
}
