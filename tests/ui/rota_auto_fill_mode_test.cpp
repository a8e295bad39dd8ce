// The auto-fill preview's choice of mode: "Fill in order" by default, "Cover
// every client" once picked (kept in the preferences), each run's figures
// telling how many clients go a day without a visit.
#include "ui/screens/rota/rota_screen.h"

#include "support/rota_test_support.h"
#include "support/scoped_settings.h"
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/widgets/floating_action_button.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

struct Preview {
    QString mode;
    QStringList chips;
    QStringList proposals;
};

}  // namespace

TEST(AutoFillMode, TheChoiceIsRememberedAndFillInOrderIsTheDefault) {
    ScopedSettings settings;
    EXPECT_EQ(loadAutoFillMode(), AutoFillMode::fillInOrder);
    storeAutoFillMode(AutoFillMode::coverEveryClient);
    EXPECT_EQ(loadAutoFillMode(), AutoFillMode::coverEveryClient);
    storeAutoFillMode(AutoFillMode::fillInOrder);
    EXPECT_EQ(loadAutoFillMode(), AutoFillMode::fillInOrder);
    EXPECT_EQ(autoFillModeLabel(AutoFillMode::fillInOrder), "Fill in order");
    EXPECT_EQ(autoFillModeLabel(AutoFillMode::coverEveryClient), "Cover every client");
}

TEST(AutoFillMode, PickingCoverEveryClientInThePreviewRunsAgainInThatMode) {
    ScopedSettings settings;
    // Three carers for Cara, who needs two each morning, and Dora, who needs
    // one: filled in order, Cara takes the carers and Dora goes without.
    RotaWorld w;
    for (const char* id : {"s1", "s2", "s3"}) w.putStaff(RotaWorld::staff(id, QString(id).toUpper()));
    w.putClient(RotaWorld::client("c1", "Cara", 2, 0));
    w.putClient(RotaWorld::client("c2", "Dora", 1, 0));
    RotaScreen screen(w.data, RotaWorld::today());
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(spinUntil([&] { return !screen.document()->isLoading(); }));

    std::vector<Preview> previews;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<AutoFillPreviewDialog*>(modal);
        if (!dialog) {
            // The list of slots left empty follows a preview that was not switched.
            if (qobject_cast<QDialog*>(modal) && !qobject_cast<QProgressDialog*>(modal)) modal->close();
            return;
        }
        if (!dialog->isVisible()) return;
        Preview seen{dialog->modeChoice()->currentText(), dialog->chipTexts(), {}};
        for (const auto& [slotId, staff] : dialog->accepted()) seen.proposals << slotId;
        previews.push_back(seen);
        if (previews.size() == 1) {
            QComboBox* mode = dialog->modeChoice();
            mode->setCurrentIndex(mode->findText("Cover every client"));
            emit mode->activated(mode->currentIndex());
        } else {
            dialog->reject();
        }
    });
    watch.start(10);
    QTest::mouseClick(screen.autoFillButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return previews.size() == 2 && !screen.document()->isLoading(); }));
    watch.stop();

    EXPECT_EQ(previews[0].mode, "Fill in order");
    EXPECT_EQ(previews[0].chips.value(3), "1 client without a visit on some day");
    EXPECT_EQ(previews[1].mode, "Cover every client");
    EXPECT_EQ(previews[1].chips.value(3), "0 clients without a visit on some day");
    EXPECT_EQ(loadAutoFillMode(), AutoFillMode::coverEveryClient);
    const auto dora = [](const Preview& p) { return p.proposals.filter("c2_").size(); };
    EXPECT_LT(dora(previews[0]), 7);
    EXPECT_EQ(dora(previews[1]), 7);
    // Neither preview was applied.
    EXPECT_TRUE(screen.document()->undoStack()->isClean());
}
