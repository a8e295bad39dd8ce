// The rota screen's conflict panel in place: rows that say who, where and
// when, a click that shows the slot, a panel the manager can make taller, and
// the Auto-Fill button kept off it.
#include "ui/screens/rota/rota_screen.h"

#include "support/rota_test_support.h"
#include "ui/screens/rota/conflict_panel.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_grid_model.h"
#include "ui/screens/rota/rota_grid_view.h"
#include "ui/screens/rota/warning_list_view.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/message_bar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QUndoStack>

namespace {

// Sets up one clash: "away" is on holiday on the shown week's Monday but holds the morning slot of
// the last of 30 clients. The many clients push that slot's row below the visible grid.
class RotaScreenConflictsTest : public ::testing::Test {
protected:
    RotaScreenConflictsTest() {
        EmployeeModel away = RotaWorld::staff("away", "Al Stone");
        away.holidays = {QDateTime(RotaWorld::weekStart(), QTime())};
        w.putStaff(away);
        for (int i = 0; i < 30; ++i)
            w.putClient(RotaWorld::client(QStringLiteral("c%1").arg(i), QStringLiteral("Client %1").arg(i), 1, 1));
        // Al holds a slot of the last client's Monday while on holiday.
        w.putRotaDay(RotaWorld::weekStart(), {{slot, "away"}}, false);
    }
    // Marks the undo stack clean so the screen holds no unsaved changes when it is destroyed.
    ~RotaScreenConflictsTest() override {
        if (screen) screen->document()->undoStack()->setClean();
    }
    void open(const QSize& size) {
        screen = std::make_unique<RotaScreen>(w.data, RotaWorld::today());
        screen->resize(size);
        screen->show();
        // The document loads without blocking, so the panels are only checked once loading has
        // ended.
        ASSERT_TRUE(spinUntil([&] { return !screen->document()->isLoading(); }));
        QApplication::processEvents();
    }
    // Maps a widget's rectangle into the screen's coordinates, so widgets with different parents
    // can be tested for overlap.
    QRect onScreen(const QWidget* widget) { return QRect(widget->mapTo(screen.get(), QPoint(0, 0)), widget->size()); }

    const QString slot = RotaWorld::slot("c29", RotaWorld::weekStart(), "am");
    RotaWorld w;
    std::unique_ptr<RotaScreen> screen;
};

TEST_F(RotaScreenConflictsTest, ARowSaysWhoWhereAndWhenAndAClickShowsTheSlot) {
    open(QSize(1105, 768));
    ConflictPanel* panel = screen->conflictPanel();
    QTest::mouseClick(panel->headerButton(), Qt::LeftButton);
    WarningListView* list = panel->conflictList();
    const QModelIndex row = list->model()->index(0, 0);
    EXPECT_EQ(row.data().toString(), "Al Stone — Client 29, Mon 06 May AM: P2 Block: On Holiday");

    RotaGridView* grid = screen->grid();
    const QModelIndex target = screen->gridModel()->indexOfSlot(slot);
    // The slot must start hidden, so that seeing it later proves the click scrolled the grid.
    ASSERT_FALSE(grid->viewport()->rect().intersects(grid->visualRect(target))) << "the slot starts out of view";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    EXPECT_EQ(screen->document()->highlightedSlotId(), slot);
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Highlighted: Client 29 · Mon 06 May · AM");
    EXPECT_TRUE(spinUntil([&] { return grid->viewport()->rect().contains(grid->visualRect(target)); }, 3000));
}

TEST_F(RotaScreenConflictsTest, ThePanelCanBeMadeTallerAndAutoFillNeverCoversIt) {
    // Two window sizes check the layout at a smaller and a larger screen.
    for (const QSize size : {QSize(1105, 768), QSize(1659, 1080)}) {
        open(size);
        ConflictPanel* panel = screen->conflictPanel();
        FloatingActionButton* autoFill = screen->autoFillButton();
        EXPECT_FALSE(onScreen(autoFill).intersects(onScreen(panel))) << "closed, " << size.width();

        QTest::mouseClick(panel->headerButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_GE(panel->conflictList()->height(), 100);
        const int opened = panel->height();
        auto* splitter = screen->findChild<QSplitter*>("rotaBodySplitter");
        ASSERT_NE(splitter, nullptr);
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        // Gives 400 pixels of the body splitter to its second pane, where the panel sits, and the
        // rest to the grid.
        splitter->setSizes({total - 400, 400});
        QApplication::processEvents();
        EXPECT_GT(panel->height(), opened + 50) << size.width();
        EXPECT_FALSE(onScreen(autoFill).intersects(onScreen(panel))) << "taller, " << size.width();

        // Closed again, the panel gives the room back to the grid.
        QTest::mouseClick(panel->headerButton(), Qt::LeftButton);
        QApplication::processEvents();
        // When closed, the panel shrinks to within a small allowance of its header's height.
        EXPECT_LE(panel->height(), panel->headerButton()->height() + 12);
        EXPECT_FALSE(onScreen(autoFill).intersects(onScreen(panel))) << "closed again, " << size.width();
    }
}

}  // namespace
