/*
 * Tests the clients screen (its card list, search and filters, empty states and the service-user
 * dialog) and the client assignments tab. Each test gets a fresh temporary store wrapped by a
 * DataService and seeds records through the service. It then opens the screen inside a PageStack
 * and waits for the list to leave its loading page before acting. Work inside a dialog is
 * registered with answerNextDialog before the call that opens it. What a save wrote is read back
 * as raw JSON from the store. Asynchronous results are either awaited or polled with spinUntil.
 */
#include "services/data/data_service.h"
#include "support/dialog_answer.h"
#include "support/store_test_support.h"
#include "ui/layout/screen_factory.h"
#include "ui/screens/clients/client_assignments_tab.h"
#include "ui/screens/clients/client_list_model.h"
#include "ui/screens/clients/clients_screen.h"
#include "ui/screens/clients/service_user_dialog.h"
#include "ui/screens/important_dates/important_dates_list_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/filter_chips.h"
#include "ui/widgets/filter_sheet.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/location_choice.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_page.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ClientsScreenTest : public ::testing::Test {
protected:
    // Returns the stack so the caller controls how long the screen lives; the raw pointer in
    // screen is only for the test body. The wait uses EXPECT rather than ASSERT because a fatal
    // gtest assertion cannot be used in a function that returns a value.
    std::unique_ptr<PageStack> open() {
        auto* screen = new ClientsScreen(data);
        auto stack = std::make_unique<PageStack>(screen);
        stack->resize(900, 700);
        stack->show();
        this->screen = screen;
        EXPECT_TRUE(spinUntil([&] { return screen->page()->area()->page() != RecordListArea::Page::loading; }));
        return stack;
    }

    // The optional callback fills any other fields before the save, and fields it leaves alone
    // keep the ServiceUserModel defaults. The returned id is the one the service assigned.
    QString add(const QString& name, const std::function<void(ServiceUserModel&)>& edit = {}) {
        ServiceUserModel c;
        c.name = name;
        if (edit) edit(c);
        return await(data.addServiceUser(c));
    }

    // Reads the document straight from the store rather than through DataService, so tests compare
    // every key that was actually written, including nulls and empty arrays.
    Json storedMap(const QString& id) { return await(temp.store->getById(Collections::serviceUsers, id))->data; }

    // The handler first waits for the dialog's progress bar to hide, so that its choices have
    // loaded, and then runs the test's work. It then gives the dialog up to 3000 ms to close by
    // itself, as it does after a successful save. If the dialog is still open after that, it is
    // rejected so the test cannot hang. work is copied into the handler, so the handler does not
    // rely on the caller's reference.
    void withDialog(const std::optional<ServiceUserModel>& existing, const std::function<void(ServiceUserDialog*)>& work) {
        answerNextDialog([work](QDialog* d) {
            auto* dialog = qobject_cast<ServiceUserDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            spinUntil([&] { return !dialog->findChild<QProgressBar*>()->isVisible(); });
            work(dialog);
            if (!spinUntil([&] { return !dialog->isVisible(); }, 3000)) dialog->done(QDialog::Rejected);
        });
        screen->openDialog(existing);
    }

    TempStore temp;
    // Declared after temp, so that temp.store already exists when the service is built from it.
    DataService data{temp.store};
    // Null until open() runs.
    ClientsScreen* screen = nullptr;
};

}  // namespace

TEST_F(ClientsScreenTest, EmptyStateAndPreSearchFromTheDashboard) {
    {
        auto stack = open();
        EXPECT_EQ(screen->page()->area()->page(), RecordListArea::Page::empty);
        EXPECT_EQ(screen->page()->emptyState()->title(), QStringLiteral("No service users found"));
    }
    add(QStringLiteral("Rose Hill"), [](ServiceUserModel& c) { c.initials = QStringLiteral("RH"); });
    add(QStringLiteral("Tom Ash"), [](ServiceUserModel& c) { c.location = QStringLiteral("Northampton"); });
    // The dashboard's search text reaches the screen through the context, so only Tom passes the
    // proxy's filter.
    ScreenContext context{.data = data};
    context.clientSearchQuery = QStringLiteral("Tom");
    std::unique_ptr<QWidget> built(buildScreen(AppScreen::clients, context));
    auto* clients = built->findChild<ClientsScreen*>();
    ASSERT_TRUE(spinUntil([&] { return clients->model()->rowCount() == 2; }));
    // Fatal mode stops the test at the first inconsistency the model reports during the rest of
    // the test.
    QAbstractItemModelTester tester(clients->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(clients->proxy()->rowCount(), 1);
    const QModelIndex tom = clients->proxy()->index(0, 0);
    // Tom has no initials, so the avatar falls back to the first letter of his name. Rose's stored
    // initials "RH" are shown as they are.
    EXPECT_EQ(tom.data(CardRole::AvatarText).toString(), QStringLiteral("T"));
    EXPECT_EQ(tom.data(CardRole::Lines).toStringList(),
              (QStringList{"No address provided", "General • Northampton • Staff: AM(0) PM(0)", "Group Members: 0"}));

    // With the search cleared, only the location filter applies. Rose was added without a
    // location, and she is the one row left for Leicester, while Tom in Northampton drops out.
    clients->page()->searchField()->clear();
    clients->setLocationFilter(QStringLiteral("Leicester"));
    ASSERT_EQ(clients->proxy()->rowCount(), 1);
    EXPECT_EQ(clients->proxy()->index(0, 0).data(CardRole::AvatarText).toString(), QStringLiteral("RH"));
    // Neither client is in the Weekend group, so combining that filter with Leicester leaves no
    // rows.
    clients->setGroupFilter(QStringLiteral("Weekend"));
    EXPECT_EQ(clients->proxy()->rowCount(), 0);
}

TEST_F(ClientsScreenTest, ANewClientIsStoredWithItsDefaults) {
    await(data.addLocation(QStringLiteral("Leicester")));
    auto stack = open();
    // std::nullopt opens the dialog for a new record. With only Leicester defined, it is
    // preselected, and the AM count starts at 1.
    withDialog(std::nullopt, [](ServiceUserDialog* dialog) {
        EXPECT_EQ(dialog->amField()->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog->locationChoice()->box()->currentText(), QStringLiteral("Leicester"));
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Una Vale"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(spinUntil([&] { return screen->model()->rowCount() == 1; }));
    const QString id = screen->model()->record(0).id;
    // The expected text is parsed and dumped the same way as the stored value, so the layout of
    // the literal does not matter. %1 is filled with the id the service assigned.
    EXPECT_EQ(storedMap(id).dump(),
              Json::parse(QStringLiteral(R"({"id":"%1","name":"Una Vale","initials":"","address":"",
        "staff_required_am":1,"staff_required_pm":1,"location":"Leicester","group":"General","important_dates":[],
        "team_leader_id":null,"assigned_staff_ids":[]})")
                              .arg(id)
                              .toStdString())
                  .dump());
    EXPECT_EQ(MessageBar::current(screen)->text(), QStringLiteral("Una Vale added successfully"));
}

TEST_F(ClientsScreenTest, StaffNumbersMustBeWholeNumbersFromZeroToTwenty) {
    auto stack = open();
    // Only the bounds 0 and 20 are accepted. Negative numbers, fractions, 21, words and empty text
    // must each raise the field's message.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"0", true}, {"20", true}, {"-1", false}, {"1.5", false}, {"21", false}, {"two", false}, {"", false}};
    withDialog(std::nullopt, [&](ServiceUserDialog* dialog) {
        dialog->nameField()->setText(QStringLiteral("Vic"));
        for (const auto& c : cases) {
            dialog->amField()->setText(QString::fromUtf8(c.text));
            // PM is always invalid, so every click in the loop is refused and the dialog stays
            // open for the next case.
            dialog->pmField()->setText(QStringLiteral("x"));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            EXPECT_EQ(dialog->field(QStringLiteral("Staff Required (AM)"))->message(),
                      c.valid ? QString() : QStringLiteral("Enter a whole number from 0 to 20"))
                << c.text;
            EXPECT_EQ(dialog->field(QStringLiteral("Staff Required (PM)"))->message(), QStringLiteral("Enter a whole number from 0 to 20"));
        }
        // Both values are valid here, so the save goes through, the dialog closes and one row
        // appears.
        dialog->amField()->setText(QStringLiteral("0"));
        dialog->pmField()->setText(QStringLiteral("2"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(spinUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_EQ(screen->model()->record(0).staff_required_am, 0);
    EXPECT_EQ(screen->model()->record(0).staff_required_pm, 2);
}

TEST_F(ClientsScreenTest, EditingKeepsDatesLeaderTeamAndGroupButAskForADefinedLocation) {
    await(data.addLocation(QStringLiteral("Leicester")));
    ImportantDateModel review;
    review.date = QDate(2030, 1, 5).startOfDay();
    review.requirement = QStringLiteral("Nurse Only");
    // Derby is not among the defined locations, which hold only Leicester. The group, important
    // dates, leader and assigned staff are set so the test can check that an edit keeps them.
    const QString id = add(QStringLiteral("Wyn"), [&](ServiceUserModel& c) {
        c.group = QStringLiteral("Weekend Plus");
        c.location = QStringLiteral("Derby");
        c.importantDates = {review};
        c.team_leader_id = QStringLiteral("lead");
        c.assignedStaffIds = {QStringLiteral("s1"), QStringLiteral("s2")};
    });
    // Snapshot taken before the edit, to compare against after the address and location are put
    // back.
    const Json before = storedMap(id);
    auto stack = open();
    withDialog(screen->model()->record(0), [](ServiceUserDialog* dialog) {
        EXPECT_EQ(dialog->groupBox()->currentText(), QStringLiteral("Weekend Plus"));
        // Derby is not a defined location: nothing is chosen and the save is refused until one is.
        ASSERT_TRUE(spinUntil([&] { return dialog->locationChoice()->isOffered(); }));
        EXPECT_EQ(dialog->locationChoice()->box()->currentIndex(), -1);
        dialog->addressField()->setPlainText(QStringLiteral("1 High St"));
        // The first save is refused and the dialog stays open: no location is chosen, so the
        // Location field reports Required.
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->field(QStringLiteral("Location"))->message(), QStringLiteral("Required"));
        dialog->locationChoice()->box()->setCurrentIndex(dialog->locationChoice()->box()->findText(QStringLiteral("Leicester")));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(spinUntil([&] { return storedMap(id)["address"] == "1 High St"; }));
    Json after = storedMap(id);
    EXPECT_EQ(after["location"], "Leicester");
    // After undoing the two intended changes, the stored document must equal the snapshot. This
    // shows that the dates, leader, team and group were written back untouched.
    after["address"] = "";
    after["location"] = "Derby";
    EXPECT_EQ(after.dump(), before.dump());
}

TEST_F(ClientsScreenTest, TheImportantDatesButtonOpensTheClientsPage) {
    add(QStringLiteral("Xan"));
    auto stack = open();
    CardListView* view = screen->page()->view();
    const QModelIndex first = screen->proxy()->index(0, 0);
    // The card's visual rect, inset by 8 px at the sides and 4 px at the top and bottom, is what
    // actionRects measures from. Its first rect is the important-dates button.
    const QRect button = view->actionRects(view->visualRect(first).adjusted(8, 4, -8, -4)).first();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    // The click pushes exactly one page, and that page is the important dates manager.
    ASSERT_EQ(stack->depth(), 1);
    EXPECT_NE(qobject_cast<ImportantDatesManagerScreen*>(stack->top()), nullptr);
}

namespace {

// Only a store and a service are needed here, because the tab is built directly in each test.
class ClientAssignmentsTest : public ::testing::Test {
protected:
    TempStore temp;
    DataService data{temp.store};
};

}  // namespace

TEST_F(ClientAssignmentsTest, ChoosingALeaderWritesOnlyTheLeader) {
    {
        // Built before any record exists, and destroyed at the end of the block once its empty
        // state has been checked.
        ClientAssignmentsTab empty(data);
        ASSERT_TRUE(spinUntil([&] { return empty.area()->page() != RecordListArea::Page::loading; }));
        EXPECT_EQ(empty.area()->findChild<EmptyState*>()->title(), QStringLiteral("No Service Users found."));
    }
    EmployeeModel ann;
    ann.name = QStringLiteral("Ann");
    const QString annId = await(data.addEmployee(ann));
    ServiceUserModel rose;
    rose.name = QStringLiteral("Rose");
    // "gone" matches no employee, so the leader column must fall back to None.
    rose.team_leader_id = QStringLiteral("gone");
    rose.assignedStaffIds = {QStringLiteral("s1")};
    const QString roseId = await(data.addServiceUser(rose));

    ClientAssignmentsTab tab(data);
    tab.resize(800, 400);
    tab.show();
    QAbstractItemModelTester tester(tab.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(spinUntil([&] { return tab.model()->rowCount() == 1; }));
    const QModelIndex row = tab.model()->index(0, 0);
    EXPECT_EQ(row.data(ClientAssignmentsModel::LeaderNameRole).toString(), QStringLiteral("None"));

    const QModelIndex shown = tab.view()->model()->index(0, 0);
    tab.view()->setCurrentIndex(shown);
    tab.view()->edit(shown);
    auto* editor = tab.view()->findChild<ChoiceBox*>();
    ASSERT_NE(editor, nullptr);
    // With one employee stored, the editor offers two entries, and index 1 picks Ann.
    EXPECT_EQ(editor->count(), 2);
    editor->setCurrentIndex(1);
    // The test emits activated itself after setting the index, standing in for the user's pick.
    emit editor->activated(1);
    ASSERT_TRUE(spinUntil([&] { return row.data(ClientAssignmentsModel::LeaderNameRole).toString() == "Ann"; }));
    const auto stored = [&] { return await(temp.store->getById(Collections::serviceUsers, roseId))->data; };
    EXPECT_EQ(stored()["team_leader_id"], annId.toStdString());
    // Choosing a leader rewrites only team_leader_id, and the assigned staff list keeps its single
    // id.
    EXPECT_EQ(stored()["assigned_staff_ids"], Json::array({"s1"}));

    // An empty string clears the leader, which is stored as null.
    tab.model()->setData(row, QString(), Qt::EditRole);
    ASSERT_TRUE(spinUntil([&] { return stored()["team_leader_id"].is_null(); }));
    // The row follows the stream; choosing Ann again is only a change once it shows None.
    ASSERT_TRUE(spinUntil([&] { return row.data(ClientAssignmentsModel::LeaderNameRole).toString() == "None"; }));

    // From here on, writes of Rose's record fail in the database. The error bar must appear, and
    // the row must keep showing the stored None rather than the attempted Ann.
    failInsertOf(temp.databasePath(), Collections::serviceUsers, roseId);
    tab.model()->setData(row, annId, Qt::EditRole);
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(&tab) != nullptr; }));
    EXPECT_TRUE(MessageBar::current(&tab)->text().startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(row.data(ClientAssignmentsModel::LeaderNameRole).toString(), QStringLiteral("None"));
}

TEST_F(ClientsScreenTest, ImportedGroupsAreOfferedByTheFilterAndShownAsAChip) {
    add(QStringLiteral("Rose"), [](ServiceUserModel& c) { c.group = QStringLiteral("Team North"); });
    add(QStringLiteral("Sam"));
    add(QStringLiteral("Tia"), [](ServiceUserModel& c) { c.group = QStringLiteral("annex"); });
    auto stack = open();
    ASSERT_TRUE(spinUntil([&] { return screen->proxy()->rowCount() == 3; }));
    // Groups that are not built in are appended after the dialog's own list. "annex" sorts before
    // "Team North", so the order ignores letter case. Sam's default group adds no extra entry.
    EXPECT_EQ(screen->groupFilterChoices(), ServiceUserDialog::clientGroups() + QStringList({"annex", "Team North"}));

    answerNextDialog([](QDialog* d) {
        auto* sheet = qobject_cast<FilterSheet*>(d);
        ASSERT_NE(sheet, nullptr);
        sheet->box(0)->setCurrentIndex(sheet->box(0)->findText(QStringLiteral("Team North")));
        // activated is emitted after setting the index so the sheet records the choice before
        // Apply is pressed.
        emit sheet->box(0)->activated(sheet->box(0)->currentIndex());
        pressButton(d, QStringLiteral("Apply"));
    });
    screen->openFilters();
    ASSERT_EQ(screen->proxy()->rowCount(), 1);
    EXPECT_EQ(screen->proxy()->index(0, 0).data().toString(), QStringLiteral("Rose"));
    FilterChips* chips = screen->page()->filterChips();
    ASSERT_EQ(chips->chips().size(), 1);
    EXPECT_EQ(chips->chips()[0]->accessibleName(), QStringLiteral("Remove filter Group: Team North"));
    // Clicking the only chip removes its filter: all three rows return, and the chip row hides
    // once it is empty.
    QTest::mouseClick(chips->chips()[0], Qt::LeftButton);
    EXPECT_EQ(screen->proxy()->rowCount(), 3);
    EXPECT_FALSE(chips->isVisible());
}

TEST_F(ClientsScreenTest, TheEmptyStatesLeadOn) {
    auto stack = open();
    EmptyState* empty = screen->page()->emptyState();
    EXPECT_EQ(empty->title(), QStringLiteral("No service users found"));
    QStringList texts;
    for (const QPushButton* button : empty->buttons()) texts << button->text();
    // The second empty-state button asks the app to navigate to the bulk upload screen instead of
    // opening a dialog.
    EXPECT_EQ(texts, (QStringList{"Add Service User", "Import from a workbook"}));
    std::optional<AppScreen> asked;
    QObject::connect(screen, &ClientsScreen::navigationRequested, [&asked](const NavigationRequest& r) { asked = r.screen; });
    QTest::mouseClick(empty->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(asked, AppScreen::bulkUpload);

    add(QStringLiteral("Rose"));
    // The new record reaches the open screen on its own, so the test waits for the list page
    // instead of reopening the screen.
    ASSERT_TRUE(spinUntil([&] { return screen->page()->area()->page() == RecordListArea::Page::list; }));
    // No client is in Northampton. A list that is empty only because of filters shows its own page
    // and title.
    screen->setLocationFilter(QStringLiteral("Northampton"));
    EXPECT_EQ(screen->page()->area()->page(), RecordListArea::Page::filteredEmpty);
    EXPECT_EQ(screen->page()->filteredEmptyState()->title(), QStringLiteral("No service users match the search or filters"));
}
