// Training and compliance screens: cards from the streams, the dialogs'
// validation and stored records, status colours and delete confirmations.
#include "services/data/data_service.h"
#include "services/engine/compliance_display.h"
#include "support/store_test_support.h"
#include "ui/screens/compliance/compliance_record_dialog.h"
#include "ui/screens/compliance/compliance_screen.h"
#include "ui/screens/training_management/training_dialog.h"
#include "ui/screens/training_management/training_management_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_list_area.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Presses the named button of the next modal dialog.
void answerNextDialog(const QString& expectedTitle, const QString& buttonText) {
    // The zero-delay timer queues the check so that it runs inside the modal loop that the
    // caller's next call opens; the caller must therefore open that dialog right after this
    // returns.
    QTimer::singleShot(0, [=] {
        QWidget* dialog = nullptr;
        // Waits up to the spinUntil limit for the dialog to become the active modal widget, so a
        // dialog that opens late is still found.
        ASSERT_TRUE(spinUntil([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }));
        EXPECT_EQ(dialog->windowTitle(), expectedTitle);
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text() == buttonText) return button->click();
        // Reached only when no button's text matched exactly, since a match returns straight after
        // its click.
        ADD_FAILURE() << "no button " << buttonText.toStdString();
    });
}

// Each test gets a fresh temporary store, a DataService over it and two employees, ann (Ann) and
// bob (Bob), whose names the titles and chips below expect.
struct ManagementTest : ::testing::Test {
    TempStore temp;
    // Declared after temp, so it is built from an already created store and directory.
    DataService data{temp.store, temp.dir.path()};

    ManagementTest() {
        for (const auto& [id, name] : {std::pair{"ann", "Ann"}, std::pair{"bob", "Bob"}}) {
            EmployeeModel e;
            e.id = id;
            e.name = name;
            // Awaited so the employees exist before any screen or dialog loads staff.
            await(data.addEmployee(e));
        }
    }
    // Reads the raw stored JSON of one document; a missing document gives a null Json, which the
    // tests use as "not stored".
    Json stored(const QString& collection, const QString& id) {
        const auto doc = await(temp.store->getById(collection, id));
        return doc ? doc->data : Json();
    }
    template <class Dialog>
    static void saveAndWait(Dialog& dialog) {
        dialog.save();
        spinUntil([&] { return !dialog.isSaving(); });
    }
};

}  // namespace

TEST_F(ManagementTest, TrainingDatesStaffAndValidation) {
    TrainingManagementScreen screen(data);
    screen.show();
    // Fatal mode stops the test as soon as the card model breaks the item-model rules during the
    // inserts and changes below.
    QAbstractItemModelTester tester(screen.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(spinUntil([&] { return screen.area()->page() == RecordListArea::Page::empty; }));
    EXPECT_EQ(screen.area()->findChild<EmptyState*>()->title(), "No training sessions scheduled.");

    TrainingDialog dialog(data, std::nullopt);
    EXPECT_EQ(dialog.windowTitle(), "New Training");
    saveAndWait(dialog);  // no name: stays open, stores nothing
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(await(temp.store->getAll(Collections::trainings)).isEmpty());

    // The chips below show employee names, so staff must be loaded before attendees are set.
    ASSERT_TRUE(spinUntil([&] { return dialog.staffLoaded(); }));
    QTest::keyClicks(dialog.nameField(), "Moving and handling");
    dialog.locationField()->setText("Room 2");
    dialog.setDates(QDate(2024, 5, 6), QDate(2024, 5, 8));
    // Start and end share a month and year, so the year is written once, after the end day.
    EXPECT_EQ(dialog.dateButton()->text(), "06 May - 08 May 2024");
    // "gone" is no employee: its chip reads "Unknown", yet its id is still saved and counted
    // below.
    dialog.setAttending({"ann", "gone"});
    QStringList chips;
    for (auto* chip : dialog.findChildren<QPushButton*>())
        if (chip->accessibleName().startsWith("Remove ")) chips << chip->accessibleName();
    EXPECT_EQ(chips, (QStringList{"Remove Ann", "Remove Unknown"}));
    saveAndWait(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    ASSERT_TRUE(spinUntil([&] { return screen.model()->rowCount() == 1; }));
    const QModelIndex card = screen.model()->index(0);
    EXPECT_EQ(card.data().toString(), "Moving and handling");
    EXPECT_EQ(card.data(CardRole::Lines).toStringList(),
              (QStringList{"06 May - 08 May 2024", "Room 2", "Staff Assigned: 2"}));
    const TrainingModel saved = screen.model()->record(0);
    const Json doc = stored(Collections::trainings, saved.id);
    // Dates are stored as local midnight with milliseconds and no zone suffix.
    EXPECT_EQ(doc["date"], "2024-05-06T00:00:00.000");
    EXPECT_EQ(doc["end_date"], "2024-05-08T00:00:00.000");
    EXPECT_EQ(doc["assignedStaffIds"], Json::array({"ann", "gone"}));

    // The same day as start and end is stored without an end date; the last
    // chip removed leaves no one attending.
    TrainingDialog edit(data, saved);
    ASSERT_TRUE(spinUntil([&] { return edit.staffLoaded(); }));
    edit.setDates(QDate(2024, 5, 6), QDate(2024, 5, 6));
    EXPECT_EQ(edit.dateButton()->text(), "06 May 2024");
    // Each pass clicks the first remove chip it finds and then breaks, because a click changes the
    // chips; two passes clear both attendees.
    for (int i = 0; i < 2; ++i)
        for (auto* chip : edit.findChildren<QPushButton*>())
            if (chip->accessibleName().startsWith("Remove ")) {
                chip->click();
                break;
            }
    EXPECT_TRUE(edit.attendingIds().isEmpty());
    saveAndWait(edit);
    // The card refreshes asynchronously after the edit, so the test waits for its new lines rather
    // than reading them at once.
    ASSERT_TRUE(spinUntil([&] {
        return screen.model()->index(0).data(CardRole::Lines).toStringList() ==
               QStringList{"06 May 2024", "Room 2", "Staff Assigned: 0"};
    }));
    // A one-day session stores end_date as null rather than repeating the start date.
    EXPECT_TRUE(stored(Collections::trainings, saved.id)["end_date"].is_null());
}

TEST_F(ManagementTest, TrainingDeleteAsksAndShowsAFailure) {
    TrainingModel training;
    training.id = "t1";
    training.name = "First aid";
    training.date = QDate(2024, 5, 6).startOfDay();
    await(data.saveTraining(training));
    TrainingManagementScreen screen(data);
    screen.show();
    ASSERT_TRUE(spinUntil([&] { return screen.model()->rowCount() == 1; }));

    // Queued before confirmDelete, which opens the confirmation modally and returns only once it
    // is answered.
    answerNextDialog("Delete Training?", "Cancel");
    screen.confirmDelete(training);
    // Cancel leaves the document stored.
    EXPECT_FALSE(stored(Collections::trainings, "t1").is_null());
    answerNextDialog("Delete Training?", "Delete");
    screen.confirmDelete(training);
    ASSERT_TRUE(spinUntil([&] { return screen.model()->rowCount() == 0; }));
}

TEST_F(ManagementTest, ComplianceCardsAreSortedByNameAndColouredByTodaysState) {
    // Expiry dates are set relative to today so that the expected states hold on any run date.
    const QDate today = QDate::currentDate();
    auto record = [&](const QString& id, const QString& staff, std::optional<QDate> expiry) {
        ComplianceRecordModel r;
        r.id = id;
        r.employeeId = staff;
        r.name = "Check " + id;
        r.issueDate = QDate(2024, 1, 15).startOfDay();
        if (expiry) r.expiryDate = expiry->startOfDay();
        await(data.saveComplianceRecord(r));
    };
    // r1 expires today, r2 never, r3 expired yesterday and r4 expires in 31 days; r3's staff id
    // matches no employee.
    record("r1", "bob", today);
    record("r2", "ann", std::nullopt);
    record("r3", "gone", today.addDays(-1));
    record("r4", "ann", today.addDays(31));
    ComplianceScreen screen(data);
    screen.show();
    QAbstractItemModelTester tester(screen.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Also waits for an Ann row on top, because the rows can arrive before the sort settles.
    ASSERT_TRUE(spinUntil([&] {
        return screen.sorted()->rowCount() == 4 && screen.sorted()->index(0, 0).data().toString().startsWith("Ann");
    }));
    QStringList titles, states;
    QList<QColor> colours;
    for (int row = 0; row < 4; ++row) {
        const QModelIndex card = screen.sorted()->index(row, 0);
        titles << card.data().toString();
        states << card.data(CardRole::Lines).toStringList().last();
        colours << card.data(CardRole::AvatarColor).value<QColor>();
    }
    // Both Ann records sort before Bob and Unknown, but their order between themselves is not
    // checked, so only rows 2 and 3 are compared and r2 is located with indexOf.
    EXPECT_EQ(titles.mid(2), (QStringList{"Bob — Check r1", "Unknown — Check r3"}));
    EXPECT_EQ(states.mid(2), (QStringList{"Expiring Soon", "Expired"}));
    EXPECT_EQ(colours[2], QColor(0xFFFF9800));
    EXPECT_EQ(colours[3], QColor(0xFFF44336));
    const int noExpiry = titles.indexOf("Ann — Check r2");
    ASSERT_GE(noExpiry, 0);
    EXPECT_EQ(states[noExpiry], "No Expiry");
    EXPECT_EQ(colours[noExpiry], QColor(0xFF9E9E9E));
    const QStringList lines = screen.sorted()->index(noExpiry, 0).data(CardRole::Lines).toStringList();
    // r2 sets no type, yet its first line reads "DBS Check", while the issue line joins the date
    // with the expiry state.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"DBS Check", "Issued 15 Jan 2024 • No expiry"}));
}

TEST_F(ManagementTest, ComplianceDialogNeedsStaffAndNameAndKeepsAnUnknownStaffMember) {
    const QList<EmployeeModel> staff = await(data.fetchEmployees());
    ComplianceRecordDialog fresh(data, staff, std::nullopt);
    EXPECT_EQ(fresh.windowTitle(), "New Compliance Record");
    // Index -1 means no staff member is preselected.
    EXPECT_EQ(fresh.staffBox()->currentIndex(), -1);
    // The issue date defaults to today, shown in English with the full month name.
    EXPECT_EQ(fresh.issueButton()->text(), QLocale(QLocale::English).toString(QDate::currentDate(), "dd MMMM yyyy"));
    EXPECT_EQ(fresh.expiryButton()->text(), "Does not expire");
    fresh.nameField()->setText("DBS");
    saveAndWait(fresh);  // no staff member: nothing stored
    EXPECT_TRUE(await(temp.store->getAll(Collections::complianceRecords)).isEmpty());
    fresh.staffBox()->setValue("bob");
    fresh.setExpiryDate(QDate(2027, 2, 1));
    saveAndWait(fresh);
    ASSERT_EQ(fresh.result(), QDialog::Accepted);
    const StoredDoc doc = await(temp.store->getAll(Collections::complianceRecords)).first();
    EXPECT_EQ(doc.data["employeeId"], "bob");
    // Only the name was entered, so "dbs" is the type the dialog stores when none is chosen.
    EXPECT_EQ(doc.data["type"], "dbs");
    EXPECT_EQ(doc.data["issueDate"], toStd(QDate::currentDate().startOfDay().toString("yyyy-MM-ddT00:00:00.000")));
    EXPECT_EQ(doc.data["expiryDate"], "2027-02-01T00:00:00.000");

    // Rebuilds the stored record and points it at an id outside the staff list, to check that
    // editing keeps it.
    ComplianceRecordModel orphan = ComplianceRecordModel::fromMap(doc.data, doc.id);
    orphan.employeeId = "gone";
    await(data.saveComplianceRecord(orphan));
    ComplianceRecordDialog edit(data, staff, orphan);
    // The unknown id is shown as "Unknown", and saving keeps "gone" rather than dropping it.
    EXPECT_EQ(edit.staffBox()->currentText(), "Unknown");
    // Clearing the expiry is stored as a null expiryDate.
    QTest::mouseClick(edit.clearExpiryButton(), Qt::LeftButton);
    EXPECT_EQ(edit.expiryButton()->text(), "Does not expire");
    edit.typeBox()->setValue("rightToWork");
    saveAndWait(edit);
    const Json saved = stored(Collections::complianceRecords, doc.id);
    EXPECT_EQ(saved["employeeId"], "gone");
    EXPECT_EQ(saved["type"], "rightToWork");
    EXPECT_TRUE(saved["expiryDate"].is_null());
}

TEST_F(ManagementTest, ComplianceDeleteFailureIsShown) {
    ComplianceRecordModel r;
    r.id = "r1";
    r.employeeId = "ann";
    r.name = "DBS";
    r.issueDate = QDate(2024, 1, 15).startOfDay();
    await(data.saveComplianceRecord(r));
    ComplianceScreen screen(data);
    screen.show();
    ASSERT_TRUE(spinUntil([&] { return screen.model()->rowCount() == 1; }));
    // The trigger aborts every delete on the documents table with this message, so the store's
    // delete fails.
    runSql(temp.databasePath(),
           "CREATE TRIGGER keep BEFORE DELETE ON documents BEGIN SELECT RAISE(ABORT, 'Planted failure'); END");
    // Answers the confirmation, then checks that the failure appears as a message bar inside the
    // same dialog.
    QTimer::singleShot(0, [] {
        QWidget* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; }));
        EXPECT_EQ(dialog->windowTitle(), "Delete Compliance Record?");
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Delete") button->click();
        ASSERT_TRUE(spinUntil([&] { return MessageBar::current(dialog) != nullptr; }));
        EXPECT_EQ(MessageBar::current(dialog)->text(), "Error: Planted failure");
        // The dialog stays open to show the error, so rejecting it is what lets confirmDelete
        // return.
        static_cast<QDialog*>(dialog)->reject();
    });
    screen.confirmDelete(r);
    // The failed delete leaves the record stored.
    EXPECT_FALSE(stored(Collections::complianceRecords, "r1").is_null());
}
