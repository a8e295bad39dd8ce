/*
 * Drives the important-dates screens against a temporary store holding two clients, Rose with two
 * dates and Sam with none. Modal dialogs are answered through answerNextDialog or
 * answerNextDialogWith, queued before the call that opens them, since that call runs the dialog
 * before returning. Tests cover choosing a client by id once the list loads, confirmed deletions,
 * editing and adding dates through ImportantDateDialog, and the standalone
 * ImportantDatesManagerScreen with its AddImportantDateDialog. Failed writes are planted with
 * failInsertOf and must leave the shown and stored dates unchanged.
 */
#include "services/data/data_service.h"
#include "support/dialog_answer.h"
#include "support/store_test_support.h"
#include "ui/screens/important_dates/add_important_date_dialog.h"
#include "ui/screens/important_dates/important_date_dialog.h"
#include "ui/screens/important_dates/important_date_list_model.h"
#include "ui/screens/important_dates/important_dates_list_screen.h"
#include "ui/screens/important_dates/important_dates_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/staff_list_widget.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds a date starting at midnight on `day`, with an end date only when one is given. The
// requirement is set to the description text as well, so tests overwrite it where it matters.
ImportantDateModel dated(const QDate& day, const QString& description, std::optional<QDate> end = std::nullopt) {
    ImportantDateModel d;
    d.date = day.startOfDay();
    if (end) d.endDate = end->startOfDay();
    d.description = description;
    d.requirement = description;
    return d;
}

class ImportantDatesTest : public ::testing::Test {
protected:
    // Rose gets a team leader, one assigned staff id and two dates; the second is a Birthday
    // spanning 2 to 4 March 2030 whose requirement is not one of those offered. `rose` keeps the
    // model as added, with the id the store returned, for later comparison.
    void SetUp() override {
        ServiceUserModel client;
        client.name = QStringLiteral("Rose");
        client.team_leader_id = QStringLiteral("lead");
        client.assignedStaffIds = {QStringLiteral("s1")};
        // Dates written by older versions all carry the identifier "".
        client.importantDates = {dated(QDate(2030, 3, 1), QStringLiteral("first")),
                                 dated(QDate(2030, 3, 2), QStringLiteral("second"), QDate(2030, 3, 4))};
        client.importantDates[1].type = QStringLiteral("Birthday");
        client.importantDates[1].requirement = QStringLiteral("Wheelchair access");
        rose = client;
        rose.id = await(data.addServiceUser(client));
        ServiceUserModel other;
        other.name = QStringLiteral("Sam");
        samId = await(data.addServiceUser(other));
    }

    // Finds Rose as currently stored by searching all clients for her id; returns an empty model
    // if she is not found.
    ServiceUserModel stored() {
        for (const ServiceUserModel& c : await(data.fetchServiceUsers()))
            if (c.id == rose.id) return c;
        return {};
    }

    // Opens the screen with the client `id` preselected and waits until both clients are listed.
    // The short spin after that gives any follow-up work time to finish.
    std::unique_ptr<ImportantDatesScreen> openScreen(std::optional<QString> id) {
        auto screen = std::make_unique<ImportantDatesScreen>(data, id);
        screen->resize(1000, 700);
        screen->show();
        EXPECT_TRUE(spinUntil([&] { return screen->clientList()->model()->rowCount() == 2; }));
        spinFor(50);
        return screen;
    }

    // Opens the manager's dialog for the date at `position` (none: a new one) and lets `work` fill and save it.
    void withDialog(ImportantDatesManager* manager, std::optional<int> position,
                    const std::function<void(ImportantDateDialog*)>& work) {
        // The answer runs inside the dialog. After `work`, it waits up to 3000 ms for the dialog
        // to close on its own after a save and rejects it otherwise, so a save that never closes
        // cannot hang the test.
        answerNextDialog([work](QDialog* d) {
            auto* dialog = qobject_cast<ImportantDateDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            work(dialog);
            if (!spinUntil([&] { return !dialog->isVisible(); }, 3000)) dialog->done(QDialog::Rejected);
        });
        // The store is read straight after withDialog returns, with no further wait.
        manager->openDialog(position);
    }

    TempStore temp;
    DataService data{temp.store};
    ServiceUserModel rose;
    QString samId;
};

}  // namespace

TEST_F(ImportantDatesTest, TheDashboardsClientIsChosenOnceTheListArrives) {
    auto screen = openScreen(rose.id);
    ASSERT_TRUE(spinUntil([&] { return screen->chosen().has_value(); }));
    EXPECT_EQ(screen->chosen()->id, rose.id);
    // Rose's row is 0 or 1 depending on how her id compares with Sam's.
    const QModelIndex row = screen->clientList()->model()->index(rose.id < samId ? 0 : 1, 0);
    EXPECT_EQ(row.data(CardRole::Lines).toStringList(), QStringList{"Leicester • 2 important dates"});
    EXPECT_TRUE(row.data(CardRole::Highlighted).toBool());
    QAbstractItemModelTester tester(screen->manager()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row 1 of the manager's model is the Birthday, labelled by its type and start date.
    EXPECT_EQ(screen->manager()->model()->index(1, 0).data().toString(), QStringLiteral("Birthday - 02 Mar 2030"));

    // An id that matches no client leaves nothing chosen.
    auto unknown = openScreen(QStringLiteral("no-such-client"));
    spinFor(50);
    EXPECT_FALSE(unknown->chosen().has_value());
}

TEST_F(ImportantDatesTest, DeletingRemovesTheChosenCardOnly) {
    auto screen = openScreen(rose.id);
    ASSERT_TRUE(spinUntil([&] { return screen->chosen().has_value(); }));
    // Deleting asks first; Cancel keeps the date.
    answerNextDialogWith(QStringLiteral("Cancel"));
    // Cancel returns before any save: isSaving is false right away and both dates stay stored.
    screen->manager()->deleteAt(1);
    EXPECT_FALSE(screen->manager()->isSaving());
    EXPECT_EQ(stored().importantDates.size(), 2);
    answerNextDialogWith(QStringLiteral("Delete"));
    // After Delete, saving starts at once and the manager stays disabled until it ends. Only the
    // second date goes, and the team leader survives the rewrite of the client.
    screen->manager()->deleteAt(1);
    EXPECT_TRUE(screen->manager()->isSaving());
    EXPECT_FALSE(screen->manager()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !screen->manager()->isSaving(); }));
    const ServiceUserModel after = stored();
    ASSERT_EQ(after.importantDates.size(), 1);
    EXPECT_EQ(after.importantDates[0].description, QStringLiteral("first"));
    EXPECT_EQ(after.team_leader_id, std::optional<QString>(QStringLiteral("lead")));
    EXPECT_EQ(screen->chosen()->importantDates.size(), 1);
}

TEST_F(ImportantDatesTest, EditingKeepsSpansAndOfferedRequirementsAndTheClient) {
    auto screen = openScreen(rose.id);
    ASSERT_TRUE(spinUntil([&] { return screen->chosen().has_value(); }));
    // A requirement is kept only when it is one of the four offered; free text is cleared.
    const std::pair<QString, QString> requirements[] = {{"Wheelchair access", ""},
                                                        {"Senior Carer Only", "Senior Carer Only"},
                                                        {"nurse only", ""},
                                                        {"Carer Only", "Carer Only"}};
    // Each round stores a requirement on the second date, waits for the screen to show it, then
    // edits the date. The box shows the kept requirement, or "No specific role" when the
    // requirement is cleared, and "nurse only" is cleared even though it differs from "Nurse Only"
    // only in case. Saving changes only the description and keeps the end date and the first date.
    for (const auto& [before, after] : requirements) {
        ServiceUserModel client = stored();
        client.importantDates[1].requirement = before;
        await(data.updateServiceUser(rose.id, client));
        ASSERT_TRUE(spinUntil([&, &before = before] { return screen->chosen()->importantDates[1].requirement == before; }));
        withDialog(screen->manager(), 1, [&after = after](ImportantDateDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Date"));
            EXPECT_EQ(dialog->requirementBox()->currentText(), after.isEmpty() ? QStringLiteral("No specific role") : after);
            EXPECT_EQ(dialog->typeBox()->currentText(), QStringLiteral("Birthday"));
            dialog->descriptionField()->setText(QStringLiteral("party"));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        const ImportantDateModel edited = stored().importantDates[1];
        EXPECT_EQ(edited.description, QStringLiteral("party"));
        EXPECT_EQ(edited.requirement, after) << before.toStdString();
        EXPECT_EQ(edited.endDate->date(), QDate(2030, 3, 4));
        EXPECT_EQ(stored().importantDates[0].description, QStringLiteral("first"));
    }

    // Moving the start past the end leaves the end where it was.
    withDialog(screen->manager(), 1, [](ImportantDateDialog* dialog) {
        // 10 March is after the end on 4 March, and the stored end stays on the 4th.
        dialog->setDate(QDate(2030, 3, 10));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    const ImportantDateModel moved = stored().importantDates[1];
    EXPECT_EQ(moved.date.date(), QDate(2030, 3, 10));
    EXPECT_EQ(moved.endDate->date(), QDate(2030, 3, 4));
}

TEST_F(ImportantDatesTest, ANewDateGetsAnIdentifierAndItsStaff) {
    EmployeeModel ann;
    ann.name = QStringLiteral("Ann");
    const QString annId = await(data.addEmployee(ann));
    auto screen = openScreen(rose.id);
    ASSERT_TRUE(spinUntil([&] { return screen->chosen().has_value(); }));
    withDialog(screen->manager(), std::nullopt, [&](ImportantDateDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Important Date"));
        EXPECT_EQ(dialog->typeBox()->currentText(), QStringLiteral("Appointment"));
        // Ann is the only employee, so the staff list settles at one row.
        ASSERT_TRUE(spinUntil([&] { return dialog->staffList()->model()->rowCount() == 1; }));
        dialog->staffList()->model()->toggleSelection(annId);
        // Index 1 of the requirement box stores "Nurse Only". The new date is appended third, with
        // a 36-character id, Ann as its staff and no end date.
        dialog->requirementBox()->setCurrentIndex(1);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    const ImportantDateModel added = stored().importantDates.value(2);
    EXPECT_EQ(added.id.size(), 36);
    EXPECT_EQ(added.assignedStaffIds, QStringList{annId});
    EXPECT_EQ(added.requirement, QStringLiteral("Nurse Only"));
    EXPECT_FALSE(added.endDate.has_value());
}

TEST_F(ImportantDatesTest, AFailedSaveSaysSoAndKeepsTheShownDates) {
    auto screen = openScreen(rose.id);
    ASSERT_TRUE(spinUntil([&] { return screen->chosen().has_value(); }));
    // With the client's write failing, the dialog stays open and shows its own error bar, which is
    // read before the answer rejects it; the screen still shows both dates.
    failInsertOf(temp.databasePath(), Collections::serviceUsers, rose.id);
    QString error;
    answerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<ImportantDateDialog*>(d);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        spinUntil([&] { return dialog->saveButton()->isEnabled(); });
        error = MessageBar::current(dialog) ? MessageBar::current(dialog)->text() : QString();
        dialog->reject();
    });
    screen->manager()->openDialog(std::nullopt);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: "))) << error.toStdString();
    EXPECT_EQ(screen->chosen()->importantDates.size(), 2);

    answerNextDialogWith(QStringLiteral("Delete"));
    // A failed delete is reported on the screen's bar with the planted text, and the model keeps
    // both rows.
    screen->manager()->deleteAt(0);
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(screen.get()) != nullptr; }));
    EXPECT_TRUE(MessageBar::current(screen.get())->text().contains(kPlantedFailure));
    EXPECT_EQ(screen->manager()->model()->rowCount(), 2);
}

TEST_F(ImportantDatesTest, ThePageAddsDeletesAndSavesTheWholeClient) {
    // The page is given Rose as loaded and pushed onto a PageStack. Row 0 reads "No staff manually
    // assigned", and the Birthday's avatar shows its start day above its start and end months.
    auto* page = new ImportantDatesManagerScreen(data, rose);
    PageStack stack(new QWidget);
    stack.push(page);
    stack.resize(800, 600);
    stack.show();
    EXPECT_EQ(page->model()->index(0, 0).data(CardRole::Lines).toStringList(),
              QStringList{"No staff manually assigned"});
    EXPECT_EQ(page->model()->index(1, 0).data(CardRole::AvatarText).toString(), QStringLiteral("02\nMar-Mar"));

    const QDate day = QDate::currentDate().addDays(3);
    // The first save, with nothing filled in, puts "Please select a date" and "Required" on the
    // two fields. A one-day range three days ahead and a requirement text are then entered and
    // saved.
    answerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<AddImportantDateDialog*>(d);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->rangeField()->message(), QStringLiteral("Please select a date"));
        EXPECT_EQ(dialog->requirementFormField()->message(), QStringLiteral("Required"));
        dialog->setRange({day, day});
        dialog->requirementField()->setPlainText(QStringLiteral("Review - Nurse Only"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    page->openAddDialog();
    ASSERT_TRUE(spinUntil([&] { return !page->isSaving(); }));
    // The added date is of type "Manual" with an id starting 'k'. The typed text becomes both its
    // description and its requirement, and the client's team leader and staff ids are kept.
    EXPECT_EQ(MessageBar::current(page)->text(), QStringLiteral("Important date added"));
    ServiceUserModel after = stored();
    ASSERT_EQ(after.importantDates.size(), 3);
    const ImportantDateModel added = after.importantDates[2];
    EXPECT_TRUE(added.id.startsWith(QLatin1Char('k')));
    EXPECT_EQ(added.type, QStringLiteral("Manual"));
    EXPECT_EQ(added.description, QStringLiteral("Review - Nurse Only"));
    EXPECT_EQ(added.requirement, QStringLiteral("Review - Nurse Only"));
    EXPECT_FALSE(added.endDate.has_value());
    EXPECT_EQ(after.team_leader_id, std::optional<QString>(QStringLiteral("lead")));
    EXPECT_EQ(after.assignedStaffIds, QStringList{"s1"});

    // Deleting it again leaves the client as it was.
    answerNextDialogWith(QStringLiteral("Delete"));
    page->deleteAt(2);
    ASSERT_TRUE(spinUntil([&] { return !page->isSaving(); }));
    // The serialized maps match, so adding and then deleting left no trace on the record.
    EXPECT_EQ(stored().toMap().dump(), rose.toMap().dump());

    // With writes failing, deleting the first date reports "Error deleting: " with the planted
    // text, and the page keeps both dates in their order.
    failInsertOf(temp.databasePath(), Collections::serviceUsers, rose.id);
    answerNextDialogWith(QStringLiteral("Delete"));
    page->deleteAt(0);
    ASSERT_TRUE(spinUntil([&] { return !page->isSaving(); }));
    EXPECT_TRUE(MessageBar::current(page)->text().startsWith(QStringLiteral("Error deleting: ")));
    EXPECT_TRUE(MessageBar::current(page)->text().contains(kPlantedFailure));
    EXPECT_EQ(page->dates().size(), 2);
    EXPECT_EQ(page->dates()[0].description, QStringLiteral("first"));

    // Once writes succeed again, Save pops the page off the stack.
    stopFailingInserts(temp.databasePath(), Collections::serviceUsers, rose.id);
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return stack.depth() == 0; }));
}
