// The wall rota's fitting rule: smaller text down to a minimum, then first
// name and initial, then wrapping at spaces, and never a word cut.
#include "services/print/grid_fit.h"

#include <gtest/gtest.h>

namespace {

// Every character half the size wide: "Ann" at size 10 is 15 wide.
const TextWidth kHalfEm = [](const QString& text, double size) { return double(text.size()) * size / 2; };

}  // namespace

TEST(GridFit, CommonSizeIsTheLargestHalfPointAtWhichEveryTextFits) {
    struct Case {
        const char* what;
        QStringList texts;
        double width;
        double size;
    } cases[] = {
        {"all fit", {"Ann", "Bob Lee"}, 30, 7},          // "Bob Lee" 24.5 at 7
        {"shrinks", {"Ann", "Bartholomew"}, 30, 5.0},    // 11 letters: 30 / 5.5 = 5.45, down to 5
        {"half points", {"Abcdefgh"}, 26, 6.5},          // 8 letters: 26 / 4 = 6.5
        {"not below the minimum", {"Featherstonehaugh"}, 30, 4.5},
        {"empty cells ignored", {"", "Ann"}, 30, 7},
        {"nothing", {}, 30, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(commonFitSize(c.texts, c.width, 7, 4.5, kHalfEm), c.size) << c.what;
}

TEST(GridFit, ANameIsWholeThenFirstNameAndInitialThenSmallerButNeverCut) {
    struct Case {
        QString name;
        double width;
        QString text;
        double size;
    } cases[] = {
        {"Ann Baker", 30, "Ann Baker", 6},              // 27 wide
        {"Ayse Yilmaz", 30, "Ayse Y.", 6},              // 33 whole, 21 short
        {"Bartholomew Smith", 30, "Bartholomew S.", 6 * 30 / 33.0 * 0.98},  // wraps at its space, smaller
        {"Bartholomew", 30, "Bartholomew", 6 * 30 / 33.0 * 0.98},  // one word wider than the column
        {"Mary Ann Featherstonehaugh", 30, "Mary F.", 6},
    };
    for (const Case& c : cases) {
        const FittedText fitted = fitName(c.name, 6, c.width, kHalfEm);
        EXPECT_EQ(fitted.text, c.text) << c.name.toStdString();
        EXPECT_DOUBLE_EQ(fitted.size, c.size) << c.name.toStdString();
        for (const QString& word : fitted.text.split(u' '))
            EXPECT_LE(kHalfEm(word, fitted.size), c.width) << c.name.toStdString();
    }
}
