// A window left open while another program (the command line, a second
// window) writes the same data file: the rota's save and publish and a
// record dialog's save refuse to overwrite what it stored, and keep the
// manager's edits on screen.
#include "services/store/sqlite_store.h"
#include "support/dialog_answer.h"
#include "support/rota_test_support.h"
#include "ui/screens/employees/employee_dialog.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ChangedElsewhereTest : public ::testing::Test {
protected:
    ChangedElsewhereTest() {
        w.putStaff(RotaWorld::staff("s1", "Ann"));
        w.putStaff(RotaWorld::staff("s2", "Ben"));
        w.putClient(RotaWorld::client("c1", "Cara", 2, 1));
    }

    std::unique_ptr<RotaDocument> open() {
        auto doc = std::make_unique<RotaDocument>(w.data, RotaWorld::today());
        QObject::connect(doc.get(), &RotaDocument::message,
                         [this](const QString& text, MessageKind, int) { messages << text; });
        QObject::connect(doc.get(), &RotaDocument::changedElsewhere,
                         [this](const QString& text) { refusals << text; });
        doc->load();
        settle(*doc);
        return doc;
    }
    static void settle(RotaDocument& doc) { ASSERT_TRUE(spinUntil([&] { return !doc.isLoading(); })); }
    static QString slot(int day, const QString& pattern, int place = 0) {
        return RotaWorld::slot("c1", RotaWorld::weekStart().addDays(day), pattern, place);
    }
    // What the other program writes: Tuesday's day as it saves it.
    void otherSavesTuesday(bool isDraft) {
        DataService otherData(other, w.temp.dir.path());
        AssignmentMap theirs;
        theirs.set(slot(1, "pm"), RotaWorld::staff("s2", "Ben"));
        const QDate tuesday = RotaWorld::weekStart().addDays(1);
        await(otherData.saveRotaRange(tuesday, tuesday, theirs, isDraft));
    }

    RotaWorld w;
    std::shared_ptr<SqliteStore> other = await(SqliteStore::open(w.temp.dir.path()));
    QStringList messages, refusals;
};

TEST_F(ChangedElsewhereTest, ASaveOverAWeekAnotherProgramChangedIsRefusedAndTheEditsStay) {
    // The reported case: copy last week into the draft from the live week,
    // then the command line writes the draft week, then "Save to Drafts".
    w.putRotaDay(RotaWorld::weekStart().addDays(-7), {{RotaWorld::slot("c1", RotaWorld::weekStart().addDays(-7), "am"), "s1"}},
                 false);
    auto doc = open();
    doc->copyLastWeek();
    settle(*doc);
    ASSERT_TRUE(doc->isDraft());
    ASSERT_TRUE(doc->occupant(slot(0, "am")));
    otherSavesTuesday(true);

    doc->save();
    settle(*doc);
    EXPECT_EQ(refusals, QStringList{kWeekRefusal});
    EXPECT_FALSE(messages.contains(QStringLiteral("Draft Saved Successfully!")));
    // The edits stay on screen, unsaved, with their history.
    EXPECT_EQ(doc->occupant(slot(0, "am"))->id, "s1");
    EXPECT_TRUE(doc->isModified());
    EXPECT_TRUE(doc->canUndo());
    // Nothing was written: Monday has no draft, Tuesday is the other program's.
    EXPECT_FALSE(w.storedDay(RotaWorld::weekStart(), true).has_value());
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart().addDays(1), true),
              (std::vector<std::pair<QString, QString>>{{slot(1, "pm"), "s2"}}));

    // A reload shows their week; saving from it goes through.
    doc->load();
    settle(*doc);
    ASSERT_TRUE(doc->occupant(slot(1, "pm")));
    doc->assign(slot(0, "am"), "s1");
    doc->save();
    settle(*doc);
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Draft Saved Successfully!"));
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), true),
              (std::vector<std::pair<QString, QString>>{{slot(0, "am"), "s1"}}));
}

TEST_F(ChangedElsewhereTest, PublishIsRefusedWhenTheLiveWeekChangedSinceTheLoad) {
    auto doc = open();
    doc->setDraft(true);
    settle(*doc);
    doc->assign(slot(0, "am"), "s1");
    otherSavesTuesday(false);

    doc->publish();
    settle(*doc);
    EXPECT_EQ(refusals, QStringList{kWeekRefusal});
    EXPECT_TRUE(doc->isDraft());
    EXPECT_TRUE(doc->isModified());
    EXPECT_FALSE(w.storedDay(RotaWorld::weekStart(), false).has_value());
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart().addDays(1), false),
              (std::vector<std::pair<QString, QString>>{{slot(1, "pm"), "s2"}}));
}

TEST_F(ChangedElsewhereTest, ItsOwnSavesAndPublishFollowEachOther) {
    auto doc = open();
    doc->setDraft(true);
    settle(*doc);
    doc->assign(slot(0, "am"), "s1");
    doc->save();
    settle(*doc);
    doc->assign(slot(0, "pm"), "s2");
    doc->save();
    settle(*doc);
    doc->publish();
    settle(*doc);
    EXPECT_FALSE(doc->isDraft());
    doc->removeOccupant(slot(0, "pm"));
    doc->save();
    settle(*doc);
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join("\n").toStdString();
    EXPECT_EQ(messages.last(), QStringLiteral("Rota Saved!"));
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), false),
              (std::vector<std::pair<QString, QString>>{{slot(0, "am"), "s1"}}));
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), true),
              (std::vector<std::pair<QString, QString>>{{slot(0, "am"), "s1"}, {slot(0, "pm"), "s2"}}));
}

TEST_F(ChangedElsewhereTest, AStaffMemberDeletedElsewhereDoesNotComeBackThroughAnOpenDialog) {
    auto* screen = new EmployeesScreen(w.data);
    PageStack stack(screen);
    stack.resize(900, 700);
    stack.show();
    ASSERT_TRUE(spinUntil([&] { return screen->model()->rowCount() == 2; }));

    QString shown;
    bool stayedOpen = false;
    QString typed;
    answerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<EmployeeDialog*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->nameField()->setText(QStringLiteral("Ann Edited"));
        // A restore by the command line meanwhile no longer holds her.
        await(other->remove(Collections::employees, "s1"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        spinUntil([&] { return dialog->saveButton()->isEnabled(); });
        stayedOpen = dialog->isVisible();
        typed = dialog->nameField()->text();
        shown = MessageBar::current(dialog) ? MessageBar::current(dialog)->text() : QString();
        dialog->reject();
    });
    screen->openDialog(*screen->model()->findRecord("s1"));
    EXPECT_EQ(shown, kRecordRefusal);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(typed, QStringLiteral("Ann Edited"));
    EXPECT_FALSE(await(w.data.fetchEmployeeById("s1")).has_value());
}

}  // namespace
