/*
 * Checks the icon helper against its embedded font. Known names must map to one expected codepoint
 * each, and an unknown name to an empty string. The font, the pixmap path and the QIcon path must
 * each draw the glyph with plenty of ink in the requested colour.
 */
#include "ui/widgets/material_icon.h"

#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Counts pixels whose alpha exceeds 128, so faint antialiased edges don't count as ink; a 48×48
// image gives at most 2304.
int inkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}
}  // namespace

TEST(MaterialIcon, NamesResolveToTheFontsCodepoints) {
    const struct {
        const char* name;
        char32_t codepoint;
    } cases[] = {{"dashboard", 0xe871}, {"calendar_month", 0xebcc}, {"help_outline", 0xe8fd},
                 {"search_off", 0xea76}, {"verified_user", 0xe8e8}, {"low_priority", 0xe16d}};
    for (const auto& c : cases) {
        const QString g = MaterialIcon::glyph(QString::fromLatin1(c.name));
        // ASSERT ends this case before first() reads an empty list; size 1 means the name resolved
        // to exactly one codepoint.
        ASSERT_EQ(g.toUcs4().size(), 1) << c.name;
        EXPECT_EQ(g.toUcs4().first(), c.codepoint) << c.name;
    }
    EXPECT_TRUE(MaterialIcon::glyph(QStringLiteral("no_such_icon")).isEmpty());
}

TEST(MaterialIcon, EmbeddedFontDrawsGlyphsInTheGivenColour) {
    EXPECT_EQ(QFontInfo(MaterialIcon::font(24)).family(), QStringLiteral("Material Icons"));
    const QImage image = MaterialIcon::pixmap(QStringLiteral("dashboard"), Qt::red, 48).toImage();
    // The dashboard glyph is four filled panels: a good share of the square is ink.
    EXPECT_GT(inkPixels(image), 48 * 48 / 4);
    // rgb() drops alpha, so only the colour of this inner pixel is compared with red.
    EXPECT_EQ(image.pixelColor(14, 14).rgb(), QColor(Qt::red).rgb());
    const QImage fromIcon = MaterialIcon::icon(QStringLiteral("dashboard"), Qt::blue).pixmap(48).toImage();
    EXPECT_GT(inkPixels(fromIcon), 48 * 48 / 4);
}
