/*
 * Checks the single-date and range picker dialogs and how their calendar's day grid reads to
 * assistive tools. The first tests drive the dialogs directly: dates are clamped to the first and
 * last selectable days, and each chosen date starts, completes, restarts or leaves a range. The
 * screen-reader fixture installs assistive controls once per suite, finds the calendar's internal
 * table view and reads its accessible table: names, weekday headers, selection, disabled days,
 * press actions and the view's own numbering of its current cell. The last test needs live
 * accessibility and records the focus events sent as arrow keys move the day.
 */
#include "ui/widgets/date_picker.h"

#include "support/live_accessibility.h"
#include "support/test_support.h"
#include "ui/widgets/assistive_controls.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace {
// Selectable span shared by the first tests: the start of March to the end of June 2026.
const QDate first(2026, 3, 1);
const QDate last(2026, 6, 30);
}  // namespace

// An initial date inside the span is kept, one before it becomes first and one after it becomes
// last. Dates later set on the calendar outside the span must also leave the selection inside it.
TEST(DatePickerDialog, KeepsTheChoiceBetweenFirstAndLast) {
    const struct {
        QDate initial;
        QDate expected;
    } cases[] = {
        {QDate(2026, 4, 15), QDate(2026, 4, 15)},
        {QDate(2026, 1, 10), first},
        {QDate(2027, 1, 10), last},
    };
    for (const auto& c : cases) {
        DatePickerDialog dialog(c.initial, first, last);
        EXPECT_EQ(dialog.selectedDate(), c.expected) << c.initial.toString(Qt::ISODate).toStdString();
        dialog.calendar()->setSelectedDate(QDate(2026, 7, 2));
        EXPECT_LE(dialog.selectedDate(), last);
        dialog.calendar()->setSelectedDate(QDate(2026, 2, 2));
        EXPECT_GE(dialog.selectedDate(), first);
    }
}

// Save stays disabled until both ends exist. With a full range the calendar tints the days between
// the ends, checked on a day in the middle of the span.
TEST(DateRangePickerDialog, TwoClicksMakeARangeAndAnEarlierClickStartsAgain) {
    DateRangePickerDialog dialog(std::nullopt, first, last);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());

    dialog.chooseDate(QDate(2026, 4, 10));
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 4, 10), QDate()}));
    EXPECT_FALSE(dialog.saveButton()->isEnabled());

    dialog.chooseDate(QDate(2026, 4, 5));  // before the start: a new start
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 4, 5), QDate()}));

    dialog.chooseDate(QDate(2026, 4, 20));
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 4, 5), QDate(2026, 4, 20)}));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
    EXPECT_TRUE(dialog.calendar()->dateTextFormat(QDate(2026, 4, 12)).background().style() != Qt::NoBrush);

    dialog.chooseDate(QDate(2026, 5, 1));  // a full range exists: start again
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 1), QDate()}));
    EXPECT_EQ(dialog.calendar()->dateTextFormat(QDate(2026, 4, 12)).background().style(), Qt::NoBrush)
        << "the old span is no longer tinted";

    dialog.chooseDate(QDate(2026, 5, 1));  // the same day twice: a one-day range
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 1), QDate(2026, 5, 1)}));

    dialog.chooseDate(QDate(2026, 8, 1));  // outside the selectable span: ignored
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 1), QDate(2026, 5, 1)}));
}

// The given range is reversed, so it is ordered to start on 10 May and end on 1 August. The end is
// then pulled back to last, leaving a complete range that enables Save.
TEST(DateRangePickerDialog, InitialRangeIsOrderedAndPulledIntoTheSpan) {
    DateRangePickerDialog dialog(DateRange{QDate(2026, 8, 1), QDate(2026, 5, 10)}, first, last);
    EXPECT_EQ(dialog.range(), (DateRange{QDate(2026, 5, 10), last}));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());
}

// What a screen reader finds in a calendar's days: December 2026 begins on a
// Tuesday, so its grid runs from Monday 30 November to Sunday 10 January.
class CalendarDaysForScreenReaders : public ::testing::Test {
protected:
    // Installed once for the whole suite, before any calendar is built.
    static void SetUpTestSuite() { installAssistiveControls(); }

    // Reaches the calendar's internal day grid by the object name Qt gives that view.
    static QTableView* days(QCalendarWidget* calendar) {
        return calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    }
    // The accessible table these tests read is the first child of the view's own interface.
    static QAccessibleInterface* table(QCalendarWidget* calendar) {
        return QAccessible::queryAccessibleInterface(days(calendar))->child(0);
    }
    static QAccessibleInterface* cell(QCalendarWidget* calendar, int row, int column) {
        return table(calendar)->tableInterface()->cellAt(row, column);
    }
    static std::string name(QAccessibleInterface* iface) { return iface->text(QAccessible::Name).toStdString(); }
    // The cell named `date`, searched as a screen reader's user would, by its name.
    static QAccessibleInterface* day(QCalendarWidget* calendar, const QString& date) {
        // Linear scan of the table's children; nullptr means no cell carries that name.
        QAccessibleInterface* days = table(calendar);
        for (int i = 0; i < days->childCount(); ++i)
            if (days->child(i)->text(QAccessible::Name) == date) return days->child(i);
        return nullptr;
    }
    // Runs the cell's press action as an assistive tool would, with no mouse event.
    static void press(QAccessibleInterface* iface) {
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

// The grid shows December 2026 as 6 rows of 7 days with the weekday names as column headers, so
// the table has 7 header children followed by 42 day children.
TEST_F(CalendarDaysForScreenReaders, ColumnsAreHeadedByWeekdaysAndDaysAreNamedByTheirDates) {
    DatePickerDialog dialog(QDate(2026, 12, 15), QDate(2026, 1, 1), QDate(2027, 12, 31));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(days(dialog.calendar()));
    EXPECT_EQ(view->text(QAccessible::Name), "Days");
    QAccessibleInterface* days = table(dialog.calendar());
    ASSERT_NE(days->tableInterface(), nullptr);
    EXPECT_EQ(days->role(), QAccessible::Table);
    EXPECT_EQ(name(days), "December 2026");
    QAccessibleTableInterface* grid = days->tableInterface();
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->rowCount(), 6) << "the weekday names are the headers, not a row of days";

    const QStringList weekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(grid->columnDescription(column), weekdays[column]);
        const QList<QAccessibleInterface*> headers = grid->cellAt(0, column)->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(headers[0]->text(QAccessible::Name), weekdays[column]);
    }

    // Row 2 column 1 is 15 December: 1 December sits at row 0 column 1, and two rows on adds 14
    // days.
    const struct {
        int row, column;
        const char* name;
    } cells[] = {{0, 0, "Monday 30 November 2026"},
                 {0, 1, "Tuesday 1 December 2026"},
                 {2, 1, "Tuesday 15 December 2026"},
                 {4, 3, "Thursday 31 December 2026"},
                 {5, 6, "Sunday 10 January 2027"}};
    for (const auto& c : cells) {
        QAccessibleInterface* day = grid->cellAt(c.row, c.column);
        EXPECT_EQ(name(day), c.name);
        EXPECT_EQ(day->role(), QAccessible::Cell);
        EXPECT_EQ(day->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(day->tableCellInterface()->columnIndex(), c.column);
        // Each cell must round-trip through indexOfChild and child, so a reader walking children
        // meets the same objects as one walking rows and columns.
        EXPECT_EQ(days->child(days->indexOfChild(day)), day);
    }
    // Every child is a weekday header or a day; no child reads the short names.
    ASSERT_EQ(days->childCount(), 7 + 42);
    for (int i = 0; i < days->childCount(); ++i)
        EXPECT_EQ(days->child(i)->role(), i < 7 ? QAccessible::ColumnHeader : QAccessible::Cell) << i;

    // The initial date, 15 December, must be the only selected cell.
    QAccessibleInterface* chosen = grid->cellAt(2, 1);
    EXPECT_TRUE(chosen->state().selected);
    EXPECT_TRUE(chosen->state().selectable);
    EXPECT_FALSE(grid->cellAt(2, 2)->state().selected);
    ASSERT_EQ(grid->selectedCellCount(), 1);
    EXPECT_EQ(grid->selectedCells().first(), chosen);

    // The page turns: the same cells now name the days of January.
    dialog.calendar()->setSelectedDate(QDate(2027, 1, 20));
    EXPECT_EQ(name(days), "January 2027");
    EXPECT_EQ(name(grid->cellAt(0, 0)), "Monday 28 December 2026");
    EXPECT_EQ(name(grid->cellAt(3, 2)), "Wednesday 20 January 2027");
    EXPECT_EQ(grid->columnDescription(0), "Monday");
}

// With a span of 3 to 28 December, the days before and after it are disabled, cannot take focus
// and list no actions, while the two end days stay enabled.
TEST_F(CalendarDaysForScreenReaders, DaysOutsideTheRangeAreDisabledAndOfferNoPress) {
    DatePickerDialog dialog(QDate(2026, 12, 15), QDate(2026, 12, 3), QDate(2026, 12, 28));
    const struct {
        const char* date;
        bool disabled;
    } cases[] = {{"Monday 30 November 2026", true},
                 {"Wednesday 2 December 2026", true},
                 {"Thursday 3 December 2026", false},
                 {"Monday 28 December 2026", false},
                 {"Tuesday 29 December 2026", true}};
    for (const auto& c : cases) {
        QAccessibleInterface* cell = day(dialog.calendar(), QLatin1String(c.date));
        ASSERT_NE(cell, nullptr) << c.date;
        EXPECT_EQ(bool(cell->state().disabled), c.disabled) << c.date;
        EXPECT_EQ(bool(cell->state().focusable), !c.disabled) << c.date;
        EXPECT_EQ(cell->actionInterface()->actionNames().isEmpty(), c.disabled) << c.date;
    }
    // A press on a disabled day does nothing, as a click on it does nothing.
    press(day(dialog.calendar(), QStringLiteral("Tuesday 29 December 2026")));
    spinFor(50);
    EXPECT_EQ(dialog.selectedDate(), QDate(2026, 12, 15));
}

// Pressing 17 December, at row 2 column 3, selects it and updates the date edit just as a click
// would.
TEST_F(CalendarDaysForScreenReaders, PressingADayChoosesItAsAClickDoes) {
    DatePickerDialog dialog(QDate(2026, 12, 15), QDate(2026, 1, 1), QDate(2027, 12, 31));
    press(day(dialog.calendar(), QStringLiteral("Thursday 17 December 2026")));
    ASSERT_TRUE(spinUntil([&] { return dialog.selectedDate() == QDate(2026, 12, 17); }));
    EXPECT_EQ(dialog.dateEdit()->date(), QDate(2026, 12, 17));
    EXPECT_TRUE(cell(dialog.calendar(), 2, 3)->state().selected);
    EXPECT_EQ(dialog.result(), 0) << "a press chooses; it does not close the dialog";

    // A day of the next month shown in the grid turns the page, as a click does.
    press(day(dialog.calendar(), QStringLiteral("Monday 4 January 2027")));
    ASSERT_TRUE(spinUntil([&] { return dialog.selectedDate() == QDate(2027, 1, 4); }));
    EXPECT_EQ(dialog.calendar()->monthShown(), 1);
    EXPECT_EQ(name(table(dialog.calendar())), "January 2027");

    // The range dialog hears presses as clicks: two of them make a range.
    DateRangePickerDialog range(std::nullopt, QDate(2026, 1, 1), QDate(2027, 12, 31));
    // December is shown first so the pressed days are named in the grid.
    range.calendar()->setSelectedDate(QDate(2026, 12, 1));
    press(day(range.calendar(), QStringLiteral("Monday 7 December 2026")));
    ASSERT_TRUE(spinUntil([&] { return range.range().start.isValid(); }));
    press(day(range.calendar(), QStringLiteral("Friday 11 December 2026")));
    ASSERT_TRUE(spinUntil([&] { return range.range().end.isValid(); }));
    EXPECT_EQ(range.range(), (DateRange{QDate(2026, 12, 7), QDate(2026, 12, 11)}));
    EXPECT_TRUE(range.saveButton()->isEnabled());
}

TEST_F(CalendarDaysForScreenReaders, TheViewsOwnNumberingOfItsCurrentDayFindsThatDay) {
    // Qt's table view tells of its current and selected cell by a number that
    // counts its hidden header row and column: (row + 1) * (columns + 1) + column + 1.
    DatePickerDialog dialog(QDate(2026, 12, 15), QDate(2026, 1, 1), QDate(2027, 12, 31));
    QTableView* view = days(dialog.calendar());
    QAccessibleInterface* viewInterface = QAccessible::queryAccessibleInterface(view);
    // Four dates, among them the first and last of December and one in January, each checked
    // against the view's own number.
    for (const QDate date : {QDate(2026, 12, 15), QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2027, 1, 3)}) {
        dialog.calendar()->setSelectedDate(date);
        const QModelIndex current = view->currentIndex();
        // For a current index at row 3, column 2 of a 7-column model, the number is 4 * 8 + 2 + 1
        // = 35. That is the child the view names when it reports that cell.
        const int number = (current.row() + 1) * (view->model()->columnCount() + 1) + current.column() + 1;
        QAccessibleInterface* told = viewInterface->child(number);
        ASSERT_NE(told, nullptr) << number;
        EXPECT_EQ(told->text(QAccessible::Name), QLocale(QLocale::English).toString(date, "dddd d MMMM yyyy"));
        EXPECT_EQ(told->role(), QAccessible::Cell);
    }
}

// Skipped without live accessibility. The window must be shown and active, with focus on the grid,
// so that arrow keys move the current day.
TEST_F(CalendarDaysForScreenReaders, MovingToAnotherDayIsAnnounced) {
    REQUIRE_LIVE_ACCESSIBILITY();
    DatePickerDialog dialog(QDate(2026, 12, 15), QDate(2026, 1, 1), QDate(2027, 12, 31));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTableView* view = days(dialog.calendar());
    view->setFocus(Qt::TabFocusReason);

    // Static because the handler must be a captureless lambda to convert to
    // QAccessible::UpdateHandler, a plain function pointer.
    static QStringList focused;
    focused.clear();
    // Keeps the name of each focus event's target; the previous handler is put back straight after
    // the two keys.
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() != QAccessible::Focus) return;
        if (QAccessibleInterface* target = event->accessibleInterface()) focused << target->text(QAccessible::Name);
    });
    // Right moves from 15 to 16 December, and Down moves a week on to 23 December, which must be
    // the last focus announced.
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QAccessible::installUpdateHandler(previous);
    EXPECT_TRUE(focused.contains("Wednesday 16 December 2026")) << focused.join(", ").toStdString();
    EXPECT_EQ(focused.last(), "Wednesday 23 December 2026") << focused.join(", ").toStdString();
    EXPECT_EQ(dialog.selectedDate(), QDate(2026, 12, 23));
}
