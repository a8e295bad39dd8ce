// The rota screen: its app bar (texts, enabled rules, shortcuts), the
// question before unsaved changes are dropped, keyboard use of the grid,
// drag and drop judged by the engine, failed loads, publish.
#include "ui/screens/rota/conflict_panel.h"
#include "ui/screens/rota/rota_screen.h"

#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/candidate_picker_dialog.h"
#include "ui/screens/rota/rota_sidebar.h"
#include "ui/screens/rota/scheduler_warnings_dialog.h"
#include "ui/screens/rota/shift_pattern_dialog.h"
#include "ui/screens/rota/staff_card_list.h"
#include "ui/screens/rota/warning_list_view.h"

#include "services/platform/platform_channel.h"
#include "services/print/native_print_service.h"
#include "support/dialog_answer.h"
#include "support/live_accessibility.h"
#include "support/rota_test_support.h"
#include "support/widget_lookup.h"
#include "ui/layout/screen_factory.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_grid_model.h"
#include "ui/screens/rota/rota_grid_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Presses the named button of the next modal dialog that has one; records its title.
struct DialogAnswer {
    // The title of the dialog that was answered, empty until one is.
    QString title;
    // Set once the named button has been found and pressed.
    bool asked = false;
};
// Polls every 10 ms, because a modal dialog's exec blocks the caller. The timer fires inside the
// dialog's own event loop, so the helper must be armed before the action that opens the dialog. It
// stops and deletes itself only after pressing a button. The shared pointer lets the caller read
// the result after the lambda has run.
std::shared_ptr<DialogAnswer> answerNextDialog(const QString& button) {
    auto answer = std::make_shared<DialogAnswer>();
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        for (auto* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() != button) continue;
            answer->asked = true;
            answer->title = dialog->windowTitle();
            timer->stop();
            timer->deleteLater();
            b->click();
            return;
        }
    });
    timer->start();
    return answer;
}

// The row is scrolled into view first, so that its visualRect lies inside the viewport when
// clicked. If no row has the given text, the test is failed.
void clickRow(QListView* list, const QString& text) {
    const QAbstractItemModel* model = list->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, 0);
        if (index.data().toString() != text) continue;
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return;
    }
    ADD_FAILURE() << "no row " << text.toStdString();
}

class RotaScreenTest : public ::testing::Test {
protected:
    // Three staff, of whom "away" is on holiday on the shown week's Monday, and two clients.
    // Engine judgements on Monday slots depend on this.
    RotaScreenTest() {
        w.putStaff(RotaWorld::staff("s1", "Ann"));
        w.putStaff(RotaWorld::staff("s2", "Ben"));
        EmployeeModel away = RotaWorld::staff("away", "Al");
        away.holidays = {QDateTime(RotaWorld::weekStart(), QTime())};
        w.putStaff(away);
        w.putClient(RotaWorld::client("c1", "Cara", 1, 1));
        w.putClient(RotaWorld::client("c2", "Dov", 1, 1));
    }
    // Clearing the undo stack leaves no unsaved changes at teardown.
    ~RotaScreenTest() override {
        if (screen) screen->document()->undoStack()->setClean();
    }

    void open() {
        screen = std::make_unique<RotaScreen>(w.data, RotaWorld::today());
        screen->resize(1400, 900);
        screen->show();
        settle();
    }
    // Waits until the document's asynchronous load has finished.
    void settle() {
        ASSERT_TRUE(spinUntil([&] { return !screen->document()->isLoading(); }));
    }
    RotaDocument& doc() { return *screen->document(); }
    // The slot id of the given client and shift on the shown week's Monday.
    QString monday(const QString& client, const QString& pattern) {
        return RotaWorld::slot(client, RotaWorld::weekStart(), pattern);
    }
    // Empty when no message bar is showing.
    QString barText() {
        MessageBar* bar = MessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    // Sends a drag of the staff member over the slot's centre (enter, move) and gives the move's answer.
    bool dragOver(const QString& staffId, const QString& slotId, QMimeData& mime) {
        mime.setData(RotaGridModel::staffMimeType, staffId.toUtf8());
        RotaGridView* grid = screen->grid();
        const QPoint at = grid->visualRect(screen->gridModel()->indexOfSlot(slotId)).center();
        // Enter then move is the order a real drag delivers. Whether the move is accepted is the
        // engine's verdict on the assignment.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        return move.isAccepted();
    }
    void drop(const QString& slotId, QMimeData& mime) {
        RotaGridView* grid = screen->grid();
        const QPoint at = grid->visualRect(screen->gridModel()->indexOfSlot(slotId)).center();
        // Drops at the same centre point that dragOver used.
        QDropEvent event(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &event);
    }

    RotaWorld w;
    std::unique_ptr<RotaScreen> screen;
};

TEST_F(RotaScreenTest, IsBuiltForTheRotaEntry) {
    ScreenContext context{.data = w.data};
    // buildScreen wraps the rota screen in a PageStack.
    std::unique_ptr<QWidget> built(buildScreen(AppScreen::rota, context));
    auto* rota = built->findChild<RotaScreen*>();
    ASSERT_NE(rota, nullptr);
    EXPECT_NE(qobject_cast<PageStack*>(built.get()), nullptr);
    // Waits for the load before the built widget is destroyed.
    spinUntil([&] { return !rota->document()->isLoading(); });
}

TEST_F(RotaScreenTest, TheSidebarsPageButtonsOpenTheirScreensThroughTheWindow) {
    std::vector<AppScreen> opened;
    // The navigate callback only records the screen asked for, so no other screen is actually
    // opened.
    RotaScreen rota(ScreenContext{.data = w.data, .navigate = [&](const NavigationRequest& r) { opened.push_back(r.screen); }});
    ASSERT_TRUE(spinUntil([&] { return !rota.document()->isLoading(); }));
    const struct {
        const char* button;
        AppScreen screen;
    } cases[] = {{"Manage Employees", AppScreen::employees},
                 {"Add Training", AppScreen::training},
                 {"Edit Settings", AppScreen::priorities}};
    // Add Shift is not in the table because it opens a dialog rather than navigating.
    for (const auto& c : cases) {
        auto* button = childNamed<QAbstractButton>(&rota, QString::fromLatin1(c.button));
        ASSERT_TRUE(button) << c.button;
        button->click();
        ASSERT_FALSE(opened.empty()) << c.button;
        EXPECT_EQ(opened.back(), c.screen) << c.button;
    }
    // Each click makes exactly one navigation request.
    EXPECT_EQ(opened.size(), std::size(cases));
}

TEST_F(RotaScreenTest, AStaffMembersAvailabilityOpensAsAPageAndItsCloseReloadsTheRecords) {
    PageStack stack(new RotaScreen(w.data, RotaWorld::today()));
    auto* rota = qobject_cast<RotaScreen*>(stack.widget(0));
    stack.resize(1400, 900);
    stack.show();
    ASSERT_TRUE(spinUntil([&] { return !rota->document()->isLoading(); }));
    // An unsaved assignment is made first, to show that coming back reloads the records without
    // dropping it.
    rota->document()->assign(monday("c1", "am"), "s1");

    // Raising the sidebar's signal directly opens the availability page on top of the rota.
    emit rota->sidebar()->availabilityRequested("s2");
    ASSERT_EQ(stack.depth(), 1);
    EXPECT_NE(qobject_cast<AvailabilityGridScreen*>(stack.top()), nullptr);

    EmployeeModel renamed = RotaWorld::staff("s2", "Benedict");
    // The stored name changes while the page is open. Popping the page must reload employees to
    // pick this up.
    w.putStaff(renamed);
    ASSERT_TRUE(stack.pop());
    ASSERT_TRUE(spinUntil([&] {
        const auto& staff = rota->document()->employees();
        return std::any_of(staff.begin(), staff.end(), [](const EmployeeModel& e) { return e.name == "Benedict"; });
    }));
    EXPECT_EQ(rota->document()->assignments().size(), 1);  // the unsaved rota stays
    // This screen is not the fixture's, so its unsaved change is cleared here instead of in the
    // destructor.
    rota->document()->undoStack()->setClean();
}

TEST_F(RotaScreenTest, TheAppBarNamesEveryControlAndShowsTheWeek) {
    open();
    EXPECT_EQ(screen->titleLabel()->text(), "Cobalune");
    EXPECT_EQ(screen->subtitleLabel()->text(), "Week of May 06, 2024");
    EXPECT_EQ(screen->previousWeekButton()->accessibleName(), "Previous week (←)");
    EXPECT_EQ(screen->thisWeekButton()->toolTip(), "Jump to this week");
    EXPECT_EQ(screen->nextWeekButton()->toolTip(), "Next week (→)");
    EXPECT_EQ(screen->undoButton()->toolTip(), "Undo assignment change");
    EXPECT_EQ(screen->redoButton()->toolTip(), "Redo");
    EXPECT_EQ(screen->copyButton()->toolTip(), "Copy last week's rota into the draft");
    EXPECT_EQ(screen->rangeButton()->toolTip(), "Custom Range");
    EXPECT_EQ(screen->printButton()->accessibleName(), "Print Rota");
    EXPECT_EQ(screen->liveSegment()->accessibleName(), "Live");
    EXPECT_EQ(screen->draftSegment()->accessibleName(), "Draft");
    EXPECT_EQ(screen->saveButton()->accessibleName(), "Save Rota");
    EXPECT_EQ(screen->autoFillButton()->accessibleName(), "Auto-Fill");
    EXPECT_EQ(screen->grid()->addClientButton()->accessibleName(), "Manage Clients");
    EXPECT_TRUE(screen->liveSegment()->isChecked());
    EXPECT_TRUE(screen->publishButton()->isHidden());
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    EXPECT_FALSE(screen->redoButton()->isEnabled());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_TRUE(screen->autoFillButton()->isEnabled());
    EXPECT_EQ(RotaScreen::helpTopic().title, "Rota Planner");
    EXPECT_EQ(RotaScreen::helpTopic().sections.size(), 5);
}

TEST_F(RotaScreenTest, DraftModeChangesTheTitleAndShowsPublish) {
    open();
    // Holding draft reads keeps the document loading, so the controls can be checked during the
    // load.
    w.store->holdReads.insert(Collections::rotaDraftDays);
    QTest::mouseClick(screen->draftSegment(), Qt::LeftButton);
    // One held read shows that the draft load has started.
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 1; }));
    // While it loads, only undo, redo, print and help stay usable.
    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_FALSE(screen->draftSegment()->isEnabled());
    EXPECT_FALSE(screen->nextWeekButton()->isEnabled());
    EXPECT_FALSE(screen->autoFillButton()->isEnabled());
    EXPECT_TRUE(screen->printButton()->isEnabled());
    // Releasing the held read lets the load finish.
    w.store->releaseHeld();
    settle();
    EXPECT_EQ(screen->subtitleLabel()->text(), "DRAFT: Week of May 06, 2024");
    EXPECT_TRUE(screen->subtitleLabel()->font().bold());
    EXPECT_FALSE(screen->publishButton()->isHidden());
    EXPECT_EQ(screen->publishButton()->toolTip(), "Publish Draft to Live");
    EXPECT_EQ(screen->saveButton()->toolTip(), "Save to Drafts");
    EXPECT_TRUE(screen->draftSegment()->isChecked());
}

TEST_F(RotaScreenTest, AScreenReadersToggleOnAModeSegmentSwitchesTheMode) {
    open();
    // Runs the first accessible action on the segment, as a screen reader would, and waits for the
    // segment to become checked.
    const auto toggle = [](QToolButton* segment) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(segment);
        ASSERT_NE(button->actionInterface(), nullptr);
        button->actionInterface()->doAction(button->actionInterface()->actionNames().first());
        // A screen reader's press acts once its call has been answered.
        ASSERT_TRUE(spinUntil([&] { return segment->isChecked(); }));
    };
    toggle(screen->draftSegment());
    settle();
    EXPECT_TRUE(doc().isDraft());
    EXPECT_EQ(screen->subtitleLabel()->text(), "DRAFT: Week of May 06, 2024");
    EXPECT_TRUE(screen->draftSegment()->isChecked());
    toggle(screen->liveSegment());
    settle();
    EXPECT_FALSE(doc().isDraft());
    EXPECT_TRUE(screen->liveSegment()->isChecked());
    EXPECT_FALSE(screen->draftSegment()->isChecked());
}

TEST_F(RotaScreenTest, UnsavedChangesAreNotDroppedWithoutAQuestion) {
    open();
    doc().assign(monday("c1", "am"), "s1");
    EXPECT_TRUE(screen->undoButton()->isEnabled());

    // Each answer is armed before the click, because the click does not return until the dialog
    // closes.
    auto answer = answerNextDialog("Cancel");
    QTest::mouseClick(screen->nextWeekButton(), Qt::LeftButton);
    EXPECT_TRUE(answer->asked);
    EXPECT_EQ(answer->title, "Discard unsaved changes?");
    // Cancel keeps the week and the unsaved assignment.
    EXPECT_EQ(doc().weekStart(), RotaWorld::weekStart());
    EXPECT_EQ(doc().assignments().size(), 1);

    answer = answerNextDialog("Cancel");
    QTest::mouseClick(screen->draftSegment(), Qt::LeftButton);
    EXPECT_TRUE(answer->asked);
    // Cancel also undoes the segment click, so the screen stays in live mode.
    EXPECT_FALSE(doc().isDraft());
    EXPECT_TRUE(screen->liveSegment()->isChecked());

    answer = answerNextDialog("Cancel");
    EXPECT_FALSE(screen->confirmLeave());
    EXPECT_TRUE(answer->asked);

    // Discard lets the move go ahead. The next week loads seven days later with no assignments and
    // an empty undo history.
    answer = answerNextDialog("Discard");
    QTest::mouseClick(screen->nextWeekButton(), Qt::LeftButton);
    EXPECT_TRUE(answer->asked);
    settle();
    EXPECT_EQ(doc().weekStart(), QDate(2024, 5, 13));
    EXPECT_TRUE(doc().assignments().isEmpty());
    EXPECT_FALSE(screen->undoButton()->isEnabled());
}

TEST_F(RotaScreenTest, WithNothingUnsavedActionsAskNothing) {
    open();
    // No dialog is armed, so a question here would block the test in the dialog's exec.
    QTest::mouseClick(screen->nextWeekButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(doc().weekStart(), QDate(2024, 5, 13));
    QTest::mouseClick(screen->thisWeekButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(doc().weekStart(), RotaWorld::weekStart());
    EXPECT_TRUE(screen->confirmLeave());
}

TEST_F(RotaScreenTest, ArrowKeysMoveTheWeekWhenNoSlotHasFocus) {
    open();
    screen->body()->setFocus();
    // The week changes at once, while the new week's load finishes later, which is why settle
    // follows.
    QTest::keyClick(screen->body(), Qt::Key_Right);
    EXPECT_EQ(doc().weekStart(), QDate(2024, 5, 13));
    settle();
    QTest::keyClick(screen->body(), Qt::Key_Left);
    settle();
    EXPECT_EQ(doc().weekStart(), RotaWorld::weekStart());

    // In the grid the arrows move between slots.
    RotaGridView* grid = screen->grid();
    grid->setFocus();
    const QModelIndex start = screen->gridModel()->indexOfSlot(monday("c1", "am"));
    grid->setCurrentIndex(start);
    QTest::keyClick(grid, Qt::Key_Right);
    // Right moves to the afternoon slot of the same client and day.
    EXPECT_EQ(grid->currentIndex(), screen->gridModel()->indexOfSlot(monday("c1", "pm")));
    QTest::keyClick(grid, Qt::Key_Down);
    // Down keeps the shift and moves to the next client.
    EXPECT_EQ(grid->currentIndex(), screen->gridModel()->indexOfSlot(monday("c2", "pm")));
    EXPECT_EQ(doc().weekStart(), RotaWorld::weekStart());

    // Escape leaves the grid; then the arrows move the week again.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(screen->body()->hasFocus());
    QTest::keyClick(screen->body(), Qt::Key_Right);
    EXPECT_EQ(doc().weekStart(), QDate(2024, 5, 13));
    settle();
}

TEST_F(RotaScreenTest, DeleteEmptiesTheFocusedSlotAsOneStep) {
    open();
    doc().assign(monday("c1", "pm"), "s1");
    RotaGridView* grid = screen->grid();
    grid->setFocus();
    grid->setCurrentIndex(screen->gridModel()->indexOfSlot(monday("c1", "pm")));
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(doc().occupant(monday("c1", "pm")), nullptr);
    // The assignment and the delete are one undo step each.
    EXPECT_EQ(doc().undoStack()->count(), 2);
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(doc().occupant(monday("c1", "pm"))->id, "s1");
    // Ctrl+Y and Ctrl+Shift+Z both redo, and the two sequences are checked in turn.
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(doc().occupant(monday("c1", "pm")), nullptr);
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(doc().occupant(monday("c1", "pm")), nullptr);
}

TEST_F(RotaScreenTest, TabMovesIntoTheGridOntoASlot) {
    open();
    RotaGridView* grid = screen->grid();
    grid->setFocus(Qt::TabFocusReason);
    // Tab focus sets a current index on an enabled slot, so keys act on a slot straight away.
    EXPECT_TRUE(screen->gridModel()->flags(grid->currentIndex()) & Qt::ItemIsEnabled);
}

TEST_F(RotaScreenTest, ABlockedDragIsRefusedWithARedMessage) {
    open();
    QMimeData mime;
    // Al's holiday on that Monday makes the engine refuse the drag.
    EXPECT_FALSE(dragOver("away", monday("c1", "am"), mime));
    EXPECT_EQ(barText(), "P2 Block: On Holiday");
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::error);
    // A refused drag shows no hover highlight on the slot.
    EXPECT_FALSE(screen->grid()->dropHoverIndex().isValid());
    drop(monday("c1", "am"), mime);
    // The drop is ignored as well: nothing is assigned and nothing is added to undo.
    EXPECT_TRUE(doc().assignments().isEmpty());
    EXPECT_FALSE(doc().canUndo());
    // The message bar goes after a second.
    EXPECT_TRUE(spinUntil([&] { return barText().isEmpty(); }, 3000));
}

TEST_F(RotaScreenTest, AnAcceptedDragShowsTheHoverLookAndDropsAsOneStep) {
    open();
    QMimeData mime;
    EXPECT_TRUE(dragOver("s1", monday("c1", "am"), mime));
    // An accepted drag marks its slot as the hover target until the drop.
    EXPECT_EQ(screen->grid()->dropHoverIndex(), screen->gridModel()->indexOfSlot(monday("c1", "am")));
    drop(monday("c1", "am"), mime);
    EXPECT_EQ(doc().occupant(monday("c1", "am"))->id, "s1");
    // The drop clears the hover highlight.
    EXPECT_FALSE(screen->grid()->dropHoverIndex().isValid());
    EXPECT_TRUE(screen->undoButton()->isEnabled());
    EXPECT_TRUE(doc().isModified());
}

// Presses on the card of the row, moves by `distance` with the button held and
// releases, as the window delivers pointer input; gives the staff identifier
// of the drag that started ("" when none did). The offscreen platform ends a
// drag at once, before any drop.
QString dragFromCard(StaffCardView* cards, int row, int distance) {
    // Input goes through the window handle, so it follows the window's delivery path to the list.
    QWidget* window = cards->window();
    const QModelIndex index = cards->model()->index(row, 0);
    cards->scrollTo(index);
    const QPoint start = cards->viewport()->mapTo(window, cards->visualRect(index).topLeft() + QPoint(60, 20));
    QString carried;
    // The drag's staff id arrives by signal. The connection is dropped before returning, because
    // the lambda writes to a local variable.
    const QMetaObject::Connection started =
        QObject::connect(cards, &StaffCardView::dragStarted, [&](const QString& staffId) { carried = staffId; });
    QTest::mouseMove(window->windowHandle(), start);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(window->windowHandle(), start + QPoint(distance / 2, distance / 2));
    QTest::mouseMove(window->windowHandle(), start + QPoint(distance, distance));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, start + QPoint(distance, distance));
    QObject::disconnect(started);
    return carried;
}

TEST_F(RotaScreenTest, APressAndMoveOnAnActiveStaffCardStartsItsDragWithNothingSelected) {
    EmployeeModel gone = RotaWorld::staff("gone", "Gus");
    gone.contractStatus = "Expired";
    w.putStaff(gone);
    open();
    StaffCardView* cards = screen->sidebar()->staffList();
    ASSERT_TRUE(cards->isVisible());
    const QAbstractItemModel* model = cards->model();
    // Three times the start distance is far enough to start a drag.
    const int far = QApplication::startDragDistance() * 3;
    QStringList started;
    for (int r = 0; r < model->rowCount(); ++r) {
        // No earlier press left a card selected.
        EXPECT_TRUE(cards->selectionModel()->selectedIndexes().isEmpty());
        started << dragFromCard(cards, r, far);
    }
    // Every active card starts its own drag; the expired one stays put.
    QStringList expected;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString id = model->index(r, 0).data(StaffCardModel::StaffIdRole).toString();
        // The expired card, "gone", is expected to start no drag.
        expected << (id == "gone" ? QString() : id);
    }
    EXPECT_EQ(started, expected);
    // Four cards: the three fixture staff and Gus.
    EXPECT_EQ(expected.size(), 4);
    EXPECT_EQ(expected.count(QString()), 1);
    // A press that barely moves is a click, not a drag.
    EXPECT_EQ(dragFromCard(cards, 1, QApplication::startDragDistance() / 2), "");
}

// What assistive technology is told while the test runs: events and the name
// of the object each is about.
class AccessibleEvents {
public:
    // The update handler is a plain function with no context, so the live instance is reached
    // through a static pointer. Only one instance may exist at a time.
    AccessibleEvents() {
        s_current = this;
        QAccessible::installUpdateHandler(&record);
    }
    ~AccessibleEvents() {
        QAccessible::installUpdateHandler(nullptr);
        s_current = nullptr;
    }
    // Names told with this event since the last call.
    QStringList take(QAccessible::Event type) {
        QStringList names;
        for (const auto& [t, name] : m_events)
            if (t == type) names << name;
        m_events.clear();
        return names;
    }

private:
    static void record(QAccessibleEvent* event) {
        if (!s_current) return;
        QAccessibleInterface* target = event->accessibleInterface();
        // An event with no accessible target is recorded with an empty name.
        s_current->m_events.emplace_back(event->type(), target ? target->text(QAccessible::Name) : QString());
    }
    static inline AccessibleEvents* s_current = nullptr;
    std::vector<std::pair<QAccessible::Event, QString>> m_events;
};

TEST_F(RotaScreenTest, TheFocusedSlotIsAnnouncedOnEnteringTheGridAndAfterEveryChangeOfItsOccupant) {
    REQUIRE_LIVE_ACCESSIBILITY();
    open();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    AccessibleEvents events;
    // A slot is announced as client, day and shift, followed by its occupant or "empty".
    const QString label = "Cara · Mon 06 May · AM: ";
    screen->grid()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(events.take(QAccessible::Focus).contains(label + "empty"));
    // Focus leaves the grid and those events are dropped, so the return can be checked on its own.
    screen->body()->setFocus(Qt::TabFocusReason);
    events.take(QAccessible::Focus);
    // Coming back announces the slot the keys act on, not only the grid.
    screen->grid()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(events.take(QAccessible::Focus).contains(label + "empty"));

    const QString slot = monday("c1", "am");
    // Buttons and labels are renamed as the rota changes ("Save Rota"); only slots are looked at.
    const auto slotNamesTold = [&] {
        QStringList names = events.take(QAccessible::NameChanged);
        // Slot names contain " · ", so this keeps only slot announcements.
        names.removeIf([](const QString& name) { return !name.contains(QStringLiteral(" · ")); });
        return names;
    };
    // The focused slot is the c1 Monday morning slot, and each change to its occupant must
    // announce it once.
    doc().assign(slot, "s1");
    EXPECT_EQ(slotNamesTold(), QStringList{label + "Ann"});
    doc().undo();
    EXPECT_EQ(slotNamesTold(), QStringList{label + "empty"});
    doc().redo();
    EXPECT_EQ(slotNamesTold(), QStringList{label + "Ann"});
    // Delete acts on the grid's current slot, which is the focused one.
    QTest::keyClick(screen->grid(), Qt::Key_Delete);
    EXPECT_EQ(slotNamesTold(), QStringList{label + "empty"});
    // A change elsewhere leaves the focused slot unannounced.
    doc().assign(monday("c2", "am"), "s2");
    EXPECT_TRUE(slotNamesTold().isEmpty());
}

TEST_F(RotaScreenTest, AFailedLoadShowsTheFailureInsteadOfTheWeekAndKeepsEditingOffUntilRetrySucceeds) {
    // A stored live day puts "away" in the c1 morning slot. With the assignment below, the held
    // week has two assignments.
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "away"}}, false);
    open();
    doc().assign(monday("c2", "am"), "s1");
    // Marked clean, so the two assignments count as unmodified.
    doc().undoStack()->setClean();
    // Every read of rota days now fails, so moving to the next week fails to load.
    w.store->failReads.insert(Collections::rotaDays);
    QTest::mouseClick(screen->nextWeekButton(), Qt::LeftButton);
    settle();
    // The body says what went wrong; no grid, conflicts or hours of a week that was never read.
    ASSERT_TRUE(screen->loadFailure()->isVisible());
    EXPECT_EQ(screen->loadFailure()->message(), "Could not load the rota: " + kReadFailure);
    EXPECT_FALSE(screen->body()->isVisible());
    EXPECT_FALSE(screen->conflictPanel()->isVisible());

    EXPECT_FALSE(screen->saveButton()->isEnabled());
    EXPECT_FALSE(screen->copyButton()->isEnabled());
    EXPECT_FALSE(screen->autoFillButton()->isEnabled());
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    // The week buttons stay enabled so the user can move away from the failed week.
    EXPECT_TRUE(screen->nextWeekButton()->isEnabled());
    // The save and undo shortcuts are pressed, and the later checks show they changed nothing.
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // No picker, drop or removal reaches the rota held from the other week.
    int pickers = 0;
    // A picker dialog would block showCandidatePicker, so the timer counts and rejects any picker
    // that opens.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* picker = qobject_cast<CandidatePickerDialog*>(QApplication::activeModalWidget())) {
            ++pickers;
            picker->reject();
        }
    });
    closer.start();
    screen->showCandidatePicker(RotaWorld::slot("c1", QDate(2024, 5, 13), "am"));
    closer.stop();
    QMimeData mime;
    mime.setData(RotaGridModel::staffMimeType, "s2");
    // A drop on the held week's grid model is refused.
    EXPECT_FALSE(screen->gridModel()->dropMimeData(&mime, Qt::CopyAction, -1, -1,
                                                   screen->gridModel()->indexOfSlot(monday("c2", "pm"))));
    doc().removeOccupant(monday("c1", "am"));
    // Lets any queued work run before the counts are read.
    spinFor(50);
    EXPECT_EQ(pickers, 0);
    // The two assignments of the held week are still there, unchanged and unmodified.
    EXPECT_EQ(doc().assignments().size(), 2);
    EXPECT_FALSE(doc().isModified());
    // Nothing was written for the week that failed to load.
    EXPECT_FALSE(w.storedDay(QDate(2024, 5, 13), false).has_value());

    w.store->failReads.clear();
    // With reads working again, retry loads the next week, which is empty.
    QTest::mouseClick(screen->loadFailure()->retryButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(screen->loadFailure()->isVisible());
    EXPECT_TRUE(screen->body()->isVisible());
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_TRUE(screen->autoFillButton()->isEnabled());
    EXPECT_EQ(doc().weekStart(), QDate(2024, 5, 13));
    EXPECT_TRUE(doc().assignments().isEmpty());
}

TEST_F(RotaScreenTest, PublishAsksFirstAndWritesTheLiveRota) {
    open();
    doc().setDraft(true);
    settle();
    doc().assign(monday("c1", "am"), "s1");
    // Cancel leaves nothing written to the live rota and keeps the screen in draft mode.
    auto answer = answerNextDialog("Cancel");
    QTest::mouseClick(screen->publishButton(), Qt::LeftButton);
    EXPECT_EQ(answer->title, "Publish Rota?");
    EXPECT_FALSE(w.storedDay(RotaWorld::weekStart(), false).has_value());
    EXPECT_TRUE(doc().isDraft());

    answer = answerNextDialog("Publish");
    // The publish shortcut only reaches an active window.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    EXPECT_TRUE(answer->asked);
    settle();
    EXPECT_EQ(barText(), "Draft Published to LIVE!");
    EXPECT_FALSE(doc().isDraft());
    EXPECT_TRUE(screen->liveSegment()->isChecked());
    EXPECT_TRUE(screen->publishButton()->isHidden());
    // The live rota now has one stored assignment, the Monday morning slot.
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), false)->size(), 1u);
}

TEST_F(RotaScreenTest, SaveShortcutSavesTheShownDays) {
    open();
    doc().assign(monday("c1", "am"), "s1");
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_S));
    settle();
    EXPECT_EQ(barText(), "Rota Saved!");
    // One stored assignment, and saving leaves the document unmodified.
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), false)->size(), 1u);
    EXPECT_FALSE(doc().isModified());
}

TEST_F(RotaScreenTest, CopyLastWeekFailureSaysSoInRed) {
    open();
    // The copy reads last week's rota days, so making those reads fail gives the error path.
    w.store->failReads.insert(Collections::rotaDays);
    QTest::mouseClick(screen->copyButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(barText(), "Could not read last week's rota: " + kReadFailure);
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::error);
    EXPECT_FALSE(doc().isDraft());
}

TEST_F(RotaScreenTest, PrintHandsThePdfToTheHostAndShowsProgressMeanwhile) {
    open();
    doc().assign(monday("c1", "am"), "s1");
    QByteArray printed;
    // The handler returns a future that the test finishes by hand, so the screen can be checked
    // while printing is under way.
    auto answer = std::make_shared<QPromise<QString>>();
    PlatformChannel::setHostHandler(NativePrintService::channelName,
                                    [&printed, answer](const QString&, const QByteArray& bytes) {
                                        printed = bytes;
                                        answer->start();
                                        return answer->future();
                                    });
    QTest::keySequence(screen.get(), QKeySequence(Qt::CTRL | Qt::Key_P));
    ASSERT_TRUE(spinUntil([&] { return !printed.isEmpty(); }));
    // The bytes start with the PDF file signature.
    EXPECT_TRUE(printed.startsWith("%PDF"));
    EXPECT_TRUE(screen->isPrinting());
    // The print button is hidden while printing is in progress.
    EXPECT_TRUE(screen->printButton()->isHidden());
    answer->addResult(QStringLiteral("ok"));
    answer->finish();
    ASSERT_TRUE(spinUntil([&] { return !screen->isPrinting(); }));
    EXPECT_FALSE(screen->printButton()->isHidden());
    EXPECT_TRUE(barText().isEmpty());
    // The host handler is removed, so later tests have no print host.
    PlatformChannel::setHostHandler(NativePrintService::channelName, nullptr);
}

TEST_F(RotaScreenTest, AFailedPrintIsReported) {
    open();
    // No print host answers here.
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !screen->isPrinting(); }));
    EXPECT_TRUE(barText().startsWith("Error generating PDF: "));
    EXPECT_FALSE(screen->printButton()->isHidden());
}

TEST_F(RotaScreenTest, EnterOnASlotOpensThePickerAndTheChosenCandidateTakesTheSlot) {
    open();
    QString title;
    // onNextDialog returns a shared count of dialogs it handled.
    auto seen = onNextDialog<CandidatePickerDialog>([&](CandidatePickerDialog* dialog) {
        title = dialog->windowTitle();
        // An empty slot offers no remove button.
        EXPECT_EQ(dialog->removeButton(), nullptr);
        clickRow(dialog->candidateList(), "Ben");
    });
    RotaGridView* grid = screen->grid();
    grid->setFocus();
    grid->setCurrentIndex(screen->gridModel()->indexOfSlot(monday("c1", "am")));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(*seen, 1);
    EXPECT_EQ(title, "Assign — Cara · Mon 06 May · AM");
    ASSERT_NE(doc().occupant(monday("c1", "am")), nullptr);
    EXPECT_EQ(doc().occupant(monday("c1", "am"))->id, "s2");
    // Choosing a candidate is one undo step.
    EXPECT_EQ(doc().undoStack()->count(), 1);
}

TEST_F(RotaScreenTest, ThePickerRemovesTheOccupant) {
    open();
    doc().assign(monday("c1", "am"), "s1");
    auto seen = onNextDialog<CandidatePickerDialog>([](CandidatePickerDialog* dialog) {
        ASSERT_NE(dialog->removeButton(), nullptr);
        // The remove button names the current occupant.
        EXPECT_EQ(dialog->removeButton()->text(), "Remove Ann");
        dialog->removeButton()->click();
    });
    screen->showCandidatePicker(monday("c1", "am"));
    EXPECT_EQ(*seen, 1);
    EXPECT_EQ(doc().occupant(monday("c1", "am")), nullptr);
    // The assignment and the removal are one undo step each.
    EXPECT_EQ(doc().undoStack()->count(), 2);
}

TEST_F(RotaScreenTest, AutoFillPreviewsAppliesAsOneStepAndHighlightsAWarningsSlot) {
    // Five places a morning for four people: some stay empty and are warned about.
    w.putClient(RotaWorld::client("c3", "Eve", 5, 0));
    open();
    int previews = 0;
    auto preview = onNextDialog<AutoFillPreviewDialog>([&](AutoFillPreviewDialog* dialog) {
        ++previews;
        EXPECT_TRUE(dialog->windowTitle().startsWith("Auto-Fill Preview ("));
        dialog->applyButton()->click();
    });
    QString warnedSlot;
    auto warnings = std::make_shared<int>(0);
    // The warnings handler is armed once the event loop runs, and `warnings` is replaced by its
    // counter.
    QTimer::singleShot(0, [&] {
        // The warnings dialog follows the preview.
        auto inner = onNextDialog<SchedulerWarningsDialog>([&](SchedulerWarningsDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Some Slots Could Not Be Filled");
            // The fifth place of Eve's Monday morning has place index 4. The message below shows
            // it counted from one, as "place 5".
            warnedSlot = RotaWorld::slot("c3", RotaWorld::weekStart(), "am", 4);
            emit dialog->warningList()->slotChosen(warnedSlot);  // a tap on its row
        });
        warnings = inner;
    });
    QTest::mouseClick(screen->autoFillButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return *preview == 1 && !doc().isLoading(); }));
    ASSERT_TRUE(spinUntil([&] { return *warnings == 1; }));
    EXPECT_TRUE(doc().isDraft());
    EXPECT_FALSE(doc().assignments().isEmpty());
    // The whole auto-fill is applied as a single undo step, so one undo empties the rota.
    EXPECT_EQ(doc().undoStack()->count(), 1);
    EXPECT_EQ(doc().highlightedSlotId(), warnedSlot);
    EXPECT_EQ(barText(), "Highlighted: Eve · Mon 06 May · AM place 5");
    doc().undo();
    EXPECT_TRUE(doc().assignments().isEmpty());
}

TEST_F(RotaScreenTest, AddingAShiftPatternAsksAboutUnsavedChangesStoresAndReloads) {
    open();
    doc().assign(monday("c1", "am"), "s1");
    auto dialog = onNextDialog<ShiftPatternDialog>([](ShiftPatternDialog* d) {
        d->nameField()->setText("Night");
        d->startField()->setText("20:00");
        d->endField()->setText("08:00");
        // Discarding the unsaved change is asked next.
        answerNextDialog("Discard");
        d->saveButton()->click();
    });
    emit screen->sidebar()->addShiftRequested();
    EXPECT_EQ(*dialog, 1);
    settle();
    EXPECT_EQ(doc().patterns().size(), 3);
    EXPECT_TRUE(doc().assignments().isEmpty());
    // Seven days times three shift patterns gives 21 grid columns.
    EXPECT_EQ(screen->gridModel()->columnCount(), 7 * 3);
}

TEST_F(RotaScreenTest, DeletingAShiftPatternAsksFirst) {
    open();
    // Cancel leaves both patterns in place.
    auto answer = answerNextDialog("Cancel");
    emit screen->sidebar()->deleteShiftRequested("pm");
    EXPECT_EQ(answer->title, "Delete Shift Pattern?");
    EXPECT_EQ(doc().patterns().size(), 2);
    // After confirming, the afternoon pattern is deleted and one pattern remains.
    answer = answerNextDialog("Delete");
    emit screen->sidebar()->deleteShiftRequested("pm");
    settle();
    EXPECT_EQ(doc().patterns().size(), 1);
}

}  // namespace
