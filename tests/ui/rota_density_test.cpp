// The grid's density: the column widths for a width and a number of columns,
// the short names of narrow slots, the remembered choice, and a two-pattern
// week at 1366 x 768 seen whole in "Week".
#include "ui/screens/rota/rota_density.h"

#include "support/rota_test_support.h"
#include "support/scoped_settings.h"
#include "ui/layout/main_layout.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_grid_model.h"
#include "ui/screens/rota/rota_grid_view.h"
#include "ui/screens/rota/rota_screen.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QUndoStack>

namespace {

using RotaGridSizing::sizesFor;

TEST(RotaGridSizingTest, ColumnWidthsFollowTheDensityAndTheWidth) {
    const struct {
        const char* name;
        RotaDensity density;
        int gridWidth, columns, minSlot;
        RotaGridSizes expected;
    } cases[] = {
        {"comfortable ignores the width", RotaDensity::comfortable, 600, 14, 40, {98, 90, 180}},
        {"comfortable ignores the column count", RotaDensity::comfortable, 5000, 2, 40, {98, 90, 180}},
        {"week shares the width out", RotaDensity::week, 112 + 14 * 60, 14, 40, {60, 56, 112}},
        {"week rounds down, never past the width", RotaDensity::week, 112 + 14 * 60 + 13, 14, 40, {60, 56, 112}},
        {"week never grows past comfortable", RotaDensity::week, 3000, 14, 40, {98, 90, 112}},
        {"week stops at the narrowest readable slot", RotaDensity::week, 112 + 49 * 30, 49, 40, {44, 40, 112}},
        {"a minimum wider than comfortable stays comfortable", RotaDensity::week, 600, 14, 120, {98, 90, 112}},
        {"no columns", RotaDensity::week, 800, 0, 40, {98, 90, 112}},
        {"a width below the row headers", RotaDensity::week, 50, 14, 40, {44, 40, 112}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sizesFor(c.density, c.gridWidth, c.columns, c.minSlot), c.expected) << c.name;
    }
}

TEST(RotaGridSizingTest, ShortNamesAreFirstNameAndInitial) {
    const std::pair<QString, QString> cases[] = {
        {"Ann Baker", "Ann B."},     {"Mary Jane Smith", "Mary S."}, {"  Ann   Baker ", "Ann B."},
        {"Cher", "Cher"},            {"", ""},                       {"Zoë Ölund", "Zoë Ö."},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(rotaShortName(name), expected) << name.toStdString();
}

TEST(RotaGridSizingTest, TheChoiceIsRememberedAndWeekIsTheDefault) {
    ScopedSettings settings;
    EXPECT_EQ(loadRotaDensity(), RotaDensity::week);
    storeRotaDensity(RotaDensity::comfortable);
    EXPECT_EQ(loadRotaDensity(), RotaDensity::comfortable);
    storeRotaDensity(RotaDensity::week);
    EXPECT_EQ(loadRotaDensity(), RotaDensity::week);
}

// A two-pattern week of clients needing up to two carers a shift: 14 columns,
// the second places stacked under the first.
class RotaDensityScreenTest : public ::testing::Test {
protected:
    RotaDensityScreenTest() {
        w.putStaff(RotaWorld::staff("s1", "Margaret Baker"));
        w.putStaff(RotaWorld::staff("s2", "Ben Okafor"));
        for (int i = 0; i < 12; ++i)
            w.putClient(
                RotaWorld::client(QStringLiteral("c%1").arg(i), QStringLiteral("Client %1").arg(i), 2, i % 2 + 1));
    }
    // The rota screen where the window puts it at 1366 x 768: right of the window's sidebar.
    void open() {
        screen = std::make_unique<RotaScreen>(w.data, RotaWorld::today());
        screen->resize(1366 - MainLayout::sidebarWidth - 1, 768);
        screen->show();
        ASSERT_TRUE(spinUntil([&] { return !screen->document()->isLoading(); }));
        QApplication::processEvents();
    }
    // The right edge of the last column, in viewport coordinates.
    int lastColumnRight() {
        RotaGridView* grid = screen->grid();
        const int last = grid->model()->columnCount() - 1;
        return grid->columnViewportPosition(last) + grid->columnWidth(last);
    }

    ScopedSettings settings;
    RotaWorld w;
    std::unique_ptr<RotaScreen> screen;
};

TEST_F(RotaDensityScreenTest, AtTheSmallestCommonScreenTheWeekFitsWithoutSideways) {
    open();
    RotaGridView* grid = screen->grid();
    ASSERT_EQ(grid->model()->columnCount(), 14);
    EXPECT_EQ(grid->model()->rowCount(), 24);
    EXPECT_EQ(screen->densityChoice()->currentText(), "Week");
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(lastColumnRight(), grid->viewport()->width());
    // The narrow slot still reads as first name and initial, and the whole name is its accessible name.
    EXPECT_EQ(grid->shownName("Ben Okafor"), "Ben O.");
    EXPECT_EQ(grid->shownName("Margaret Baker").left(3), "Mar");
    const QString slot = RotaWorld::slot("c0", RotaWorld::weekStart(), "am");
    screen->document()->assign(slot, "s1");
    EXPECT_TRUE(screen->gridModel()->indexOfSlot(slot).data(Qt::AccessibleTextRole).toString().endsWith(
        "Margaret Baker"));
    screen->document()->undoStack()->setClean();
}

TEST_F(RotaDensityScreenTest, ComfortableKeepsFullSlotsAndTheChoiceIsRemembered) {
    open();
    RotaGridView* grid = screen->grid();
    screen->densityChoice()->setCurrentText("Comfortable");
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0), 98);
    EXPECT_EQ(grid->slotRect(QRect(0, 0, 98, 57)).width(), 90);
    // Side by side again: two places of each pattern a day.
    EXPECT_EQ(grid->model()->columnCount(), 28);
    EXPECT_EQ(grid->model()->rowCount(), 12);
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(loadRotaDensity(), RotaDensity::comfortable);

    // A screen opened later starts in the remembered density.
    screen.reset();
    open();
    EXPECT_EQ(screen->densityChoice()->currentText(), "Comfortable");
    EXPECT_EQ(screen->grid()->columnWidth(0), 98);
    screen->densityChoice()->setCurrentText("Week");
    QApplication::processEvents();
    EXPECT_LT(screen->grid()->columnWidth(0), 98);
    EXPECT_EQ(screen->grid()->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
