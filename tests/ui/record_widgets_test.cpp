/*
 * Exercises the shared record widgets through their visible behaviour: the list model's in-place
 * updates and stream subscription, the card view's accessible actions and end spacing, the search
 * proxy, the list area's page choice, text area sizing, field parsing, and the save and confirm
 * dialogs. Fakes such as ItemModel, ScriptedStore and a scripted dialog stand in for real data.
 * The tests wait for queued work with spinUntil and spinFor. Menus and modal dialogs run their own
 * loops, so a timer started beforehand acts inside them.
 */
#include "services/data/data_service.h"
#include "support/fake_stores.h"
#include "support/item_list_model.h"
#include "support/test_support.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/confirm_then_run.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_dialog.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_model.h"
#include "ui/widgets/text_area.h"
#include "ui/theme/app_theme.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QStringListModel>
#include <QApplication>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using test::Item;
using test::ItemModel;

// Makes one Item per id, named "Name <id>", so a delivery can be written as a list of ids; for
// example {"a","b"} gives ("a","Name a") and ("b","Name b").
QList<Item> items(const QStringList& ids) {
    QList<Item> list;
    for (const QString& id : ids) list.append({id, QStringLiteral("Name %1").arg(id)});
    return list;
}

// Reads IdRole from column 0 of each row in row order, so the same helper checks both the model
// and the proxy above it.
QStringList idsOf(const QAbstractItemModel& model) {
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.index(row, 0).data(RecordListModelBase::IdRole).toString();
    return ids;
}

}  // namespace

TEST(RecordListModel, DeliveriesUpdateRowsInPlaceAndKeepPersistentRows) {
    ItemModel model;
    // In Fatal mode the tester aborts on any break of the item model contract during the
    // deliveries that follow.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The model reports loading until its first delivery, and setRecords moves it to ready.
    EXPECT_EQ(model.state(), RecordListModelBase::State::loading);
    model.setRecords(items({"a", "b", "c", "d"}));
    EXPECT_EQ(model.state(), RecordListModelBase::State::ready);

    // This index is taken before the change, so it shows whether row "c" survived as the same row
    // rather than being rebuilt.
    const QPersistentModelIndex c = model.index(2);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // b goes, x and y come, c is renamed.
    QList<Item> next = items({"a", "x", "c", "d", "y"});
    // Index 2 of the new list is "c", so this renaming shows up as a data change on a kept row.
    next[2].name = QStringLiteral("Renamed");
    model.setRecords(next);
    EXPECT_EQ(idsOf(model), (QStringList{"a", "x", "c", "d", "y"}));
    // No reset: b's removal, x and y's inserts and c's rename are applied row by row.
    EXPECT_EQ(resets.count(), 0);
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.row(), 2);
    EXPECT_EQ(c.data().toString(), QStringLiteral("Renamed"));

    // A delivery that reorders kept records rebuilds the rows.
    model.setRecords(items({"d", "a"}));
    // Only the resulting order is checked here, not which signals rebuilt it.
    EXPECT_EQ(idsOf(model), (QStringList{"d", "a"}));
    // An empty delivery leaves no rows.
    model.setRecords({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RecordListModel, FollowsTheStreamUntilDeleted) {
    auto store = std::make_shared<ScriptedStore>();
    DataService data(store);
    auto* model = new ItemModel;
    // subscribe is given a function that opens a stream for a context and a callback. This one
    // adapts the location stream to Items and passes failures on unchanged.
    model->subscribe([&](QObject* context, StreamCallback<Item> onEvent) {
        return data.streamLocations(context, [onEvent](const Result<QList<LocationModel>>& event) {
            // A failed event is forwarded with its error text, which the model then exposes as
            // error() with state error.
            if (!event.ok()) return onEvent(Result<QList<Item>>::failure(event.error()));
            QList<Item> list;
            for (const auto& location : event.value()) list.append({location.id, location.name});
            onEvent(Result<QList<Item>>::success(list));
        });
    });
    store->deliver(Collections::locations, {DocList{{QStringLiteral("l1"), Json{{"name", "Leicester"}}}}, {}});
    // Deliveries reach the model through the event loop, hence the spin.
    ASSERT_TRUE(spinUntil([&] { return model->rowCount() == 1; }));
    EXPECT_EQ(idsOf(*model), QStringList{"l1"});
    // An event with no documents and an error text.
    store->deliver(Collections::locations, {std::nullopt, QStringLiteral("disk gone")});
    ASSERT_TRUE(spinUntil([&] { return model->state() == RecordListModelBase::State::error; }));
    EXPECT_EQ(model->error(), QStringLiteral("disk gone"));
    // A deleted model's subscription is cancelled: nothing is delivered to
    // it, not even an event whose records were still being read.
    store->deliver(Collections::locations, {DocList{}, {}});
    // The model is deleted right after a delivery is queued. The spin below then runs any pending
    // work, which must not reach the deleted model.
    delete model;
    store->deliver(Collections::locations, {DocList{}, {}});
    spinFor(100);
}

TEST(CardListView, AnAssistiveToggleActivatesTheCardButArrowKeysOnlyMove) {
    QStringListModel model({"Ann", "Bob", "Cara"});
    CardListView view;
    view.setModel(&model);
    view.resize(300, 400);
    view.show();
    QSignalSpy activated(&view, &CardListView::cardActivated);
    // Each card is an accessible child of the view, one per model row, as the count of 3 confirms.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 3);
    // Row 1 is toggled twice, which shows that a row that is already current still activates.
    for (int row : {1, 1, 2}) {
        list->child(row)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        ASSERT_TRUE(spinUntil([&] { return !activated.isEmpty(); }));
        EXPECT_EQ(activated.takeLast().at(0).toModelIndex().row(), row);
        EXPECT_EQ(view.currentIndex().row(), row);  // focus follows, for the Enter that may come next
    }
    // Two Up presses from row 2 end on row 0 and must emit no activation.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Up);
    spinFor(20);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_TRUE(activated.isEmpty());
    // The row the keys moved to is toggled like any other.
    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(spinUntil([&] { return !activated.isEmpty(); }));
    // The extra wait gives a late second activation time to arrive, so the size check below is
    // meaningful.
    spinFor(20);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.takeLast().at(0).toModelIndex().row(), 0);
}

TEST(CardListView, AtTheEndOfTheListTheLastCardsButtonsAreClearOfTheFloatingButton) {
    // Three fit with the room; five fit only without it; six and forty need scrolling anyway.
    for (const int rows : {3, 5, 6, 40}) {
        QStringList names;
        for (int i = 0; i < rows; ++i) names << QStringLiteral("Person %1").arg(i);
        QStringListModel model(names);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new CardListView;
        view->setModel(&model);
        view->setCardActions({{"Edit", "edit"}, {"Delete", "delete", true}});
        layout->addWidget(view);
        // The button is a child of the page but not in its layout, so it floats over the view's
        // lower corner.
        auto* add = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("Add Employee"), &page);
        // The view is given the button's footprint as room to leave after its last card.
        view->setEndRoom(add->footprint());
        page.resize(700, 420);
        page.show();
        // The wait lets show and layout finish before the scroll range is read.
        spinFor(20);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        spinFor(20);
        const QRect last = view->visualRect(model.index(rows - 1, 0));
        // After scrolling to the end, the last card lies wholly inside the viewport.
        ASSERT_TRUE(view->viewport()->rect().contains(last)) << rows;
        for (const QRect& button : view->actionRects(last)) {
            // actionRects are in viewport coordinates. Mapping them to the page puts them in the
            // same space as the button's geometry, since both belong to the page.
            const QRect onPage(view->viewport()->mapTo(&page, button.topLeft()), button.size());
            EXPECT_FALSE(onPage.intersects(add->geometry())) << rows;
        }
        // A list that fits needs no scrolling beyond the room it leaves.
        if (rows == 3) EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
        if (rows == 5) EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    }
}

TEST(CardListView, ACardThatOpensNothingOffersItsButtonsAsNamedMenuEntries) {
    QStringListModel model({"Thu 24 Dec", "Fri 25 Dec"});
    CardListView view;
    view.setModel(&model);
    // The only card action is "Remove", and it is given a third true argument.
    view.setCardActions({{QStringLiteral("Remove"), QStringLiteral("delete"), true}});
    view.resize(300, 300);
    view.show();
    QSignalSpy triggered(&view, &CardListView::actionTriggered);
    QStringList offered;
    // The menu runs its own loop: answer it from a timer that waits for it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // There is no active popup until doAction opens the menu, so the timer keeps polling until
        // one appears.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Stopping first keeps a later tick from answering the menu again.
        answer.stop();
        for (QAction* action : menu->actions()) offered << action->text();
        // Return on the active first entry triggers it, which emits actionTriggered with the
        // entry's text and the toggled row.
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    answer.start(10);
    QAccessible::queryAccessibleInterface(&view)->child(1)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(spinUntil([&] { return !triggered.isEmpty(); }));
    EXPECT_EQ(offered, QStringList{"Remove"});
    EXPECT_EQ(triggered.first().at(0).toString(), QStringLiteral("Remove"));
    EXPECT_EQ(triggered.first().at(1).toModelIndex().row(), 1);
}

// The search matches a literal, case-insensitive substring of the name. ".", "(" and "[" match
// themselves, so ".*" finds nothing, because no name contains those two characters together. An
// empty search shows every row.
TEST(RecordFilterProxy, SearchIsAPlainCaseInsensitiveSubstring) {
    ItemModel model;
    model.setRecords({{"1", "Anna Smith"}, {"2", "a.c (temp)"}, {"3", "ABC"}, {"4", "Ben [x]"}});
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const struct {
        const char* search;
        QStringList ids;
    } cases[] = {
        {"", {"1", "2", "3", "4"}}, {"anna", {"1"}},     {"SMITH", {"1"}}, {"a.c", {"2"}},
        {"(temp", {"2"}},            {"[x]", {"4"}},      {".*", {}},        {"zzz", {}},
    };
    for (const auto& c : cases) {
        proxy.setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(idsOf(proxy), c.ids) << c.search;
    }
    // The search is cleared first so that only the row filter decides below.
    proxy.setSearchText({});
    // The filter is given a source row, so model.record(row) looks up the source record. Dropping
    // id "3" leaves 1, 2 and 4 in source order.
    proxy.setRowFilter([&](int row) { return model.record(row).id != "3"; });
    EXPECT_EQ(idsOf(proxy), (QStringList{"1", "2", "4"}));
}

TEST(RecordListArea, ShowsLoadingErrorEmptyAndList) {
    ItemModel model;
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    auto* view = new CardListView;
    view->setModel(&proxy);
    // The area watches both the model and the proxy. When a search hides every row, it shows the
    // empty page even though the model still holds "a".
    RecordListArea area(&model, &proxy, view, new EmptyState(QStringLiteral("people"), QStringLiteral("None"), {}));
    // It shows loading until the first delivery.
    EXPECT_EQ(area.page(), RecordListArea::Page::loading);
    model.setRecords(items({"a"}));
    EXPECT_EQ(area.page(), RecordListArea::Page::list);
    proxy.setSearchText(QStringLiteral("nobody"));
    EXPECT_EQ(area.page(), RecordListArea::Page::empty);
    proxy.setSearchText({});
    EXPECT_EQ(area.page(), RecordListArea::Page::list);
    model.setRecords({});
    // An empty delivery also gives the empty page, not loading.
    EXPECT_EQ(area.page(), RecordListArea::Page::empty);
}

TEST(TextArea, ShowsItsLinesWholeUnderTheThemesBorderAndPadding) {
    // The theme is applied first, so the line count is checked with the theme's border and padding
    // in place.
    applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), ThemeMode::light);
    for (const int lines : {2, 3}) {
        QWidget dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* area = new TextArea(lines);
        layout->addWidget(area);
        // The stretch keeps the area at its own height instead of letting it fill the dialog.
        layout->addStretch();
        QStringList text;
        for (int i = 1; i <= lines; ++i) text << QStringLiteral("Line %1").arg(i);
        area->setPlainText(text.join(u'\n'));
        dialog.resize(320, 400);
        dialog.show();
        spinFor(20);
        // For both two and three lines, the set number of lines shows with no scroll range.
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << lines;
        // One line more than it shows needs scrolling: the box is not simply tall.
        area->appendPlainText(QStringLiteral("One more"));
        spinFor(20);
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << lines;
    }
}

TEST(RecordFields, DecimalsReadPointWhateverTheLocale) {
    // The default locale is kept so it can be restored below. Otherwise the tests that follow
    // would run under German defaults.
    const QLocale previous;
    // German writes decimals with a comma, so this shows that parsing still needs a point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"37.5", 37.5}, {" 40 ", 40.0}, {"0", 0.0},          {"-2.25", -2.25},        {"37,5", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e999", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt},  {"1,000", std::nullopt},
    };
    // Surrounding spaces are accepted. Comma forms, nan, inf, the overflowing 1e999, words and
    // empty text all give no value.
    for (const auto& c : cases) EXPECT_EQ(parseDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
    // The field starts at 48 and keeps that value when its text does not parse, the overflowing
    // 1e999 included.
    DecimalField field(48);
    field.setText(QStringLiteral("lots"));
    EXPECT_EQ(field.value(), 48);
    field.setText(QStringLiteral("1e999"));
    EXPECT_EQ(field.value(), 48);
    QLocale::setDefault(previous);

    // decimalText keeps at least one decimal place: 40 becomes "40.0", while 37.5 stays as it is.
    EXPECT_EQ(decimalText(37.5), QStringLiteral("37.5"));
    EXPECT_EQ(decimalText(40), QStringLiteral("40.0"));
    EXPECT_EQ(decimalText(20), QStringLiteral("20.0"));
}

TEST(RecordFields, WholeNumbersInTheirRange) {
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {{"0", 0}, {"20", 20}, {" 3 ", 3}, {"21", std::nullopt}, {"-1", std::nullopt},
                 {"1.5", std::nullopt}, {"", std::nullopt}, {"two", std::nullopt}};
    // Both bounds are inclusive: 0 and 20 are accepted, 21 and -1 are refused, and so are
    // fractions and words.
    for (const auto& c : cases) EXPECT_EQ(parseWholeNumber(QString::fromUtf8(c.text), 0, 20), c.value) << c.text;
}

TEST(RecordFields, ChoiceBoxKeepsAStoredValueItDoesNotOffer) {
    ChoiceBox box;
    // A stored value that is not among the three choices is kept as a fourth entry and stays
    // selected.
    box.setChoices(QStringList{"Carer", "Nurse", "Senior Carer"}, QStringLiteral("Healthcare Assistant"));
    EXPECT_EQ(box.value(), QStringLiteral("Healthcare Assistant"));
    EXPECT_EQ(box.count(), 4);
    // With label and value pairs, an empty stored value selects the pair whose value is empty, and
    // nothing extra is added.
    box.setChoices({{QStringLiteral("No specific role"), QString()}, {QStringLiteral("Nurse Only"), "Nurse Only"}},
                   QString());
    EXPECT_EQ(box.currentText(), QStringLiteral("No specific role"));
    EXPECT_EQ(box.count(), 2);
    box.setChoices(QStringList{"A"});
    // With no stored value given, value() is empty even though "A" is on offer.
    EXPECT_EQ(box.value(), std::nullopt);
}

namespace {
// A dialog whose write finishes when the test says so.
class ScriptedDialog : public RecordDialog {
public:
    ScriptedDialog() : RecordDialog(QStringLiteral("New Thing"), QStringLiteral("Save Thing"), 400) {}
    // Sets what validate returns, so a test can make the form refuse to save.
    bool valid = true;
    int writes = 0;
    // Each write's future comes from this promise, and the test finishes it or fails it to end the
    // write.
    QPromise<void> promise;

protected:
    bool validate() override { return valid; }
    QFuture<void> write() override {
        ++writes;
        // Every write gets a new promise, so the test always controls the most recent write.
        promise = QPromise<void>();
        promise.start();
        return promise.future();
    }
};
}  // namespace

TEST(RecordDialog, SaveWaitsForTheWriteAndRunsItOnce) {
    ScriptedDialog dialog;
    dialog.show();
    QSignalSpy saved(&dialog, &RecordDialog::saved);
    // Two clicks and a direct save() while the write is pending start only one write and leave the
    // button disabled.
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    dialog.save();
    EXPECT_EQ(dialog.writes, 1);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    dialog.reject();  // Escape while writing does not abandon the write
    EXPECT_TRUE(dialog.isVisible());
    dialog.promise.finish();
    // saved fires once, after the write's future finishes and the event loop has run.
    ASSERT_TRUE(spinUntil([&] { return saved.count() == 1; }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(RecordDialog, FailedWriteKeepsTheDialogOpenWithTheError) {
    ScriptedDialog dialog;
    dialog.show();
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // Failing the write with an AppError keeps the dialog open, enables Save again and shows
    // "Error: " plus the message as an error-kind bar.
    dialog.promise.setException(std::make_exception_ptr(AppError(QStringLiteral("Could not save staff: disk full"))));
    dialog.promise.finish();
    ASSERT_TRUE(spinUntil([&] { return dialog.saveButton()->isEnabled(); }));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(MessageBar::current(&dialog), nullptr);
    EXPECT_EQ(MessageBar::current(&dialog)->text(), QStringLiteral("Error: Could not save staff: disk full"));
    EXPECT_EQ(MessageBar::current(&dialog)->kind(), MessageKind::error);

    // When validation fails, a click starts no write, so the count stays at 1.
    dialog.valid = false;
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.writes, 1);
}

TEST(ConfirmThenRun, FailureKeepsTheQuestionOpenAndSuccessCloses) {
    int runs = 0;
    bool succeeded = false;
    // confirmThenRun blocks in its modal dialog, so this zero-delay shot runs inside that dialog's
    // loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The test takes the last push button in the dialog as its action button.
        auto* action = dialog->findChildren<QPushButton*>().last();
        QTest::mouseClick(action, Qt::LeftButton);
        // After the first, failed run the button is enabled again, the question stays open, and
        // the bar shows the error prefix before the message.
        ASSERT_TRUE(spinUntil([&] { return action->isEnabled(); }));
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(MessageBar::current(dialog)->text(), QStringLiteral("Error deleting: locked"));
        // The second click succeeds, which closes the question, calls onSuccess and makes
        // confirmThenRun return true.
        QTest::mouseClick(action, Qt::LeftButton);
    });
    const bool done = confirmThenRun(
        nullptr, {.title = QStringLiteral("Delete Employee"),
                  .message = QStringLiteral("Are you sure you want to delete Ann?"),
                  .actionLabel = QStringLiteral("Delete"),
                  .run =
                      [&] {
                          // The first run fails with "locked", and every later run succeeds at
                          // once.
                          if (++runs == 1)
                              return QtFuture::makeExceptionalFuture<void>(
                                  std::make_exception_ptr(AppError(QStringLiteral("locked"))));
                          return QtFuture::makeReadyFuture();
                      },
                  .onSuccess = [&] { succeeded = true; },
                  .errorPrefix = QStringLiteral("Error deleting: ")});
    EXPECT_TRUE(done);
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(runs, 2);
}
