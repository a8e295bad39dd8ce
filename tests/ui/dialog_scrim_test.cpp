// A modal dialog dims the window under it for as long as it is open, and the
// filter sheet rises from the bottom of the screen that opened it.
#include "support/dialog_answer.h"
#include "support/test_support.h"
#include "ui/widgets/dialog_scrim.h"
#include "ui/widgets/filter_sheet.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <gtest/gtest.h>

namespace {

// Children of the window that cover all of it and take no clicks: the scrim.
QList<QWidget*> scrims(QWidget& window) {
    QList<QWidget*> found;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry() == window.rect() &&
            child->testAttribute(Qt::WA_TransparentForMouseEvents))
            found << child;
    return found;
}

TEST(DialogScrim, AModalDialogDimsItsWindowUntilItClosesAndAModelessOneDoesNot) {
    installDialogScrim(*qApp);
    QWidget window;
    window.resize(800, 600);
    window.show();

    QDialog modeless(&window);
    modeless.show();
    EXPECT_TRUE(scrims(window).isEmpty());
    modeless.hide();

    auto* modal = new QDialog(&window);
    modal->open();
    ASSERT_EQ(scrims(window).size(), 1);
    window.resize(900, 700);  // follows the window
    EXPECT_EQ(scrims(window).size(), 1);
    modal->reject();
    EXPECT_TRUE(scrims(window).isEmpty());

    // Shown again, and deleted while shown.
    modal->open();
    EXPECT_EQ(scrims(window).size(), 1);
    delete modal;
    ASSERT_TRUE(spinUntil([&] { return scrims(window).isEmpty(); }));
}

TEST(FilterSheetPlacement, RisesFromTheBottomOfTheScreenThatOpenedItNotOverTheSidebar) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(250);
    auto* screen = new QWidget;
    row->addWidget(sidebar);
    row->addWidget(screen);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return screen->width() > 1000; }));
    const QRect area(screen->mapToGlobal(QPoint(0, 0)), screen->size());

    QRect placed;
    answerNextDialog([&](QDialog* d) {
        // Where it comes to rest once it has risen.
        spinUntil([&] { return d->geometry().bottom() == area.bottom(); }, 2000);
        placed = d->geometry();
        EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
        pressButton(d, QStringLiteral("Apply"));
    });
    FilterSheet sheet(QStringLiteral("Filter Employees"), {{QStringLiteral("Group"), {QStringLiteral("North")}, {}, [](auto&) {}}},
                      screen);
    sheet.exec();
    EXPECT_EQ(placed.bottom(), area.bottom());
    EXPECT_EQ(placed.width(), 640);
    EXPECT_LE(qAbs(placed.center().x() - area.center().x()), 1);
    EXPECT_GE(placed.left(), area.left());
}

}  // namespace
