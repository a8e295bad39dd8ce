// Holidays and contracts: the two staff lists, the holiday manager's
// requests and bookings, and the contract manager's form.
#include "services/data/data_service.h"
#include "support/store_test_support.h"
#include "ui/screens/contracts_list/contract_manager_page.h"
#include "ui/screens/contracts_list/contracts_list_screen.h"
#include "ui/screens/holidays_list/deny_request_dialog.h"
#include "ui/screens/holidays_list/holiday_list_model.h"
#include "ui/screens/holidays_list/holiday_manager_page.h"
#include "ui/screens/holidays_list/holidays_list_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/staff_list_widget.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Gives midnight at the start of a day in 2025, in January unless a month is given; day(6) is 6
// January 2025.
QDateTime day(int d, int month = 1) { return QDate(2025, month, d).startOfDay(); }

// Returns true only for a label whose text matches exactly and that would be visible when the page
// is shown, so hidden section headings do not count.
bool hasLabel(QWidget& page, const QString& text) {
    for (auto* label : page.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&page)) return true;
    return false;
}

// Before each test, Ann is added with bookings on 6 and 9 January 2025 and a username. The
// fixture's copy `ann` is what the pages are opened with.
struct HolidaysTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
    EmployeeModel ann;

    HolidaysTest() {
        ann.id = "ann";
        ann.name = "Ann";
        ann.holidays = {day(6), day(9)};
        ann.username = "ann.s";
        await(data.addEmployee(ann));
    }
    // Reads Ann back through DataService; the result is dereferenced, so Ann must still exist.
    EmployeeModel storedAnn() { return *await(data.fetchEmployeeById("ann")); }
    // Writes a time-off request straight into the store as raw JSON, pending unless a status is
    // given. The extra "portalRef" field lets tests check that later writes keep fields the
    // request model does not set.
    void addRequest(const QString& id, int first, int last, const QString& status = "pending") {
        await(temp.store->put(Collections::timeOffRequests, id,
                              Json{{"employeeId", "ann"},
                                   {"startDate", toStd(day(first).toString(Qt::ISODateWithMs))},
                                   {"endDate", toStd(day(last).toString(Qt::ISODateWithMs))},
                                   {"note", "Family visit"},
                                   {"status", toStd(status)},
                                   {"requestedAt", "2024-12-01T09:00:00.000"},
                                   {"portalRef", 17}}));
    }
    // Waits until the page has no work running. A failed ASSERT here returns only from this
    // helper, not from the calling test.
    static void waitIdle(HolidayManagerPage& page) {
        ASSERT_TRUE(spinUntil([&] { return !page.isBusy(); }));
    }
    // Collects the first-column display text of every row in the page's holiday list, top to
    // bottom.
    static QStringList shown(HolidayManagerPage& page) {
        QStringList out;
        for (int row = 0; row < page.holidayList()->model()->rowCount(); ++row)
            out << page.holidayList()->model()->index(row, 0).data().toString();
        return out;
    }
};

}  // namespace

TEST_F(HolidaysTest, ListRowsCountHolidaysAndOpenTheManager) {
    HolidaysListScreen screen(data);
    screen.show();
    StaffListWidget* list = screen.staffList();
    // The card starts from Ann's stored pair. Each update below must reach the card text through
    // the list's own refresh, hence the wait per case.
    ASSERT_TRUE(spinUntil([&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(list->model()->index(0).data(CardRole::Lines).toStringList(), QStringList{"2 booked holidays"});
    // One booking reads in the singular, none and several in the plural; the last case is the stored pair again.
    const std::pair<QList<QDateTime>, QString> counts[] = {
        {{day(6)}, "1 booked holiday"},
        {{}, "0 booked holidays"},
        {{day(6), day(7), day(9)}, "3 booked holidays"},
        {{day(6), day(9)}, "2 booked holidays"}};
    // `text` is captured by name because a lambda cannot capture a structured binding before
    // C++20.
    for (const auto& [holidays, text] : counts) {
        EmployeeModel changed = storedAnn();
        changed.holidays = holidays;
        await(data.updateEmployee("ann", changed));
        EXPECT_TRUE(spinUntil([&, &text = text] {
            return list->model()->index(0).data(CardRole::Lines).toStringList() == QStringList{text};
        })) << text.toStdString();
    }
    // Activating the card through the proxy's index pushes exactly one HolidayManagerPage, titled
    // with Ann's name.
    emit list->view()->cardActivated(list->proxy()->index(0, 0));
    ASSERT_EQ(screen.depth(), 1);
    auto* page = qobject_cast<HolidayManagerPage*>(screen.top());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(hasLabel(*page, "Ann - Holidays"));
    QAbstractItemModelTester tester(page->holidayList()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Holidays are listed as long dates in ascending order.
    EXPECT_EQ(shown(*page), (QStringList{"Monday, 06 January 2025", "Thursday, 09 January 2025"}));
}

TEST_F(HolidaysTest, BookingsAreComparedByDayAndStoredWithEveryOtherFieldKept) {
    HolidayManagerPage page(data, ann);
    page.show();
    waitIdle(page);
    // Without pending requests the page starts with the booked holidays.
    EXPECT_FALSE(hasLabel(page, "Pending Requests"));
    EXPECT_TRUE(hasLabel(page, "Booked Holidays"));

    // 6 January is already booked, so the range adds no day, no save starts, and isBusy is false
    // right after the call.
    page.addDays(QDate(2025, 1, 6), QDate(2025, 1, 6));  // already booked: nothing is written
    EXPECT_FALSE(page.isBusy());

    // The range 5 to 7 January adds only the 5th and 7th, since the 6th is matched by day. The
    // stored list comes out sorted as 5, 6, 7, 9, and the username check shows the rest of the
    // record is kept.
    page.addDays(QDate(2025, 1, 5), QDate(2025, 1, 7));
    waitIdle(page);
    EXPECT_EQ(storedAnn().holidays, (QList<QDateTime>{day(5), day(6), day(7), day(9)}));
    EXPECT_EQ(storedAnn().username, "ann.s");
    // Removing a day writes the record again; the page then lists the three that remain.
    page.removeDay(QDate(2025, 1, 6));
    waitIdle(page);
    EXPECT_EQ(storedAnn().holidays, (QList<QDateTime>{day(5), day(7), day(9)}));
    EXPECT_EQ(shown(page).size(), 3);
}

TEST_F(HolidaysTest, AFailedSaveShowsTheErrorAndTheStoredDaysAgain) {
    HolidayManagerPage page(data, ann);
    page.show();
    waitIdle(page);
    // The planted failure hits Ann's record. After the failed save, the page shows the error and
    // falls back to the two stored days, not the 20th it tried to add.
    failInsertOf(temp.databasePath(), Collections::employees, "ann");
    page.addDays(QDate(2025, 1, 20), QDate(2025, 1, 20));
    waitIdle(page);
    ASSERT_NE(MessageBar::current(&page), nullptr);
    EXPECT_EQ(MessageBar::current(&page)->text(), "Error: Failed to update employee: Planted failure");
    EXPECT_EQ(page.holidays(), (QList<QDateTime>{day(6), day(9)}));
}

TEST_F(HolidaysTest, ApprovingShowsTheNewDaysAndReadsTheRecordBeforeTheNextEdit) {
    // r1 is pending from 13 to 15 January. r2 is denied, so only one request ever appears as
    // pending.
    addRequest("r1", 13, 15);
    addRequest("r2", 20, 20, "denied");
    HolidayManagerPage page(data, ann);
    page.show();
    ASSERT_TRUE(spinUntil([&] { return page.pendingRequests().size() == 1; }));
    // Someone else books the 30th meanwhile: the page's list is now old.
    EmployeeModel elsewhere = storedAnn();
    elsewhere.holidays.append(day(30));
    await(data.updateEmployee("ann", elsewhere));

    // Approving adds the 13th, 14th and 15th, yet the page also shows the 30th, so it rereads
    // Ann's record instead of adding to its own list. The request leaves the pending list and is
    // stored as approved.
    page.approve(page.pendingRequests().first());
    waitIdle(page);
    ASSERT_TRUE(spinUntil([&] { return page.pendingRequests().isEmpty(); }));
    EXPECT_EQ(MessageBar::current(&page)->text(), "Request approved.");
    EXPECT_EQ(page.holidays(), (QList<QDateTime>{day(6), day(9), day(13), day(14), day(15), day(30)}));

    // The next edit starts from the reread list, so removing the 9th keeps the 30th in the store.
    page.removeDay(QDate(2025, 1, 9));
    waitIdle(page);
    EXPECT_EQ(storedAnn().holidays, (QList<QDateTime>{day(6), day(13), day(14), day(15), day(30)}));
    EXPECT_EQ(await(temp.store->getById(Collections::timeOffRequests, "r1"))->data["status"], "approved");
}

TEST_F(HolidaysTest, DenyingAsksForAnOptionalReason) {
    addRequest("r1", 13, 15);
    HolidayManagerPage page(data, ann);
    page.show();
    ASSERT_TRUE(spinUntil([&] { return page.pendingRequests().size() == 1; }));
    const TimeOffRequestModel request = page.pendingRequests().first();

    // Queues an answer for the next modal DenyRequestDialog: it types a reason, then clicks Deny
    // or rejects the dialog. deny() blocks in the dialog, so the queued timer is what runs this
    // answer.
    auto answer = [](bool deny) {
        QTimer::singleShot(0, [deny] {
            auto* dialog = qobject_cast<DenyRequestDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Deny Request?");
            QTest::keyClicks(dialog->reasonField(), "Short staffed");
            if (deny) QTest::mouseClick(dialog->denyButton(), Qt::LeftButton);
            else dialog->reject();
        });
    };
    // Rejecting leaves the request pending even though a reason was typed.
    answer(false);
    page.deny(request);
    spinFor(50);
    EXPECT_EQ(await(temp.store->getById(Collections::timeOffRequests, "r1"))->data["status"], "pending");

    // Denying stores the status and the typed reason as responseNote, keeps portalRef from the raw
    // record, and takes the request off the pending list.
    answer(true);
    page.deny(request);
    ASSERT_TRUE(spinUntil([&] { return page.pendingRequests().isEmpty(); }));
    const Json stored = await(temp.store->getById(Collections::timeOffRequests, "r1"))->data;
    EXPECT_EQ(stored["status"], "denied");
    EXPECT_EQ(stored["responseNote"], "Short staffed");
    EXPECT_EQ(stored["portalRef"], 17);
    EXPECT_EQ(MessageBar::current(&page)->text(), "Request denied.");
}

namespace {

// Reuses the Ann fixture. save clicks the save button and waits for it to be enabled again, which
// marks the end of the save.
struct ContractsTest : HolidaysTest {
    void save(ContractManagerPage& page) {
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        ASSERT_TRUE(spinUntil([&] { return page.saveButton()->isEnabled(); }));
    }
};

}  // namespace

TEST_F(ContractsTest, ListShowsTheStatusInGreenOnlyWhenActive) {
    EmployeeModel bob;
    bob.id = "bob";
    bob.name = "Bob";
    bob.contractStatus = "Suspended";
    // Bob's row comes second. Ann's row, with no status set in the fixture, reads "Status:
    // Active"; the two rows get different first-line colours, and Bob's is bold.
    await(data.addEmployee(bob));
    ContractsListScreen screen(data);
    StaffListWidget* list = screen.staffList();
    ASSERT_TRUE(spinUntil([&] { return list->model()->rowCount() == 2; }));
    EXPECT_EQ(list->model()->index(0).data(CardRole::Lines).toStringList(), QStringList{"Status: Active"});
    EXPECT_EQ(list->model()->index(0).data(CardRole::FirstLineColor).value<QColor>(), QColor(0xFF4CAF50));
    EXPECT_EQ(list->model()->index(1).data(CardRole::FirstLineColor).value<QColor>(), QColor(0xFFF44336));
    EXPECT_TRUE(list->model()->index(1).data(CardRole::FirstLineBold).toBool());
}

TEST_F(ContractsTest, HoursMustBeANumberFromZeroTo168AndEmptySavesZero) {
    const struct {
        const char* typed;
        std::optional<double> stored;
    } cases[] = {{"abc", std::nullopt}, {"nan", std::nullopt}, {"169", std::nullopt}, {"-1", std::nullopt},
                 {"37,5", std::nullopt}, {" 22.5 ", 22.5}, {"", 0.0}};
    for (const auto& c : cases) {
        // Ann is reset to the fixture's copy before each case, so one case's save cannot carry
        // into the next.
        await(data.updateEmployee("ann", ann));
        ContractManagerPage page(data, ann);
        page.hoursField()->setText(c.typed);
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        // The wait's result is not checked, and the short spin after it gives the page time to
        // show the field message.
        spinUntil([&] { return page.saveButton()->isEnabled(); });
        spinFor(20);
        // The message is the label named "fieldMessage" inside the hours field's parent.
        const auto* message = page.hoursField()->parentWidget()->findChild<QLabel*>("fieldMessage");
        if (c.stored) {
            EXPECT_EQ(storedAnn().contractHours, *c.stored) << c.typed;
        } else {
            EXPECT_EQ(storedAnn().contractHours, 37.5) << c.typed;
            EXPECT_EQ(message->text(), "Enter a number of hours from 0 to 168") << c.typed;
        }
    }
}

TEST_F(ContractsTest, AnUnknownStatusIsKeptAndClearingTheEndDateStoresNone) {
    // The end time of 13:45 shows only as the day 01/03/2025 on the button. A page opened
    // unchanged is not modified, and saving it stores the unknown status and the full end value
    // back.
    ann.contractStatus = "On Secondment";
    ann.serviceEndDate = QDateTime(QDate(2025, 3, 1), QTime(13, 45));
    await(data.updateEmployee("ann", ann));
    ContractManagerPage page(data, ann);
    EXPECT_EQ(page.statusBox()->currentText(), "On Secondment");
    EXPECT_EQ(page.endDateButton()->text(), "01/03/2025");
    EXPECT_FALSE(page.isModified());
    save(page);
    EXPECT_EQ(storedAnn().contractStatus, "On Secondment");
    EXPECT_EQ(storedAnn().serviceEndDate, ann.serviceEndDate);

    // A second page opened from the stored record clears the end date, which hides the clear
    // button. The save stores JSON null for the date while keeping the username and both holidays.
    ContractManagerPage again(data, storedAnn());
    QTest::mouseClick(again.clearEndDateButton(), Qt::LeftButton);
    EXPECT_EQ(again.endDateButton()->text(), "Not Set (Indefinite)");
    EXPECT_FALSE(again.clearEndDateButton()->isVisibleTo(&again));
    again.statusBox()->setValue("Notice Period");
    save(again);
    const Json stored = await(temp.store->getById(Collections::employees, "ann"))->data;
    EXPECT_TRUE(stored["service_end_date"].is_null());
    EXPECT_EQ(stored["contract_status"], "Notice Period");
    EXPECT_EQ(stored["username"], "ann.s");
    EXPECT_EQ(stored["holidays"].size(), 2u);
}

TEST_F(ContractsTest, AFailedSaveKeepsThePageOpenWithTheError) {
    ContractsListScreen screen(data);
    screen.show();
    auto* page = new ContractManagerPage(data, ann);
    // The screen's stack takes the page. A failed save keeps it at depth 1 with the error in the
    // page's own bar.
    screen.push(page);
    failInsertOf(temp.databasePath(), Collections::employees, "ann");
    page->hoursField()->setText("30");
    save(*page);
    ASSERT_NE(MessageBar::current(page), nullptr);
    EXPECT_EQ(MessageBar::current(page)->text(), "Error: Failed to update employee: Planted failure");
    EXPECT_EQ(screen.depth(), 1);

    // Once writes succeed again, clicking save pops the page and stores 30 hours.
    stopFailingInserts(temp.databasePath(), Collections::employees, "ann");
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return screen.depth() == 0; }));
    EXPECT_EQ(storedAnn().contractHours, 30.0);
}

namespace {

// A name as long as a pasted paragraph: the pages keep their window's width and
// show the name cut short, whole in its tooltip and accessible name.
TEST_F(HolidaysTest, ALongNameNeverWidensThePage) {
    EmployeeModel longNamed = ann;
    // A 300-character name.
    longNamed.name = QString(300, QLatin1Char('W'));
    std::unique_ptr<QWidget> pages[] = {std::make_unique<HolidayManagerPage>(data, longNamed),
                                        std::make_unique<ContractManagerPage>(data, longNamed)};
    // Each page must stay 1000 pixels wide: its minimum size hint may not exceed that, and after
    // showing and processing events its width is unchanged. The title is the ElidedLabel whose
    // full text begins with the name.
    for (auto& page : pages) {
        page->resize(1000, 700);
        page->show();
        QApplication::processEvents();
        EXPECT_LE(page->minimumSizeHint().width(), 1000);
        EXPECT_EQ(page->width(), 1000);
        ElidedLabel* title = nullptr;
        for (ElidedLabel* label : page->findChildren<ElidedLabel*>())
            if (label->fullText().startsWith(longNamed.name)) title = label;
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isElided());
        EXPECT_TRUE(title->text().endsWith(QStringLiteral("…")));
        EXPECT_EQ(title->toolTip(), title->fullText());
        EXPECT_EQ(title->accessibleName(), title->fullText());
    }
}

}  // namespace
