// The rota screen's auto-fill runs off the UI thread behind a progress dialog
// whose Cancel leaves the rota as it was and shows no preview.
#include "ui/screens/rota/rota_screen.h"

#include "support/rota_test_support.h"
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/message_bar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

// Fixture with two staff and one client, Cara. It shows the rota screen at a fixed size and waits
// until the document has loaded.
class RotaAutoFillProgressTest : public ::testing::Test {
protected:
    RotaAutoFillProgressTest() {
        w.putStaff(RotaWorld::staff("s1", "Ann"));
        w.putStaff(RotaWorld::staff("s2", "Ben"));
        w.putClient(RotaWorld::client("c1", "Cara", 1, 1));
        screen = std::make_unique<RotaScreen>(w.data, RotaWorld::today());
        screen->resize(1366, 768);
        screen->show();
        settle();
    }
    // Marks the undo stack clean before the screen is destroyed, after tests that leave edits on
    // it.
    ~RotaAutoFillProgressTest() override { screen->document()->undoStack()->setClean(); }

    void settle() { ASSERT_TRUE(spinUntil([&] { return !screen->document()->isLoading(); })); }
    // Finds the progress dialog by object name. It returns null when there is none, which is how
    // the tests see that it has gone.
    QProgressDialog* progress() const { return screen->findChild<QProgressDialog*>("autoFillProgress"); }
    // Writes each assignment as "slot=staffId", or "slot=-" when the slot is empty, so assignments
    // can be compared as lists.
    static QStringList slotsOf(const AssignmentMap& map) {
        QStringList out;
        for (const auto& [slotId, staff] : map) out << slotId + "=" + (staff ? staff->id : "-");
        return out;
    }

    RotaWorld w;
    std::unique_ptr<RotaScreen> screen;
};

}  // namespace

TEST_F(RotaAutoFillProgressTest, CancelLeavesTheRotaAsItWasAndShowsNoPreview) {
    RotaDocument& doc = *screen->document();
    // This one manual assignment makes a single undo command, so a count of 1 afterwards means
    // auto-fill added none.
    doc.assign(RotaWorld::slot("c1", RotaWorld::weekStart(), "am"), "s1");
    const QStringList before = slotsOf(doc.assignments());
    bool previewed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (qobject_cast<AutoFillPreviewDialog*>(QApplication::activeModalWidget())) {
            previewed = true;
            QApplication::activeModalWidget()->close();
        }
    });
    watch.start(10);

    // Holding reads of trainings keeps the run waiting, so the progress dialog is still up when
    // Cancel is clicked. releaseHeld lets it finish afterwards.
    w.store->holdReads.insert(Collections::trainings);
    QTest::mouseClick(screen->autoFillButton(), Qt::LeftButton);
    ASSERT_NE(progress(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return progress()->isVisible(); }));
    EXPECT_EQ(progress()->windowTitle(), "Auto-Fill");
    EXPECT_EQ(progress()->accessibleName(), "Auto-Fill progress");
    ASSERT_NE(progress()->findChild<QProgressBar*>(), nullptr);
    EXPECT_EQ(progress()->findChild<QProgressBar*>()->accessibleName(), "Slots done");
    QPushButton* cancel = nullptr;
    for (QPushButton* b : progress()->findChildren<QPushButton*>())
        if (b->text() == "Cancel") cancel = b;
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    w.store->releaseHeld();
    settle();
    ASSERT_TRUE(spinUntil([&] { return progress() == nullptr; }));
    // The extra wait gives a late preview time to appear before the test checks that none did.
    spinFor(100);

    EXPECT_FALSE(previewed);
    EXPECT_EQ(slotsOf(doc.assignments()), before);
    EXPECT_EQ(doc.undoStack()->count(), 1);
    ASSERT_NE(MessageBar::current(screen.get()), nullptr);
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Auto-Fill cancelled; the rota is unchanged");
}

TEST_F(RotaAutoFillProgressTest, AFinishedRunClosesTheProgressBeforeThePreview) {
    bool progressGoneFirst = false;
    int previews = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* preview = qobject_cast<AutoFillPreviewDialog*>(QApplication::activeModalWidget())) {
            ++previews;
            // Records whether the progress dialog was already gone by the time the preview became
            // the modal widget.
            progressGoneFirst = progress() == nullptr;
            preview->reject();
        }
    });
    watch.start(10);
    QTest::mouseClick(screen->autoFillButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(spinUntil([&] { return previews == 1; }));
    EXPECT_TRUE(progressGoneFirst);
    // The preview is rejected, so the run assigns nothing.
    EXPECT_TRUE(screen->document()->assignments().isEmpty());
}
