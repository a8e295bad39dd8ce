// The splash animation's per-cell timing and its completion callback.
#include "ui/screens/splash_screen.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The expected values follow one rule. In reading order each cell's index is row times 4 plus
// column, and it starts 0.03875 after the cell before it. Each cell ends 0.28 after its start, but
// never later than 0.62. For example, cell (1,2) has index 9 and starts at 0.34875; its end of
// 0.62875 is cut back to 0.62.
TEST(SplashScreenTest, CellsStartInReadingOrderAndEndByTheCap) {
    struct Case {
        int column, row;
        double begin, end;
    };
    const Case cases[] = {
        {0, 0, 0.0, 0.28},
        {1, 0, 0.03875, 0.31875},
        {3, 0, 0.11625, 0.39625},
        {0, 1, 0.155, 0.435},
        {2, 1, 0.2325, 0.5125},
        {1, 2, 0.34875, 0.62},  // capped
        {3, 2, 0.42625, 0.62},  // capped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row);
        const QPointF span = SplashScreen::cellInterval(c.column, c.row);
        EXPECT_NEAR(span.x(), c.begin, 1e-9);
        EXPECT_NEAR(span.y(), c.end, 1e-9);
    }
}

// Cell (2,1) runs from 0.2325 to 0.5125. Sampling every 0.005 across that span finds a peak above
// 1 but below 1.4. From the 0.62 cap onward the value stays exactly 1.
TEST(SplashScreenTest, CellsPopWithAnOvershootAndSettleAtOne) {
    EXPECT_DOUBLE_EQ(SplashScreen::cellValue(2, 1, 0.0), 0.0);
    EXPECT_NEAR(SplashScreen::cellValue(2, 1, 0.2325), 0.0, 1e-9);
    double peak = 0;
    for (double t = 0.2325; t <= 0.5125; t += 0.005) peak = std::max(peak, SplashScreen::cellValue(2, 1, t));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.4);
    EXPECT_DOUBLE_EQ(SplashScreen::cellValue(2, 1, 0.62), 1.0);
    EXPECT_DOUBLE_EQ(SplashScreen::cellValue(2, 1, 1.0), 1.0);
}

TEST(SplashScreenTest, ExactlyThreeAmberCells) {
    QList<QPair<int, int>> amber;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            if (SplashScreen::isAmberCell(column, row)) amber.append({column, row});
    EXPECT_EQ(amber, (QList<QPair<int, int>>{{2, 0}, {0, 1}, {3, 2}}));
}

TEST(SplashScreenTest, CallsOnDoneOnceWhenTheAnimationCompletes) {
    int done = 0;
    SplashScreen::Options options;
    options.durationMs = 60;
    options.reducedMotion = [] { return false; };
    SplashScreen splash([&] { ++done; }, options);
    EXPECT_EQ(splash.accessibleName(), QStringLiteral("Starting Penderak Cobalune"));
    splash.show();
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(spinUntil([&] { return done > 0; }));
    // Spinning past the 60 ms duration checks that the callback does not fire a second time.
    spinFor(80);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(splash.progress(), 1.0);
}

TEST(SplashScreenTest, ReducedMotionJumpsToTheEnd) {
    int done = 0;
    SplashScreen::Options options;
    options.durationMs = 60000;
    options.reducedMotion = [] { return true; };
    SplashScreen splash([&] { ++done; }, options);
    splash.show();
    // With reduced motion, showing the splash calls the callback at once, without waiting on the
    // 60000 ms duration.
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(splash.progress(), 1.0);
}

}  // namespace
