// The custom rota view over a real store: live assignments of the range,
// filters, date tiles, printing and a failed read.
#include "services/data/data_service.h"
#include "ui/screens/custom_rota_view/custom_rota_list_model.h"
#include "ui/screens/custom_rota_view/custom_rota_view_screen.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/message_bar.h"
#include "support/pdf_reader.h"
#include "support/store_test_support.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Fixture over a real temporary store. The constructor seeds the staff and client every test uses,
// and tests publish rota maps before calling open(). open() builds the screen with a stubbed
// printer and date picker, so prints and date choices can be watched and scripted without dialogs.
class CustomRotaViewTest : public ::testing::Test {
protected:
    // Seeds Ann and Bo, kept in staff in that order so staff[0] is Ann and staff[1] is Bo, then
    // the client Cara with id "cara"; each await finishes its write before the next one.
    CustomRotaViewTest() {
        for (const auto& [id, name] : {std::pair{"ann", "Ann"}, std::pair{"bo", "Bo"}}) {
            EmployeeModel e;
            e.id = id;
            e.name = name;
            await(data.addEmployee(e));
            staff.append(e);
        }
        ServiceUserModel cara;
        cara.id = "cara";
        cara.name = "Cara";
        await(data.addServiceUser(cara));
        patterns = await(data.fetchShiftPatterns());
    }
    // Builds an assignment key from client, date and pattern joined by underscores. slot("cara",
    // 2, "pm") gives "cara_", then the date two days after today in yyyy-MM-dd form, then "_pm".
    // The pattern part may itself hold an underscore, as "long_day" does below.
    QString slot(const QString& client, int dayOffset, const QString& pattern) {
        return client + "_" + today.addDays(dayOffset).toString("yyyy-MM-dd") + "_" + pattern;
    }
    // Saves the map over today-30 to today+30, wider than any range the tests open, so every
    // planted slot lies inside the saved span. With draft=true a draft is saved instead, which the
    // list is expected to leave out.
    void publish(const AssignmentMap& map, bool draft = false) {
        await(data.saveRotaRange(today.addDays(-30), today.addDays(30), map, draft));
    }
    // Tests publish before calling this. The screen's first read is awaited here, and later writes
    // are seen only after another read, such as a date change or a retry.
    void open() {
        screen = std::make_unique<CustomRotaViewScreen>(ScreenContext{.data = data});
        // Keeps each PDF handed to the printer and answers with a finished future, so a print
        // completes with no real printer.
        screen->setPrinter([this](const QByteArray& bytes) {
            printed.push_back(bytes);
            return QtFuture::makeReadyFuture();
        });
        // Records the initial date and bounds of each picker request and returns nextPick; leaving
        // nextPick empty plays a dismissed picker.
        screen->setDatePicker([this](const QDate& initial, const QDate& first, const QDate& last, const QString&) {
            pickerCalls.push_back({initial, first, last});
            return nextPick;
        });
        // Checks the list model's consistency for the life of the screen, reporting problems as
        // warnings instead of aborting.
        tester = std::make_unique<QAbstractItemModelTester>(screen->model(),
                                                             QAbstractItemModelTester::FailureReportingMode::Warning);
        screen->resize(900, 700);
        screen->show();
        waitLoaded();
    }
    // Spins the event loop until the screen stops loading, and fails the test if it never does.
    void waitLoaded() { ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); })); }
    // Renders each row as "dd text staff", e.g. "05 Cara - AM Staff: Ann": the day of month from
    // DateRole, the display text and StaffRole. Whole lists can then be compared as strings.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < screen->model()->rowCount(); ++r) {
            const QModelIndex i = screen->model()->index(r);
            out << i.data(CustomRotaListModel::DateRole).toDate().toString("dd") + " " + i.data().toString() + " " +
                       i.data(CustomRotaListModel::StaffRole).toString();
        }
        return out;
    }
    // Two-digit day of month of today+offset, matching the first field of rows(); months are not
    // compared.
    QString dd(int offset) const { return today.addDays(offset).toString("dd"); }
    // Selects a combo entry by its text. findText returns -1 for a missing text, and the assert
    // turns that into a failure naming it.
    void choose(QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }

    TempStore t;
    DataService data{t.store, t.dir.path()};
    QList<EmployeeModel> staff;
    QList<ShiftPattern> patterns;
    // Taken once per fixture, so every offset in a test counts from the same day.
    QDate today = QDate::currentDate();
    std::unique_ptr<CustomRotaViewScreen> screen;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::vector<QByteArray> printed;
    struct PickerCall {
        QDate initial, first, last;
    };
    std::vector<PickerCall> pickerCalls;
    // What the picker stub returns next; std::nullopt plays a dismissed picker.
    std::optional<QDate> nextPick;
};

// The default range is today-7 to today+7: the start tile describes today-7 and the end picker
// opens at today+7. Of the published slots, +20 lies outside it and the draft at +1 is left out.
// "gone" is not a stored client, so its row reads "Unknown Client" with the raw pattern id
// "night". The slots are given out of order and must come back by date.
TEST_F(CustomRotaViewTest, ListsThePublishedRotaOfTheRangeEarliestFirst) {
    publish({{slot("cara", 2, "pm"), staff[1]}, {slot("cara", -3, "am"), staff[0]}, {slot("gone", 0, "night"), staff[0]},
             {slot("cara", 20, "am"), staff[0]}});
    publish({{slot("cara", 1, "am"), staff[1]}}, true);
    open();
    EXPECT_EQ(screen->currentPage(), screen->list());
    EXPECT_EQ(rows(), (QStringList{dd(-3) + " Cara - AM Staff: Ann", dd(0) + " Unknown Client - night Staff: Ann",
                                   dd(2) + " Cara - PM Staff: Bo"}))
        << "the draft and days outside the range are not listed";
    // The tile is named for screen readers and describes its date in English as "dd MMM yyyy".
    EXPECT_EQ(screen->startTile()->accessibleName(), "Start Date");
    EXPECT_EQ(screen->startTile()->accessibleDescription(),
              QLocale(QLocale::English).toString(today.addDays(-7), "dd MMM yyyy"));
    EXPECT_TRUE(screen->model()->index(0).data(Qt::AccessibleTextRole).toString().contains("Cara - AM, Staff: Ann"));
}

// Filters narrow the rows already read, so isLoading stays false after a choice. Bo alone gives
// two rows and Bo with AM gives one. Ann with PM gives none and shows the empty state, and
// resetting both filters brings back all three.
TEST_F(CustomRotaViewTest, FiltersNarrowTheListWithoutReading) {
    publish({{slot("cara", 0, "am"), staff[0]}, {slot("cara", 0, "pm"), staff[1]}, {slot("cara", 1, "am"), staff[1]}});
    open();
    EXPECT_EQ(screen->staffFilter()->itemText(0), "All Staff");
    EXPECT_EQ(screen->clientFilter()->itemText(0), "All Clients");
    EXPECT_EQ(screen->shiftFilter()->itemText(0), "All Shifts");
    choose(screen->staffFilter(), "Bo");
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(rows(), (QStringList{dd(0) + " Cara - PM Staff: Bo", dd(1) + " Cara - AM Staff: Bo"}));
    choose(screen->shiftFilter(), "AM");
    EXPECT_EQ(rows(), QStringList{dd(1) + " Cara - AM Staff: Bo"});
    choose(screen->staffFilter(), "Ann");
    choose(screen->shiftFilter(), "PM");
    EXPECT_EQ(screen->currentPage(), screen->emptyState());
    EXPECT_EQ(screen->emptyState()->title(), "No assignments found");
    choose(screen->staffFilter(), "All Staff");
    choose(screen->shiftFilter(), "All Shifts");
    EXPECT_EQ(rows().size(), 3);
}

// The key for this pattern holds three underscores. Its row must still show the pattern's name,
// and it must match that pattern's filter entry.
TEST_F(CustomRotaViewTest, AShiftPatternWhoseIdentifierHoldsAnUnderscoreIsNamedAndFiltered) {
    ShiftPattern longDay;
    longDay.id = "long_day";
    longDay.name = "Long Day";
    longDay.startTime = "08:00";
    longDay.endTime = "20:00";
    await(data.saveShiftPattern(longDay));
    publish({{slot("cara", 0, "long_day"), staff[0]}, {slot("cara", 0, "am"), staff[1]}});
    open();
    choose(screen->shiftFilter(), "Long Day");
    EXPECT_EQ(rows(), QStringList{dd(0) + " Cara - Long Day Staff: Ann"});
}

// The only slot is at +25, outside the default range, so the list starts on the empty state.
TEST_F(CustomRotaViewTest, DateTilesReadTheNewRange) {
    publish({{slot("cara", 25, "am"), staff[0]}});
    open();
    EXPECT_EQ(screen->currentPage(), screen->emptyState());

    // With nothing to return, the picker plays dismissed. The picker must be asked exactly once,
    // opening on the current end with fixed bounds, and the range end must not change.
    nextPick = std::nullopt;
    QTest::mouseClick(screen->endTile(), Qt::LeftButton);
    ASSERT_EQ(pickerCalls.size(), 1u);
    EXPECT_EQ(pickerCalls[0].initial, today.addDays(7));
    EXPECT_EQ(pickerCalls[0].first, QDate(2023, 1, 1));
    EXPECT_EQ(pickerCalls[0].last, QDate(2030, 1, 1));
    EXPECT_EQ(screen->rangeEnd(), today.addDays(7)) << "a dismissed picker changes nothing";

    // Moving the end to +28 brings the +25 slot into range and starts a new read.
    nextPick = today.addDays(28);
    QTest::mouseClick(screen->endTile(), Qt::LeftButton);
    waitLoaded();
    EXPECT_EQ(screen->rangeEnd(), today.addDays(28));
    EXPECT_EQ(rows(), QStringList{dd(25) + " Cara - AM Staff: Ann"});

    // A start of +29 lies after the end of +28; the read still finishes and shows the empty state,
    // not an error.
    nextPick = today.addDays(29);
    QTest::mouseClick(screen->startTile(), Qt::LeftButton);
    waitLoaded();
    EXPECT_EQ(screen->currentPage(), screen->emptyState()) << "a start after the end lists nothing";
}

// With the staff filter on Ann, the printed PDF is parsed into words. Ann must appear and Bo must
// not, and the heading shows the default range as "dd MMM - dd MMM" from today-7 to today+7.
TEST_F(CustomRotaViewTest, PrintCoversEveryDayAndOnlyTheFilteredStaff) {
    publish({{slot("cara", 0, "am"), staff[0]}, {slot("cara", 0, "pm"), staff[1]}});
    open();
    choose(screen->staffFilter(), "Ann");
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !printed.empty(); }));
    QStringList words;
    for (const auto& page : pdftest::PdfFile(printed[0]).pages())
        for (const auto& word : page.words) words << word.text;
    const QString text = words.join(' ');
    EXPECT_TRUE(text.contains("Ann"));
    EXPECT_FALSE(text.contains("Bo"));
    const QLocale en(QLocale::English);
    EXPECT_TRUE(text.contains(en.toString(today.addDays(-7), "dd MMM") + " - " + en.toString(today.addDays(7), "dd MMM")))
        << text.toStdString();
}

// Moving the start to +10, past the default end of +7, reverses the range. Print then sends
// nothing and shows the message bar text instead, and spinFor(50) gives any stray print time to
// arrive before printed is checked.
TEST_F(CustomRotaViewTest, PrintRefusesAReversedRangeAndReportsFailures) {
    open();
    nextPick = today.addDays(10);
    QTest::mouseClick(screen->startTile(), Qt::LeftButton);
    waitLoaded();
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    spinFor(50);
    EXPECT_TRUE(printed.empty());
    ASSERT_TRUE(MessageBar::current(screen.get()));
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "The start date is after the end date.");

    // Setting the start back to today restores a valid range. The replacement printer fails with
    // an AppError, whose text must follow "Print Error: " in the message bar.
    nextPick = today;
    QTest::mouseClick(screen->startTile(), Qt::LeftButton);
    waitLoaded();
    screen->setPrinter([](const QByteArray&) {
        return QtFuture::makeExceptionalFuture(std::make_exception_ptr(AppError("Native print failed: no printer")));
    });
    QTest::mouseClick(screen->printButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] {
        return MessageBar::current(screen.get()) &&
               MessageBar::current(screen.get())->text() == "Print Error: Native print failed: no printer";
    }));
}

// Corrupts today's stored rota day through SQL so its assignments field is a number. The screen
// must show the error page with an empty model, and stdout, captured around open(), must hold the
// logged failure.
TEST_F(CustomRotaViewTest, AFailedReadSaysSoWithRetry) {
    publish({{slot("cara", 0, "am"), staff[0]}});
    runSql(t.databasePath(), QStringLiteral("UPDATE documents SET data = '{\"assignments\": 3}' WHERE collection = "
                                            "'rota_days' AND id = '%1'").arg(today.toString("yyyy-MM-dd")));
    testing::internal::CaptureStdout();
    open();
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(screen->currentPage(), screen->error());
    EXPECT_TRUE(screen->error()->message().startsWith("Could not read the rota: ")) << screen->error()->message().toStdString();
    EXPECT_NE(console.find("Error loading custom view data: "), std::string::npos) << console;
    EXPECT_EQ(screen->model()->rowCount(), 0);

    // Republishing writes today's day afresh over the corrupt one; Retry then reads again and
    // lists it.
    publish({{slot("cara", 0, "am"), staff[0]}});
    QTest::mouseClick(screen->error()->retryButton(), Qt::LeftButton);
    waitLoaded();
    EXPECT_EQ(rows(), QStringList{dd(0) + " Cara - AM Staff: Ann"});
}

}  // namespace

// The range is first set to the whole current month. The day cell then shows only the day, and the
// count label reads "2 rows", or "1 row" for a single match.
TEST_F(CustomRotaViewTest, RowsCarryTheMonthWhenTheRangeSpansMonthsAndAreCounted) {
    publish({{slot("cara", 0, "am"), staff[0]}, {slot("cara", 0, "pm"), staff[1]}});
    open();
    const QDate firstOfMonth(today.year(), today.month(), 1);
    nextPick = firstOfMonth;
    QTest::mouseClick(screen->startTile(), Qt::LeftButton);
    waitLoaded();
    nextPick = firstOfMonth.addMonths(1).addDays(-1);
    QTest::mouseClick(screen->endTile(), Qt::LeftButton);
    waitLoaded();
    ASSERT_EQ(screen->model()->rowCount(), 2);
    EXPECT_EQ(screen->model()->index(0).data(CustomRotaListModel::DayRole).toString(), dd(0)) << "one month: the day";
    EXPECT_TRUE(screen->rowCountLabel()->isVisible());
    EXPECT_EQ(screen->rowCountLabel()->text(), "2 rows");
    choose(screen->staffFilter(), "Ann");
    EXPECT_EQ(screen->rowCountLabel()->text(), "1 row");
    // Bo stays selected, so one row is left for the checks after the range grows.
    choose(screen->staffFilter(), "Bo");

    // Extending the end to the first of next month makes the range span two months, so DayRole
    // adds the short C-locale month name after the day.
    nextPick = firstOfMonth.addMonths(1);
    QTest::mouseClick(screen->endTile(), Qt::LeftButton);
    waitLoaded();
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_EQ(screen->model()->index(0).data(CustomRotaListModel::DayRole).toString(),
              dd(0) + " " + QLocale::c().monthName(today.month(), QLocale::ShortFormat));
    EXPECT_EQ(screen->rowCountLabel()->text(), "1 row");
}
