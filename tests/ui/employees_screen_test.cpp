/*
 * Drives the employees list screen end to end against a temporary store. Records are written
 * through DataService or straight into the store, the screen is opened inside a PageStack, and
 * each test works its dialogs, filters, chips, empty states and card actions before checking the
 * proxy rows, the message bar texts or the stored JSON. Dialogs run modally, so a test registers
 * an answerNextDialog callback before the call that opens one, and that callback clicks while the
 * dialog's own event loop runs. The fixture's `screen` pointer is set by `open`, so `shown` and
 * `saveThroughDialog` need `open` to have run first.
 */
#include "services/data/data_service.h"
#include "services/platform/platform_channel.h"
#include "services/print/native_print_service.h"
#include "support/dialog_answer.h"
#include "support/pdf_reader.h"
#include "support/store_test_support.h"
#include "ui/layout/screen_factory.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/screens/employees/employee_dialog.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/screens/employees/employees_screen.h"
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
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives each test a fresh TempStore and a DataService on it, plus helpers that open the screen,
// seed records and read back what the list shows or what the store holds.
class EmployeesScreenTest : public ::testing::Test {
protected:
    // The returned stack owns the screen, so the caller must keep it in a local for the whole
    // test. The wait uses EXPECT, not ASSERT, so a load that never finishes is reported but the
    // test goes on.
    std::unique_ptr<PageStack> open(const QString& search = {}) {
        auto* screen = new EmployeesScreen(data, search);
        auto stack = std::make_unique<PageStack>(screen);
        stack->resize(900, 700);
        stack->show();
        // Non-owning; it dangles once the stack from this call is destroyed.
        this->screen = screen;
        EXPECT_TRUE(spinUntil([&] { return screen->page()->area()->page() != RecordListArea::Page::loading; }));
        return stack;
    }

    // Only the name is set before `edit` runs, so every other field keeps EmployeeModel's default
    // unless `edit` changes it. Blocks until the write finishes and returns the id the future
    // resolves to.
    QString add(const QString& name, const std::function<void(EmployeeModel&)>& edit = {}) {
        EmployeeModel e;
        e.name = name;
        if (edit) edit(e);
        return await(data.addEmployee(e));
    }

    // Reads the raw stored document rather than the screen's model, so tests can compare exactly
    // what was persisted. The optional from getById is dereferenced unchecked, so `id` must exist.
    Json storedMap(const QString& id) { return await(temp.store->getById(Collections::employees, id))->data; }

    // Walks the proxy, not the model, so the list reflects search and filters; each entry is the
    // row's column-0 display text, which is the employee name in these tests.
    QStringList shown() const {
        QStringList names;
        for (int row = 0; row < screen->proxy()->rowCount(); ++row)
            names << screen->proxy()->index(row, 0).data().toString();
        return names;
    }

    // Opens the dialog, lets `fill` work in it, presses its Save and waits for it to close.
    void saveThroughDialog(const std::optional<EmployeeModel>& existing, const std::function<void(EmployeeDialog*)>& fill) {
        // Registered before openDialog because openDialog does not return until the dialog closes;
        // this callback is what closes it.
        answerNextDialog([fill](QDialog* d) {
            auto* dialog = qobject_cast<EmployeeDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            // Waits until the dialog's progress bar has hidden before `fill` touches any field.
            spinUntil([&] { return !dialog->findChild<QProgressBar*>()->isVisible(); });
            fill(dialog);
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            // When Save is refused and the dialog stays open for 3 s, it is rejected so openDialog
            // returns and the test's own checks report the problem instead of hanging.
            if (!spinUntil([&] { return !dialog->isVisible(); }, 3000)) dialog->done(QDialog::Rejected);
        });
        // std::nullopt opens the dialog for a new record and a record opens it for editing; the
        // tests below see "added" and "updated" messages for the two cases.
        screen->openDialog(existing);
    }

    // Declared before `data` because `data` is built from `temp.store`, and members are
    // initialised in declaration order.
    TempStore temp;
    DataService data{temp.store};
    EmployeesScreen* screen = nullptr;
};

}  // namespace

// The screen is opened while the store is empty and is never reopened, so the switch to the list
// page after `add` shows it follows changes in the store.
TEST_F(EmployeesScreenTest, EmptyCollectionAndUnmatchedSearchShowTheEmptyStateBelowTheSearch) {
    auto stack = open();
    EXPECT_EQ(screen->page()->area()->page(), RecordListArea::Page::empty);
    EXPECT_EQ(screen->page()->emptyState()->title(), QStringLiteral("No employees found"));
    add(QStringLiteral("Ann Lee"));
    ASSERT_TRUE(spinUntil([&] { return screen->page()->area()->page() == RecordListArea::Page::list; }));
    // "zed" matches no one, which gives the filtered-empty page rather than the plain empty page,
    // and the search field must stay visible so the user can change it.
    QTest::keyClicks(screen->page()->searchField(), QStringLiteral("zed"));
    EXPECT_EQ(screen->page()->area()->page(), RecordListArea::Page::filteredEmpty);
    EXPECT_TRUE(screen->page()->searchField()->isVisible());
}

// Goes through buildScreen, as the dashboard does, so the search text arrives by ScreenContext
// rather than by the EmployeesScreen constructor.
TEST_F(EmployeesScreenTest, OpensPreSearchedFromTheDashboardAndShowsCards) {
    add(QStringLiteral("Ann Lee"), [](EmployeeModel& e) {
        e.role = QStringLiteral("Nurse");
        e.contractHours = 40;
        e.assignedGroups = {QStringLiteral("General"), QStringLiteral("Rose")};
        e.dateOfBirth = QDate(1990, 4, 5).startOfDay();
    });
    add(QStringLiteral("Bob Stone"));
    ScreenContext context{.data = data};
    context.employeeSearchQuery = QStringLiteral("ann");
    std::unique_ptr<QWidget> built(buildScreen(AppScreen::employees, context));
    auto* employees = built->findChild<EmployeesScreen*>();
    ASSERT_NE(employees, nullptr);
    ASSERT_TRUE(spinUntil([&] { return employees->proxy()->rowCount() == 1; }));
    EXPECT_EQ(employees->page()->searchField()->text(), QStringLiteral("ann"));
    const QModelIndex card = employees->proxy()->index(0, 0);
    EXPECT_EQ(card.data().toString(), QStringLiteral("Ann Lee"));
    // The card lines are built from the record: role, hours with one decimal (40 gives "40.0h")
    // and place of service, which here is the default because Ann's was never set; then the
    // groups; then the birth date as dd/MM/yyyy, so 5 April 1990 gives "05/04/1990".
    EXPECT_EQ(card.data(CardRole::Lines).toStringList(),
              (QStringList{"Nurse • 40.0h • Leicester", "Groups: General, Rose", "DOB: 05/04/1990"}));
    // Fatal mode aborts on the first structural inconsistency the tester finds in the model.
    QAbstractItemModelTester tester(employees->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// Only the name is typed, so every other stored value must come from the defaults.
TEST_F(EmployeesScreenTest, ANewRecordIsStoredWithEveryDefault) {
    auto stack = open();
    saveThroughDialog(std::nullopt, [](EmployeeDialog* dialog) {
        QTest::keyClicks(dialog->nameField(), QStringLiteral("Cara Moss"));
    });
    ASSERT_TRUE(spinUntil([&] { return screen->model()->rowCount() == 1; }));
    EXPECT_EQ(MessageBar::current(screen)->text(), QStringLiteral("Cara Moss added successfully"));
    const Json stored = storedMap(screen->model()->record(0).id);
    // Both sides are dumped and compared whole, so a missing, extra or renamed key fails the test,
    // not just a wrong value.
    EXPECT_EQ(stored.dump(), Json::parse(R"({"name":"Cara Moss","role":"Carer","contract_hours":37.5,"min_hours":20.0,
        "max_hours":48.0,"contract_status":"Active","service_end_date":null,"availability":{},
        "assigned_groups":["General"],"holidays":[],"date_of_birth":null,"place_of_service":"Leicester",
        "color_value":4280391411,"is_general_team_leader":false,"username":"","fcm_tokens":[]})")
                                 .dump());
}

// First click with an empty name must flag the name field as "Required"; the name is then filled
// so only the hour fields can be refused.
TEST_F(EmployeesScreenTest, HoursThatAreNotFrom0To168AreRefusedNeverReplaced) {
    auto stack = open();
    saveThroughDialog(std::nullopt, [](EmployeeDialog* dialog) {
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Fields are matched by their editor widget because a FormField carries the message while
        // the QLineEdit carries the text.
        for (FormField* field : dialog->findChildren<FormField*>())
            if (field->editor() == dialog->nameField()) EXPECT_EQ(field->message(), QStringLiteral("Required"));
        dialog->nameField()->setText(QStringLiteral("Dan"));
        const auto messageOf = [dialog](QLineEdit* editor) {
            for (FormField* field : dialog->findChildren<FormField*>())
                if (field->editor() == editor) return field->message();
            return QStringLiteral("no field");
        };
        QLineEdit* const hourFields[] = {dialog->contractHoursField(), dialog->minHoursField(), dialog->maxHoursField()};
        for (QLineEdit* field : hourFields) {
            // Covers a comma decimal, text, a negative, 169 just over the limit, a huge exponent,
            // and the NaN and infinity spellings; each must keep the dialog open with the range
            // message.
            for (const char* typed : {"40,5", "abc", "-5", "169", "1e9", "nan", "inf"}) {
                field->setText(QString::fromLatin1(typed));
                QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
                EXPECT_TRUE(dialog->isVisible()) << typed;
                EXPECT_EQ(messageOf(field), QStringLiteral("Enter a number of hours from 0 to 168")) << typed;
            }
            // Reset to a valid value before moving to the next field, so exactly one field is bad
            // at a time.
            field->setText(QStringLiteral("8"));
        }
        // The final values show what is accepted: 40.5 with a dot, an empty min stored as 0, and
        // 168 as an inclusive upper bound.
        dialog->contractHoursField()->setText(QStringLiteral("40.5"));
        dialog->minHoursField()->setText(QString());
        dialog->maxHoursField()->setText(QStringLiteral("168"));
    });
    ASSERT_TRUE(spinUntil([&] { return screen->model()->rowCount() == 1; }));
    const EmployeeModel dan = screen->model()->record(0);
    EXPECT_EQ(dan.contractHours, 40.5);
    EXPECT_EQ(dan.minHours, 0);
    EXPECT_EQ(dan.maxHours, 168);
}

// Eve is seeded with values the dialog has no fields for (availability, colour, leader flag,
// tokens, and an end date with a time of day) to show that editing keeps them.
TEST_F(EmployeesScreenTest, EditingChangesOnlyTheDialogsFieldsAndKeepsUnlistedValues) {
    const QString id = add(QStringLiteral("Eve"), [](EmployeeModel& e) {
        e.role = QStringLiteral("Healthcare Assistant");
        e.contractStatus = QStringLiteral("On Leave");
        e.placeOfService = QStringLiteral("Derby");
        e.serviceEndDate = QDateTime(QDate(2030, 1, 2), QTime(9, 30));
        e.availability = {{QStringLiteral("2025-03"), {{QStringLiteral("Mon_am"), false}}}};
        e.colorValue = 0xFF112233;
        e.isGeneralTeamLeader = true;
        e.fcm_tokens = {QStringLiteral("token")};
    });
    // Only Leicester is added as a location, yet the place choice must still show Eve's Derby.
    await(data.addLocation(QStringLiteral("Leicester")));
    const Json before = storedMap(id);
    auto stack = open();
    saveThroughDialog(screen->model()->record(0), [](EmployeeDialog* dialog) {
        EXPECT_EQ(dialog->roleBox()->currentText(), QStringLiteral("Healthcare Assistant"));
        EXPECT_EQ(dialog->placeChoice()->box()->currentText(), QStringLiteral("Derby"));
        dialog->usernameField()->setText(QStringLiteral("eve1"));
    });
    // Polls the stored document because the save finishes after the dialog has closed.
    ASSERT_TRUE(spinUntil([&] { return storedMap(id)["username"] == "eve1"; }));
    Json after = storedMap(id);
    // Undoing the one change made in the dialog must leave the document identical to the one read
    // before editing.
    after["username"] = "";
    EXPECT_EQ(after.dump(), before.dump());
    EXPECT_EQ(MessageBar::current(screen)->text(), QStringLiteral("Eve updated successfully"));
}

TEST_F(EmployeesScreenTest, HolidaysAndGroupsInTheDialog) {
    EmployeeModel existing;
    existing.id = QStringLiteral("x");
    // The stored holiday falls on 2 May at 13:00, so the checks can tell it apart from days added
    // by the dialog.
    existing.holidays = {QDate(2030, 5, 2).startOfDay().addSecs(13 * 3600)};
    EmployeeDialog dialog(data, existing, {QStringLiteral("General"), QStringLiteral("Rose")});
    // The range 1 to 3 May is inclusive and overlaps the stored 2 May, which must not be
    // duplicated; the later single-day call for 30 April must still sort first, giving four days
    // in date order.
    dialog.addHolidays(QDate(2030, 5, 1), QDate(2030, 5, 3));
    dialog.addHolidays(QDate(2030, 4, 30), QDate(2030, 4, 30));
    QList<QDate> days;
    for (const QDateTime& d : dialog.holidays()) days << d.date();
    EXPECT_EQ(days, (QList<QDate>{{2030, 4, 30}, {2030, 5, 1}, {2030, 5, 2}, {2030, 5, 3}}));
    EXPECT_EQ(dialog.holidays()[2].time(), QTime(13, 0));  // the stored one, untouched
    EXPECT_EQ(dialog.holidayList()->item(0)->text(), QStringLiteral("Tue, 30 Apr 2030"));
    dialog.addGroup(QStringLiteral("Rose"));
    dialog.removeGroup(QStringLiteral("General"));
    EXPECT_EQ(dialog.record().assignedGroups, QStringList{"Rose"});
    EXPECT_FALSE(dialog.record().serviceEndDate.has_value());
}

// failInsertOf makes writes of Fay's document fail, so her save fails while Gus's later insert can
// still succeed.
TEST_F(EmployeesScreenTest, AFailedSaveKeepsTheDialogOpenAndADoubleClickAddsOnce) {
    const QString id = add(QStringLiteral("Fay"));
    auto stack = open();
    failInsertOf(temp.databasePath(), Collections::employees, id);
    QString error;
    answerNextDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<EmployeeDialog*>(d);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // A re-enabled Save button marks the end of the failed attempt.
        spinUntil([&] { return dialog->saveButton()->isEnabled(); });
        EXPECT_TRUE(dialog->isVisible());
        error = MessageBar::current(dialog) ? MessageBar::current(dialog)->text() : QString();
        dialog->reject();
    });
    screen->openDialog(screen->model()->record(0));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(kPlantedFailure));

    // `fill` clicks Save and saveThroughDialog clicks it again, a double click; the count of 2
    // (Fay plus Gus) shows only one Gus was inserted.
    saveThroughDialog(std::nullopt, [](EmployeeDialog* dialog) {
        dialog->nameField()->setText(QStringLiteral("Gus"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    // Gives a second insert time to land before counting.
    spinFor(200);
    EXPECT_EQ(await(data.fetchEmployees()).size(), 2);
}

TEST_F(EmployeesScreenTest, DeleteAsksAndReportsFailure) {
    const QString id = add(QStringLiteral("Hal"));
    auto stack = open();
    // The trigger aborts every delete on the documents table, so the first Delete fails with the
    // trigger's message.
    runSql(temp.databasePath(), QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON documents BEGIN "
                                               "SELECT RAISE(ABORT, 'Planted failure'); END"));
    QString failure;
    answerNextDialog([&](QDialog* dialog) {
        pressButton(dialog, QStringLiteral("Delete"));
        spinUntil([&] { return MessageBar::current(dialog) != nullptr; });
        failure = MessageBar::current(dialog)->text();
        EXPECT_TRUE(dialog->isVisible());
        // Dropping the trigger inside the callback lets the second Delete, pressed in the same
        // dialog, succeed.
        runSql(temp.databasePath(), QStringLiteral("DROP TRIGGER keep"));
        pressButton(dialog, QStringLiteral("Delete"));
    });
    screen->confirmDelete(screen->model()->record(0));
    EXPECT_EQ(failure, QStringLiteral("Error deleting: Planted failure"));
    EXPECT_FALSE(await(data.fetchEmployeeById(id)).has_value());
    EXPECT_EQ(MessageBar::current(screen)->text(), QStringLiteral("Hal deleted"));
    EXPECT_EQ(MessageBar::current(screen)->kind(), MessageKind::notice);
}

// Ivy is in group Rose; Jon is Expired. Passing std::nullopt clears a filter, which is why Jon and
// Ivy each appear alone only while their own filter is set.
TEST_F(EmployeesScreenTest, FiltersAndTheAvailabilityShortcut) {
    add(QStringLiteral("Ivy"), [](EmployeeModel& e) { e.assignedGroups = {QStringLiteral("Rose")}; });
    add(QStringLiteral("Jon"), [](EmployeeModel& e) { e.contractStatus = QStringLiteral("Expired"); });
    auto stack = open();
    screen->setStatusFilter(QStringLiteral("Expired"));
    EXPECT_EQ(shown(), QStringList{"Jon"});
    screen->setStatusFilter(std::nullopt);
    screen->setGroupFilter(QStringLiteral("Rose"));
    EXPECT_EQ(shown(), QStringList{"Ivy"});
    screen->setGroupFilter(std::nullopt);

    CardListView* view = screen->page()->view();
    const QModelIndex first = screen->proxy()->index(0, 0);
    // Takes the first action button of the first card, computed from the card's visual rect inset
    // by 8 px at the sides and 4 px at top and bottom.
    const QRect button = view->actionRects(view->visualRect(first).adjusted(8, 4, -8, -4)).first();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    // That button must push the availability grid onto the stack, and the grid must then finish
    // loading.
    ASSERT_EQ(stack->depth(), 1);
    auto* grid = qobject_cast<AvailabilityGridScreen*>(stack->top());
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(spinUntil([&] { return !grid->isLoading(); }));
}

namespace {

// Groups may be stored as service-user identifiers: a known id must show the client's name, an id
// with no record "(removed)", and a plain name such as "General" as it is.
TEST_F(EmployeesScreenTest, GroupsJoinedByIdentifierShowTheClientsName) {
    ServiceUserModel rose;
    rose.name = QStringLiteral("Rose Hall");
    const QString roseId = await(data.addServiceUser(rose));
    const QString goneId = DataService::newId();
    add("Ann", [&](EmployeeModel& e) { e.assignedGroups = {roseId, goneId, "General"}; });
    auto stack = open();
    const QModelIndex card = screen->proxy()->index(0, 0);
    ASSERT_TRUE(spinUntil([&] {
        return card.data(CardRole::Lines).toStringList().contains("Groups: Rose Hall, (removed), General");
    })) << card.data(CardRole::Lines).toStringList().join(" | ").toStdString();
    // The identifier must not leak into the accessible text either.
    EXPECT_FALSE(card.data(Qt::AccessibleTextRole).toString().contains(roseId));
}

}  // namespace

namespace {

// Many groups and a long client name wrap inside the 600-px dialog instead of widening it.
TEST_F(EmployeesScreenTest, GroupChipsWrapAndALongNameIsCutShort) {
    // The long name plus eight more groups overflow one row, so the chips must wrap and the long
    // one must be cut short to keep the dialog within 600 px.
    const QString longName = QStringLiteral("The Riverside Supported Living Scheme for Adults, North Wing");
    QStringList groups{longName};
    for (int i = 0; i < 8; ++i) groups << QStringLiteral("Group %1").arg(i);
    EmployeeModel member;
    member.id = QStringLiteral("x");
    member.name = QStringLiteral("Ann");
    member.assignedGroups = groups;
    EmployeeDialog dialog(data, member, groups);
    dialog.show();
    QApplication::processEvents();
    EXPECT_LE(dialog.width(), 600);
    EXPECT_LE(dialog.minimumSizeHint().width(), 600);
    bool sawLong = false;
    for (QPushButton* chip : dialog.findChildren<QPushButton*>()) {
        if (chip->accessibleName() != longName) continue;
        sawLong = true;
        // The cut-short chip keeps the full name in its tooltip and accessible name.
        EXPECT_TRUE(chip->text().endsWith(QStringLiteral("…"))) << chip->text().toStdString();
        EXPECT_TRUE(chip->toolTip().contains(longName));
        EXPECT_LE(chip->geometry().right(), dialog.width());
    }
    EXPECT_TRUE(sawLong);
    // The wrapped lines get the height they need: no chip is cut off at the bottom.
    for (QPushButton* chip : dialog.findChildren<QPushButton*>())
        if (chip->accessibleName().startsWith("Group ") || chip->accessibleName() == longName)
            EXPECT_LE(chip->geometry().bottom(), chip->parentWidget()->height()) << chip->accessibleName().toStdString();
}

}  // namespace

// Ivy is in Rose, Jon is Expired, and Kit keeps all defaults, so the three can be told apart by
// status and group.
TEST_F(EmployeesScreenTest, ActiveFiltersShowAsChipsThatRemoveOneOrClearAll) {
    add(QStringLiteral("Ivy"), [](EmployeeModel& e) { e.assignedGroups = {QStringLiteral("Rose")}; });
    add(QStringLiteral("Jon"), [](EmployeeModel& e) { e.contractStatus = QStringLiteral("Expired"); });
    add(QStringLiteral("Kit"));
    auto stack = open();
    FilterChips* chips = screen->page()->filterChips();
    EXPECT_FALSE(chips->isVisible());
    const auto chipNames = [chips] {
        QStringList names;
        for (const Chip* chip : chips->chips()) names << chip->accessibleName();
        return names;
    };

    screen->setStatusFilter(QStringLiteral("Active"));
    screen->setGroupFilter(QStringLiteral("Rose"));
    ASSERT_TRUE(chips->isVisible());
    // Chips read "Remove filter <label>: <value>". Active plus Rose leaves only Ivy, since Kit is
    // not in Rose and Jon is Expired.
    EXPECT_EQ(chipNames(), (QStringList{"Remove filter Contract Status: Active", "Remove filter Group: Rose"}));
    EXPECT_EQ(shown(), QStringList{"Ivy"});

    // Removing the second chip drops the group filter, so Kit, also Active, comes back while
    // Expired Jon stays hidden.
    QTest::mouseClick(chips->chips().at(1), Qt::LeftButton);
    EXPECT_EQ(chipNames(), QStringList{"Remove filter Contract Status: Active"});
    EXPECT_EQ(shown(), (QStringList{"Ivy", "Kit"}));

    // Clear filters must clear the search text as well as both filters.
    screen->setGroupFilter(QStringLiteral("Rose"));
    QTest::keyClicks(screen->page()->searchField(), QStringLiteral("i"));
    EXPECT_EQ(chips->clearButton()->text(), QStringLiteral("Clear filters"));
    QTest::mouseClick(chips->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(chips->isVisible());
    EXPECT_TRUE(screen->page()->searchField()->text().isEmpty());
    EXPECT_EQ(shown(), (QStringList{"Ivy", "Jon", "Kit"}));

    // The sheet's choices become chips too.
    answerNextDialog([](QDialog* d) {
        auto* sheet = qobject_cast<FilterSheet*>(d);
        ASSERT_NE(sheet, nullptr);
        sheet->box(0)->setCurrentIndex(sheet->box(0)->findText(QStringLiteral("Expired")));
        // setCurrentIndex does not emit QComboBox::activated, which is only emitted for user
        // interaction, so the signal is emitted by hand for the sheet to register the choice.
        emit sheet->box(0)->activated(sheet->box(0)->currentIndex());
        pressButton(d, QStringLiteral("Apply"));
    });
    screen->openFilters();
    EXPECT_EQ(chipNames(), QStringList{"Remove filter Contract Status: Expired"});
    EXPECT_EQ(shown(), QStringList{"Jon"});
}

// Ivy's group is stored as Rose's identifier, while Jon's "Team North" is a plain name with no
// matching record.
TEST_F(EmployeesScreenTest, GroupFilterOffersImportedGroupsAndFindsMembershipsByIdentifier) {
    ServiceUserModel rose;
    rose.name = QStringLiteral("Rose");
    const QString roseId = await(data.addServiceUser(rose));
    add(QStringLiteral("Ivy"), [&](EmployeeModel& e) { e.assignedGroups = {roseId}; });
    add(QStringLiteral("Jon"), [](EmployeeModel& e) { e.assignedGroups = {QStringLiteral("Team North")}; });
    auto stack = open();
    ASSERT_TRUE(spinUntil([&] { return screen->groups().contains(QStringLiteral("Rose")); }));
    // Choices merge "General", the names of imported service users, and plain group names found on
    // employees; filtering by "Rose" must then match Ivy through her stored identifier.
    EXPECT_EQ(screen->groupFilterChoices(), (QStringList{"General", "Rose", "Team North"}));
    screen->setGroupFilter(QStringLiteral("Rose"));
    EXPECT_EQ(shown(), QStringList{"Ivy"});
    screen->setGroupFilter(QStringLiteral("Team North"));
    EXPECT_EQ(shown(), QStringList{"Jon"});
}

// Built through buildScreen so that `navigate` from the context receives the request from the
// second button.
TEST_F(EmployeesScreenTest, TheEmptyStateLeadsToAddingSomeoneOrToTheBulkDataScreen) {
    ScreenContext context{.data = data};
    std::optional<AppScreen> asked;
    context.navigate = [&asked](const NavigationRequest& request) { asked = request.screen; };
    std::unique_ptr<QWidget> built(buildScreen(AppScreen::employees, context));
    built->show();
    auto* employees = built->findChild<EmployeesScreen*>();
    ASSERT_TRUE(spinUntil([&] { return employees->page()->area()->page() == RecordListArea::Page::empty; }));
    EmptyState* empty = employees->page()->emptyState();
    EXPECT_EQ(empty->title(), QStringLiteral("No employees found"));
    ASSERT_EQ(empty->buttons().size(), 2);
    EXPECT_EQ(empty->buttons()[0]->text(), QStringLiteral("Add Employee"));
    EXPECT_EQ(empty->buttons()[1]->text(), QStringLiteral("Import from a workbook"));

    QString opened;
    answerNextDialog([&opened](QDialog* d) {
        // A dialog that is not an EmployeeDialog is recorded under a fixed label, so the title
        // check fails clearly.
        opened = qobject_cast<EmployeeDialog*>(d) ? d->windowTitle() : QStringLiteral("another dialog");
        d->reject();
    });
    QTest::mouseClick(empty->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("New Employee"));
    // Adding must open the dialog in place rather than navigate.
    EXPECT_FALSE(asked.has_value());

    QTest::mouseClick(empty->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(asked, AppScreen::bulkUpload);
}

// Ann is Active by default, so the Expired filter alone already hides her; the search adds a
// second thing to clear.
TEST_F(EmployeesScreenTest, AListEmptiedOnlyByTheSearchOrFiltersSaysSoAndOffersToClearThem) {
    add(QStringLiteral("Ann Lee"));
    auto stack = open();
    screen->setStatusFilter(QStringLiteral("Expired"));
    QTest::keyClicks(screen->page()->searchField(), QStringLiteral("ann"));
    ASSERT_EQ(screen->page()->area()->page(), RecordListArea::Page::filteredEmpty);
    EmptyState* filtered = screen->page()->filteredEmptyState();
    EXPECT_EQ(filtered->title(), QStringLiteral("No employees match the search or filters"));
    ASSERT_EQ(filtered->buttons().size(), 1);
    EXPECT_EQ(filtered->buttons()[0]->text(), QStringLiteral("Clear filters"));
    // One button must clear both, bringing back the list page and hiding the chips.
    QTest::mouseClick(filtered->buttons()[0], Qt::LeftButton);
    EXPECT_EQ(screen->page()->area()->page(), RecordListArea::Page::list);
    EXPECT_EQ(shown(), QStringList{"Ann Lee"});
    EXPECT_FALSE(screen->page()->filterChips()->isVisible());
}

TEST_F(EmployeesScreenTest, PrintWeekPrintsThatPersonsShiftsOfThisWeek) {
    // A Cyrillic name checks that non-Latin text survives into the printed PDF.
    const QString olga = add(QStringLiteral("Ольга Иванова"));
    // dayOfWeek runs from 1 (Monday) to 7, so on a Thursday (4) this adds -3 days; `day` is then
    // this week's Wednesday.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    const QString day = monday.addDays(2).toString("yyyy-MM-dd");
    await(temp.store->putAll(Collections::serviceUsers,
                             DocBatch{{"c1", {{"name", "Margaret Hall"}, {"address", "4 Mill Lane, Leicester"}}}}));
    await(temp.store->putAll(Collections::shiftPatterns,
                             DocBatch{{"am", {{"name", "AM Shift"}, {"startTime", "07:00"}, {"endTime", "14:00"}}}}));
    // The assignment key joins client, date and pattern ("c1_<day>_am") and maps that slot to
    // Olga's id, placing her on Wednesday's AM shift.
    await(temp.store->putAll(Collections::rotaDays,
                             DocBatch{{day, {{"assignments", {{"c1_" + day.toStdString() + "_am", olga.toStdString()}}},
                                             {"lastUpdated", "2025-01-01T08:00:00.000"},
                                             {"lastUpdatedBy", "sam"}}}}));
    const auto stack = open();
    QStringList menu;
    for (const CardAction& action : screen->page()->findChild<CardListView*>()->menuActions()) menu << action.name;
    EXPECT_TRUE(menu.contains("Print week")) << menu.join(", ").toStdString();

    QByteArray printed;
    // Intercepts the host print channel and keeps the PDF bytes instead of printing; the handler
    // is removed afterwards so later tests do not inherit it.
    PlatformChannel::setHostHandler(NativePrintService::channelName, [&printed](const QString&, const QByteArray& bytes) {
        printed = bytes;
        return QtFuture::makeReadyFuture(QStringLiteral("printed"));
    });
    emit screen->page()->actionTriggered(QStringLiteral("Print week"), 0);
    ASSERT_TRUE(spinUntil([&] { return !printed.isEmpty(); }));
    PlatformChannel::setHostHandler(NativePrintService::channelName, nullptr);

    const pdftest::PdfFile pdf(printed);
    // pdftotext with -layout keeps each row on one line, and simplified() collapses the layout
    // spacing so the row can be matched as one string.
    const QString text = pdftest::runTool("pdftotext", {"-layout", pdf.path(), "-"}).out.simplified();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ольга Иванова"))) << text.toStdString();
    // The date uses the C locale so the weekday and month abbreviations are English whatever the
    // machine's locale is.
    EXPECT_TRUE(text.contains(QLocale::c().toString(monday.addDays(2), "ddd dd MMM") +
                              QStringLiteral(" AM Shift 07:00–14:00 Margaret Hall 4 Mill Lane, Leicester")))
        << text.toStdString();
}
