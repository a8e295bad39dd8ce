/*
 * Drives the availability grid screen for one staff member against a real temporary store by
 * clicking cells, pressing its buttons and answering its dialogs. Each test then checks both what
 * the screen shows and what the store holds. SetUp adds one employee and keeps a copy in staff.
 * open builds a screen for a given copy and waits for its first load to end, and stored reads the
 * record back for comparison. Cells are addressed by row, the day of the month minus one, and by
 * column: 0 is the date, 1 is AM and 2 is PM.
 */
#include "services/data/data_service.h"
#include "services/engine/availability_month.h"
#include "support/dialog_answer.h"
#include "support/store_test_support.h"
#include "ui/screens/availability/availability_grid_model.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/message_bar.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace AvailabilityMonth;

namespace {

class AvailabilityGridTest : public ::testing::Test {
protected:
    // Adds an employee named Ann and keeps a copy that carries the identifier the store returned,
    // so every test starts from a stored record with no availability.
    void SetUp() override {
        EmployeeModel ann;
        ann.name = QStringLiteral("Ann");
        staff = ann;
        staff.id = await(data.addEmployee(ann));
    }

    // Shows the screen at a fixed size so the grid lays out its rows, then waits for the load to
    // finish. A timeout is recorded as a failure by the EXPECT, but the screen is still returned
    // and the calling test goes on.
    std::unique_ptr<AvailabilityGridScreen> open(const EmployeeModel& given) {
        auto screen = std::make_unique<AvailabilityGridScreen>(data, given);
        screen->resize(700, 900);
        screen->show();
        EXPECT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
        return screen;
    }

    // Reads the employee afresh from the store and dereferences the optional, so it presumes the
    // record still exists; the deleted-staff test fetches directly instead.
    EmployeeModel stored() { return *await(data.fetchEmployeeById(staff.id)); }

    // For the 1st of a month the row is 0; patternColumn is 1 for AM and 2 for PM, matching the
    // three columns checked in the first test.
    static QModelIndex cell(const AvailabilityGridScreen& screen, const QDate& day, int patternColumn) {
        return screen.model()->index(day.day() - 1, patternColumn);
    }

    // Clicks the cell's centre in the viewport, as a user would, so the screen's own click
    // handling runs instead of a direct model change.
    static void click(AvailabilityGridScreen& screen, const QModelIndex& index) {
        screen.grid()->scrollTo(index);
        // On a busy machine the grid may not be laid out yet: wait until the cell is on screen.
        spinUntil([&] {
            const QRect cell = screen.grid()->visualRect(index);
            return cell.isValid() && screen.grid()->viewport()->rect().contains(cell.center());
        });
        QTest::mouseClick(screen.grid()->viewport(), Qt::LeftButton, {}, screen.grid()->visualRect(index).center());
    }

    // Returns an empty string when no message bar is showing, so a text comparison fails plainly
    // instead of dereferencing null.
    static QString barText(QWidget* w) { return MessageBar::current(w) ? MessageBar::current(w)->text() : QString(); }

    // temp is declared before data because data is built from temp.store, and members initialise
    // in declaration order.
    TempStore temp;
    DataService data{temp.store};
    EmployeeModel staff;
    // First day of the current month, which is the month the screen selects when it is first
    // opened.
    const QDate thisMonth{QDate::currentDate().year(), QDate::currentDate().month(), 1};
};

}  // namespace

// A month with nothing stored shows every AM and PM cell as available. Clicking one cell twice
// returns it to its first value but still counts as an edit. Saving then writes the whole month
// with every entry true.
TEST_F(AvailabilityGridTest, ANeverSavedMonthIsAvailableAndSavesAsACompleteMonth) {
    auto screen = open(staff);
    // Checks the model's consistency on every change during the test and stops at the first
    // breach.
    QAbstractItemModelTester tester(screen->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(screen->selectedMonth(), thisMonth);
    EXPECT_EQ(screen->model()->columnCount(), 3);  // date, AM, PM
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        for (int column = 1; column < 3; ++column)
            EXPECT_TRUE(screen->model()->index(row, column).data(AvailabilityGridModel::AvailableRole).toBool());
    // The save button shows only while there are unsaved changes.
    EXPECT_FALSE(screen->saveButton()->isVisible());

    click(*screen, cell(*screen, thisMonth, 1));
    click(*screen, cell(*screen, thisMonth, 1));  // twice: back to available, still unsaved
    // hasChanges stays true even though every cell is back to the value it had when opened.
    EXPECT_TRUE(screen->hasChanges());
    EXPECT_TRUE(screen->saveButton()->isVisible());
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(barText(screen.get()), QStringLiteral("Availability saved"));
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::success);
    EXPECT_FALSE(screen->hasChanges());

    const MonthMap saved = stored().availability.value(monthKey(thisMonth));
    // A complete month holds one AM and one PM entry per day, e.g. 30 days give 60 entries.
    EXPECT_EQ(saved.size(), thisMonth.daysInMonth() * 2);
    EXPECT_TRUE(std::all_of(saved.cbegin(), saved.cend(), [](bool v) { return v; }));
}

// The copy passed to open holds no availability, but the screen reads the record from the store.
// So next month's stored AM-off entry shows, and it survives a save of this month.
TEST_F(AvailabilityGridTest, ReadsTheRecordAfreshSoAStaleCopyNeverOverwritesNewerMonths) {
    const QDate next = thisMonth.addMonths(1);
    await(data.updateEmployeeAvailability(staff.id, {{monthKey(next), {{dayKey(next, "am"), false}}}}));
    auto screen = open(staff);  // `staff` holds no availability: an old copy
    // showMonth reports whether the switch happened; the test stops if it is refused.
    ASSERT_TRUE(screen->showMonth(next));
    EXPECT_FALSE(cell(*screen, next, 1).data(AvailabilityGridModel::AvailableRole).toBool());

    ASSERT_TRUE(screen->showMonth(thisMonth));
    click(*screen, cell(*screen, thisMonth, 2));
    screen->save();
    ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
    const AvailabilityMap stored = this->stored().availability;
    // value(..., true) defaults to true, so a missing entry fails the check; only an explicitly
    // stored false passes.
    EXPECT_FALSE(stored.value(monthKey(next)).value(dayKey(next, "am"), true));
    EXPECT_FALSE(stored.value(monthKey(thisMonth)).value(dayKey(thisMonth, "pm"), true));
}

// A weekday key stored for the first Monday's AM marks every Monday of the month. That Monday and
// the next show as unavailable, while the Tuesday does not.
TEST_F(AvailabilityGridTest, WeekdayKeysShowAndToggleAsTheRulesReadThem) {
    // Walks forward from the 1st at most six days, so the first Monday always lies in this month.
    QDate monday = thisMonth;
    while (monday.dayOfWeek() != Qt::Monday) monday = monday.addDays(1);
    await(data.updateEmployeeAvailability(staff.id, {{monthKey(thisMonth), {{weekdayKey(monday, "am"), false}}}}));
    auto screen = open(staff);
    EXPECT_FALSE(cell(*screen, monday, 1).data(AvailabilityGridModel::AvailableRole).toBool());
    EXPECT_FALSE(cell(*screen, monday.addDays(7), 1).data(AvailabilityGridModel::AvailableRole).toBool());
    EXPECT_TRUE(cell(*screen, monday.addDays(1), 1).data(AvailabilityGridModel::AvailableRole).toBool());
    // Toggling a weekday-marked cell stores a day key for that date as true and leaves the weekday
    // key false, so the day key overrides it for that date only.
    click(*screen, cell(*screen, monday, 1));
    EXPECT_TRUE(cell(*screen, monday, 1).data(AvailabilityGridModel::AvailableRole).toBool());
    EXPECT_EQ(screen->model()->month().value(dayKey(monday, "am")), true);
    EXPECT_EQ(screen->model()->month().value(weekdayKey(monday, "am")), false);
}

// Moving to another month with edits asks first. Cancel keeps the month and its edits, while
// Discard moves on and drops them without saving.
TEST_F(AvailabilityGridTest, LeavingAMonthWithEditsAsksAndDiscardClearsThem) {
    auto screen = open(staff);
    click(*screen, cell(*screen, thisMonth, 1));
    QString question;
    // Queues the answer for the next dialog and captures the text that dialog shows into question.
    answerNextDialogWith(QStringLiteral("Cancel"), &question);
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    EXPECT_TRUE(question.contains(QStringLiteral("Discard unsaved changes?")));
    EXPECT_EQ(screen->selectedMonth(), thisMonth);
    EXPECT_TRUE(screen->hasChanges());

    answerNextDialogWith(QStringLiteral("Discard"));
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen->selectedMonth(), thisMonth.addMonths(1));
    EXPECT_FALSE(screen->hasChanges());
    EXPECT_FALSE(screen->saveButton()->isVisible());
    EXPECT_TRUE(screen->confirmLeave());
    // Discarding wrote nothing: the stored record still holds no availability at all.
    EXPECT_TRUE(stored().availability.isEmpty());

    // The page itself asks too.
    click(*screen, cell(*screen, thisMonth.addMonths(1), 2));
    // confirmLeave asks the same question while edits exist: Cancel gives false and Discard gives
    // true.
    answerNextDialogWith(QStringLiteral("Cancel"));
    EXPECT_FALSE(screen->confirmLeave());
    answerNextDialogWith(QStringLiteral("Discard"));
    EXPECT_TRUE(screen->confirmLeave());
}

// While a save runs, the grid, both month buttons, the sync chip and the save button are disabled,
// and a click on the grid changes nothing.
TEST_F(AvailabilityGridTest, ControlsAreDisabledWhileASaveRuns) {
    auto screen = open(staff);
    click(*screen, cell(*screen, thisMonth, 1));
    ASSERT_TRUE(screen->hasChanges());
    screen->save();
    // save returns before the write completes, with the loading state already on.
    EXPECT_TRUE(screen->isLoading());
    for (QWidget* control : {static_cast<QWidget*>(screen->grid()), static_cast<QWidget*>(screen->nextButton()),
                             static_cast<QWidget*>(screen->previousButton()), static_cast<QWidget*>(screen->syncChip()),
                             static_cast<QWidget*>(screen->saveButton())})
        EXPECT_FALSE(control->isEnabled());
    click(*screen, cell(*screen, thisMonth, 2));  // ignored
    ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->grid()->isEnabled());
    EXPECT_FALSE(screen->hasChanges());
    // The store, the model's month and knownAvailability all agree afterwards, and hasChanges is
    // false, so the PM click made during the save never reached the model.
    EXPECT_EQ(stored().availability.value(monthKey(thisMonth)), screen->model()->month());
    EXPECT_EQ(screen->knownAvailability().value(monthKey(thisMonth)), screen->model()->month());
}

// When the employee is deleted after the screen opens, the save fails with an error message and
// the edit stays pending.
TEST_F(AvailabilityGridTest, SavingForADeletedStaffMemberSaysSo) {
    auto screen = open(staff);
    await(data.deleteEmployee(staff.id));
    click(*screen, cell(*screen, thisMonth, 1));
    screen->save();
    ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(barText(screen.get()), QStringLiteral("This staff member no longer exists"));
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::error);
    EXPECT_TRUE(screen->hasChanges());
    // The failed save did not recreate the deleted record.
    EXPECT_FALSE(await(data.fetchEmployeeById(staff.id)).has_value());
}

// Storing a number where the name should be text makes the employee's first read fail, and the
// screen shows the error text.
TEST_F(AvailabilityGridTest, AFailedFirstLoadShowsTheError) {
    runSql(temp.databasePath(),
           QStringLiteral("UPDATE documents SET data = '{\"name\": 7}' WHERE collection = 'employees'"));
    auto screen = open(staff);
    EXPECT_TRUE(screen->errorText().startsWith(QStringLiteral("Error: Could not read")));
}

// Sync copies the shown month, including its unsaved edit, to each of the twelve months after it
// and saves all thirteen. Because a month three ahead already holds data, the question warns and
// names that month.
TEST_F(AvailabilityGridTest, SyncStoresTwelveMonthsAndTheUnsavedShownMonth) {
    const QDate inThree = thisMonth.addMonths(3);
    await(data.updateEmployeeAvailability(staff.id, {{monthKey(inThree), {{dayKey(inThree, "am"), false}}}}));
    auto screen = open(staff);
    QDate monday = thisMonth;
    while (monday.dayOfWeek() != Qt::Monday) monday = monday.addDays(1);
    click(*screen, cell(*screen, thisMonth, 2));  // unsaved edit of day 1, pm

    QString question;
    // Answers with the overwrite button, the one offered when later months already hold data.
    answerNextDialogWith(QStringLiteral("Overwrite & Sync All"), &question);
    QTest::mouseClick(screen->syncChip(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(question.contains(QStringLiteral("WARNING: 1 month(s) already have saved availability data and will be "
                                                 "OVERWRITTEN:\n%1")
                                      .arg(inThree.toString(QStringLiteral("MMMM yyyy")))))
        << question.toStdString();
    EXPECT_EQ(barText(screen.get()), QStringLiteral("Synced forward 12 months!"));
    EXPECT_FALSE(screen->hasChanges());

    const AvailabilityMap stored = this->stored().availability;
    // 13 is this month plus the twelve after it.
    EXPECT_EQ(stored.size(), 13);
    EXPECT_FALSE(stored.value(monthKey(thisMonth)).value(dayKey(thisMonth, "pm"), true));
    // Each later month has day 1's PM off, like the edited month, and day 1's AM on; the AM-off
    // entry stored three months ahead was overwritten. Defaults of true and false make a missing
    // entry fail either check.
    for (const QDate& month : monthsAfter(thisMonth, 12)) {
        EXPECT_FALSE(stored.value(monthKey(month)).value(dayKey(month, "pm"), true)) << monthKey(month).toStdString();
        EXPECT_TRUE(stored.value(monthKey(month)).value(dayKey(month, "am"), false));
    }
    EXPECT_EQ(screen->knownAvailability(), stored);

    // Without saved months ahead the question offers the plain "Sync All".
    await(data.updateEmployee(staff.id, this->stored().copyWith({.availability = AvailabilityMap{}})));
    auto fresh = open(staff);
    answerNextDialogWith(QStringLiteral("Cancel"), &question);
    // Calling syncForward directly asks the same question as the chip; Cancel ends it without
    // writing anything.
    fresh->syncForward();
    EXPECT_FALSE(question.contains(QStringLiteral("WARNING")));
    EXPECT_TRUE(question.contains(QStringLiteral("Note: This will copy by day index")));
}
