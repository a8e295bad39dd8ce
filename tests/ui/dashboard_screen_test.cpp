// The dashboard over a real store: counts, cards and their navigation,
// reloading, and failed reads shown as failures instead of an all-clear.
#include "services/data/data_service.h"
#include "ui/screens/dashboard/dashboard_card.h"
#include "ui/screens/dashboard/dashboard_entry_model.h"
#include "ui/screens/dashboard/dashboard_screen.h"
#include "ui/widgets/error_retry.h"
#include "support/store_test_support.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Card positions in screen->cards(); the empty-store test shows this order matches the five empty
// texts.
enum Card { unfilled, endDates, importantDates, compliance, timeOff };

// Formats a date as "yyyy-MM-ddT00:00:00.000", the form used for the time-off document written
// directly below.
QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00.000"); }

// Fixture over a real temporary store. open() builds the dashboard with a navigate callback that
// only records requests, so card clicks can be checked without switching screens.
class DashboardScreenTest : public ::testing::Test {
protected:
    // A new screen replaces any previous one; the failed-read test relies on this when it opens
    // once per collection.
    void open() {
        screen = std::make_unique<DashboardScreen>(ScreenContext{
            .data = data, .navigate = [this](const NavigationRequest& r) { requests.push_back(r); }});
        screen->resize(1000, 900);
        screen->show();
        waitForDashboard();
    }
    // Waits for both the screen and the unfilled card, which the unreadable-rota test shows can
    // load and fail on its own.
    void waitForDashboard() {
        ASSERT_TRUE(spinUntil([&] { return !screen->isLoading() && !card(unfilled)->isLoading(); }));
    }
    DashboardCard* card(int index) const { return screen->cards().at(index); }
    QStringList titles(int index) const {
        QStringList out;
        const auto* model = card(index)->model();
        for (int r = 0; r < model->rowCount(); ++r) out << model->index(r).data().toString();
        return out;
    }
    // Accessible text of each row, which the tests expect to be built from the row's visible text.
    QStringList accessibleTexts(int index) const {
        QStringList out;
        const auto* model = card(index)->model();
        for (int r = 0; r < model->rowCount(); ++r) out << model->index(r).data(Qt::AccessibleTextRole).toString();
        return out;
    }
    // Writes a raw JSON document straight to the store, bypassing the data service, so a time-off
    // request can name an employee that does not exist.
    void put(const QString& collection, const QString& id, const Json& doc) {
        await(t.store->put(collection, id, doc));
    }
    // Inserts through SQL a document with id "bad" whose data is a JSON array. The failed-read
    // test expects reading that collection to fail with a message naming "bad".
    void plant(const QString& collection) {
        runSql(t.databasePath(), QStringLiteral("INSERT INTO documents VALUES ('%1', 'bad', '[]')").arg(collection));
    }
    // Plants one entry for each card. Ann's service ends in 3 days, and Bo's status is lower-case
    // "active". Cara needs one morning carer and has an important date today, Ann's DBS expired a
    // month ago, and a pending time-off request names the unknown employee "gone".
    void fillService() {
        EmployeeModel ann;
        ann.id = "ann";
        ann.name = "Ann Archer";
        ann.serviceEndDate = QDateTime(today.addDays(3), QTime(0, 0));
        await(data.addEmployee(ann));
        EmployeeModel bo;
        bo.id = "bo";
        bo.name = "Bo Brown";
        bo.contractStatus = "active";  // not exactly "Active"
        await(data.addEmployee(bo));

        ServiceUserModel cara;
        cara.id = "cara";
        cara.name = "Cara Cole";
        cara.staff_required_am = 1;
        ImportantDateModel review;
        review.id = "r1";
        review.date = QDateTime(today, QTime(0, 0));
        review.type = "Medical Review";
        cara.importantDates = {review};
        await(data.addServiceUser(cara));
        await(data.addLocation("Leicester"));

        ComplianceRecordModel dbs;
        dbs.id = "dbs";
        dbs.employeeId = "ann";
        dbs.name = "Enhanced DBS";
        dbs.issueDate = QDateTime(today.addYears(-3), QTime(0, 0));
        dbs.expiryDate = QDateTime(today.addMonths(-1), QTime(0, 0));
        await(data.saveComplianceRecord(dbs));
        put(Collections::timeOffRequests, "req",
            Json{{"employeeId", "gone"}, {"startDate", toStd(day(today.addDays(10)))},
                 {"endDate", toStd(day(today.addDays(12)))}, {"status", "pending"},
                 {"requestedAt", toStd(day(today.addDays(-1)))}});
    }

    TempStore t;
    DataService data{t.store, t.dir.path()};
    QDate today = QDate::currentDate();
    std::vector<NavigationRequest> requests;
    std::unique_ptr<DashboardScreen> screen;
};

TEST_F(DashboardScreenTest, ShowsCountsAndCardsOfAFilledStore) {
    fillService();
    open();
    ASSERT_EQ(screen->currentPage(), screen->dashboardPage());
    EXPECT_EQ(screen->countLabel(0)->text(), "1") << "lower-case active is not counted";
    EXPECT_EQ(screen->countLabel(1)->text(), "1");
    EXPECT_EQ(screen->countLabel(2)->text(), "1");

    EXPECT_EQ(titles(endDates), QStringList{"Ann Archer"});
    EXPECT_EQ(titles(importantDates), QStringList{"Cara Cole"});
    EXPECT_EQ(titles(compliance), QStringList{QString::fromUtf8("Ann Archer — Enhanced DBS")})
        << "an expired record stays on the card";
    // The request's employee "gone" is not stored, so its row is titled "Unknown".
    EXPECT_EQ(titles(timeOff), QStringList{"Unknown"});
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    // Subtitles are in UK English. A contract end reads "Ends ddd, dd MMM yyyy", and time off
    // shows start and end joined by an em dash, with the year only on the end.
    EXPECT_EQ(card(endDates)->model()->index(0).data(DashboardEntryModel::SubtitleRole).toString(),
              "Ends " + en.toString(today.addDays(3), "ddd, dd MMM yyyy"));
    EXPECT_EQ(card(timeOff)->model()->index(0).data(DashboardEntryModel::SubtitleRole).toString(),
              en.toString(today.addDays(10), "dd MMM") + QString::fromUtf8(" — ") +
                  en.toString(today.addDays(12), "dd MMM yyyy"));
    EXPECT_EQ(accessibleTexts(importantDates),
              QStringList{"Cara Cole, " + en.toString(today, "ddd, dd MMM") + QString::fromUtf8(" • Medical Review")})
        << "rows are named by their visible text";

    // Cara needs one morning carer every remaining day of the week.
    const int daysLeft = 8 - today.dayOfWeek();
    // Qt numbers Monday 1 to Sunday 7, so on a Thursday daysLeft is 8 - 4 = 4, giving one unfilled
    // row for each day from Thursday to Sunday.
    EXPECT_EQ(titles(unfilled), QStringList(daysLeft, "Cara Cole"));
}

// With no data every card shows its empty label, in the order of the Card enum.
TEST_F(DashboardScreenTest, AnEmptyStoreShowsEveryEmptyText) {
    open();
    ASSERT_EQ(screen->currentPage(), screen->dashboardPage());
    const QStringList expected = {"No unfilled shifts this week.", "No contracts ending in the next 14 days.",
                                  "No unassigned important dates in the next 14 days.",
                                  "No compliance checks expiring in the next 30 days.", "No pending time off requests."};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(card(c)->currentPage(), card(c)->emptyLabel());
        EXPECT_EQ(card(c)->emptyLabel()->text(), expected[c]);
    }
}

// Clicks the centre of each card's first row in turn. Requests arrive in click order, so unfilled,
// clicked last, is requests[4]. Return on the important-dates card's current row must then send
// the same request a click does.
TEST_F(DashboardScreenTest, EachEntryOpensItsScreenByClickOrKeyboard) {
    fillService();
    open();
    const auto clickFirst = [&](int c) {
        QListView* list = card(c)->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    };
    clickFirst(endDates);
    clickFirst(importantDates);
    clickFirst(compliance);
    clickFirst(timeOff);
    clickFirst(unfilled);
    ASSERT_EQ(requests.size(), 5u) << "one request per click";
    EXPECT_EQ(requests[0].screen, AppScreen::employees);
    EXPECT_EQ(requests[0].employeeSearchQuery, QString("Ann Archer"));
    EXPECT_EQ(requests[1].screen, AppScreen::importantDates);
    EXPECT_EQ(requests[1].importantDatesClientId, QString("cara"));
    EXPECT_EQ(requests[2].screen, AppScreen::compliance);
    EXPECT_EQ(requests[3].screen, AppScreen::holidays);
    EXPECT_EQ(requests[4].screen, AppScreen::rota);

    QListView* list = card(importantDates)->list();
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[5].importantDatesClientId, QString("cara"));
}

// Refresh and F5 each read the store again: countLabel(1) follows the added client and
// countLabel(2) the added location. The shortcut is found as the screen's child, and its activated
// signal is emitted directly.
TEST_F(DashboardScreenTest, RefreshAndF5ReadEverythingAgain) {
    open();
    EXPECT_EQ(screen->countLabel(1)->text(), "0");
    ServiceUserModel client;
    client.name = "Dee";
    await(data.addServiceUser(client));
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    waitForDashboard();
    EXPECT_EQ(screen->countLabel(1)->text(), "1");

    await(data.addLocation("Northampton"));
    // The window-wide F5 shortcut; activated as the window would on the key.
    auto* f5 = screen->findChild<QShortcut*>();
    ASSERT_TRUE(f5);
    EXPECT_EQ(f5->key(), QKeySequence(Qt::Key_F5));
    emit f5->activated();
    waitForDashboard();
    EXPECT_EQ(screen->countLabel(2)->text(), "1");
}

// Two reloads overlap, the second started after a client is added. spinFor(100) lets the older
// load finish late if it will, and the count must still show the newer result.
TEST_F(DashboardScreenTest, TheNewestOfOverlappingLoadsIsShown) {
    open();
    screen->reload();
    ServiceUserModel client;
    client.name = "Late";
    await(data.addServiceUser(client));
    screen->reload();
    waitForDashboard();
    spinFor(100);
    EXPECT_EQ(screen->countLabel(1)->text(), "1");
}

// For each collection a bad document is planted and a fresh screen opened. The whole screen must
// switch to the error page and hide the dashboard, and after the document is removed Retry must
// bring the dashboard back. SCOPED_TRACE names the collection in any failure.
TEST_F(DashboardScreenTest, AFailedReadShowsTheFailureNeverAnAllClear) {
    for (const QString& collection :
         {Collections::employees, Collections::serviceUsers, Collections::complianceRecords,
          Collections::timeOffRequests, Collections::shiftPatterns}) {
        SCOPED_TRACE(collection.toStdString());
        plant(collection);
        open();
        ASSERT_EQ(screen->currentPage(), screen->error());
        EXPECT_TRUE(screen->error()->message().startsWith("Failed to load dashboard: ")) << screen->error()->message().toStdString();
        EXPECT_TRUE(screen->error()->message().contains("bad"));
        EXPECT_FALSE(screen->dashboardPage()->isVisible());

        await(t.store->remove(collection, "bad"));
        QTest::mouseClick(screen->error()->retryButton(), Qt::LeftButton);
        waitForDashboard();
        EXPECT_EQ(screen->currentPage(), screen->dashboardPage());
    }
}

// Stores today's rota day with an array in its assignments field, and only the unfilled card may
// fail while the other cards load. After every rota day is deleted, that card's Retry shows a list
// holding Cara's unfilled shifts.
TEST_F(DashboardScreenTest, AnUnreadableRotaFailsOnlyTheUnfilledCard) {
    fillService();
    runSql(t.databasePath(), QStringLiteral("INSERT INTO documents VALUES ('rota_days', '%1', '{\"assignments\": []}')")
                                 .arg(today.toString("yyyy-MM-dd")));
    open();
    ASSERT_EQ(screen->currentPage(), screen->dashboardPage());
    ASSERT_EQ(card(unfilled)->currentPage(), card(unfilled)->error());
    EXPECT_TRUE(card(unfilled)->error()->message().startsWith("Failed to load unfilled shifts: "));
    EXPECT_EQ(titles(endDates), QStringList{"Ann Archer"});

    await(t.store->deleteAll(Collections::rotaDays));
    QTest::mouseClick(card(unfilled)->error()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return card(unfilled)->currentPage() == card(unfilled)->list(); }));
    EXPECT_FALSE(titles(unfilled).isEmpty());
}

// restOfWeek runs from the given date through Sunday: seven dates from a Monday, only the day
// itself for a Sunday, and Thursday to Sunday from a Thursday.
TEST(DashboardWeek, RestOfWeekRunsFromTodayToSunday) {
    const QDate monday(2026, 5, 4), sunday(2026, 5, 10), thursday(2026, 5, 7);
    EXPECT_EQ(DashboardLoader::restOfWeek(monday).size(), 7);
    EXPECT_EQ(DashboardLoader::restOfWeek(sunday), QList<QDate>{sunday});
    EXPECT_EQ(DashboardLoader::restOfWeek(thursday).first(), thursday);
    EXPECT_EQ(DashboardLoader::restOfWeek(thursday).last(), sunday);
}

}  // namespace
