// The order of record lists and of drop-downs of people: names as a manager
// reads them, the newest first, or as stored; each list keeps its own choice.
#include "services/data/data_service.h"
#include "support/item_list_model.h"
#include "support/scoped_settings.h"
#include "support/store_test_support.h"
#include "ui/screens/clients/client_assignments_tab.h"
#include "ui/screens/clients/clients_screen.h"
#include "ui/screens/compliance/compliance_record_dialog.h"
#include "ui/screens/custom_rota_view/custom_rota_view_screen.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/screens/groups/groups_screen.h"
#include "ui/screens/team_leaders/general_team_leaders_tab.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/name_order.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_model.h"
#include "ui/widgets/record_list_page.h"
#include "ui/widgets/sort_choice.h"
#include "ui/widgets/staff_list_widget.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QListView>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using test::Item;
using test::ItemModel;

// Reads the display text of column 0 row by row, which is the order a user sees.
QStringList shownNames(const QAbstractItemModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) names << model.index(row, 0).data().toString();
    return names;
}

QStringList entries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// Mixed case, accents and numbers, given in the store's (identifier) order.
const QStringList mixedNames{"zoë Hart", "Émile Roy", "adam Cole", "Emily Lane", "Room 10", "Room 2"};
// Case and accents are ignored first, so "Émile" sorts with "Emile" and comes before "Emily" ('e'
// before 'y'). Digit runs compare by value, so "Room 2" comes before "Room 10".
const QStringList mixedByName{"adam Cole", "Émile Roy", "Emily Lane", "Room 2", "Room 10", "zoë Hart"};

}  // namespace

TEST(NameOrder, LettersComeBeforeCaseAndAccentsAndNumbersGoByValue) {
    QStringList names = mixedNames;
    NameOrder::sort(names, [](const QString& name) { return name; });
    EXPECT_EQ(names, mixedByName);
    // Zero means equal: names differing only in case tie. A negative result means the first name
    // sorts earlier, so "Ward 9" comes before "ward 10" because 9 is less than 10, although the
    // character '1' sorts before '9'.
    EXPECT_EQ(NameOrder::compare("ann lee", "ANN LEE"), 0);
    EXPECT_LT(NameOrder::compare("Ann", "bob"), 0);
    EXPECT_LT(NameOrder::compare("Ward 9", "ward 10"), 0);
}

TEST(RecordFilterProxy, EachOrderAndANewcomerPlacedAtOnce) {
    ItemModel model;
    model.setRecords({{"a1", "zoë Hart"}, {"a2", "Émile Roy"}, {"a3", "adam Cole"}, {"a4", "Emily Lane"}});
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    // With fatal reporting, any breach of the model contract by the proxy during the later resets
    // aborts the test.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A later delivery brings someone whose identifier sorts first in the store.
    model.setRecords({{"a0", "Bea Mills"}, {"a1", "zoë Hart"}, {"a2", "Émile Roy"}, {"a3", "adam Cole"},
                      {"a4", "Emily Lane"}});

    // Recently added puts the newcomer a0 first and then the first delivery from its end (a4 to
    // a1). Stored order follows the identifiers a0 to a4.
    const struct {
        RecordOrder order;
        QStringList expected;
    } cases[] = {
        {RecordOrder::name, {"adam Cole", "Bea Mills", "Émile Roy", "Emily Lane", "zoë Hart"}},
        // The newcomer first, then the first delivery from its end.
        {RecordOrder::recentlyAdded, {"Bea Mills", "Emily Lane", "adam Cole", "Émile Roy", "zoë Hart"}},
        {RecordOrder::stored, {"Bea Mills", "zoë Hart", "Émile Roy", "adam Cole", "Emily Lane"}},
    };
    for (const auto& c : cases) {
        proxy.setOrder(c.order);
        EXPECT_EQ(shownNames(proxy), c.expected) << int(c.order);
    }

    proxy.setOrder(RecordOrder::name);
    // a2 is dropped and a1 renamed to "Abe Zane", which now sorts first: "abe" comes before "ada"
    // because 'b' comes before 'd'.
    model.setRecords({{"a0", "Bea Mills"}, {"a1", "Abe Zane"}, {"a3", "adam Cole"}, {"a4", "Emily Lane"}});
    EXPECT_EQ(shownNames(proxy), (QStringList{"Abe Zane", "adam Cole", "Bea Mills", "Emily Lane"}))
        << "a renamed record moves to its place, a removed one goes";
}

class ListOrderTest : public ::testing::Test {
protected:
    // Each name is stored both as an employee and as a service user. staffIds keeps the returned
    // identifiers in mixedNames order, so a name's index finds its identifier.
    ListOrderTest() {
        for (const QString& name : mixedNames) {
            EmployeeModel e;
            e.name = name;
            staffIds.append(await(data.addEmployee(e)));
            ServiceUserModel c;
            c.name = name;
            await(data.addServiceUser(c));
        }
    }

    // Null when the widget has no SortChoice, so an absent control fails the assertions rather
    // than crashing.
    static QComboBox* sortBox(QWidget* list) {
        auto* choice = list->findChild<SortChoice*>();
        return choice ? choice->box() : nullptr;
    }

    ScopedSettings settings;
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
    QStringList staffIds;
};

TEST_F(ListOrderTest, EveryListStartsByNameAndKeepsItsOwnChoiceAcrossARebuild) {
    auto staffScreen = std::make_unique<EmployeesScreen>(data);
    ASSERT_TRUE(spinUntil([&] { return staffScreen->proxy()->rowCount() == mixedNames.size(); }));
    QComboBox* staffSort = sortBox(staffScreen.get());
    ASSERT_NE(staffSort, nullptr);
    EXPECT_EQ(staffSort->accessibleName(), "Sort staff by");
    EXPECT_EQ(entries(staffSort), (QStringList{"Name A–Z", "Recently added", "Stored order"}));
    EXPECT_EQ(shownNames(*staffScreen->proxy()), mixedByName);

    staffSort->setCurrentIndex(staffSort->findText("Stored order"));
    QStringList stored;
    // The expected stored order is read from the model's records rather than written out, because
    // the identifiers that decide it are assigned by the store.
    for (const EmployeeModel& e : staffScreen->model()->records()) stored << e.name;
    EXPECT_EQ(shownNames(*staffScreen->proxy()), stored);
    EXPECT_EQ(QSettings().value("sort/staff").toString(), "stored");

    // A rebuilt staff screen must read "sort/staff" back and show the stored order again.
    staffScreen = std::make_unique<EmployeesScreen>(data);
    ASSERT_TRUE(spinUntil([&] { return staffScreen->proxy()->rowCount() == mixedNames.size(); }));
    EXPECT_EQ(sortBox(staffScreen.get())->currentText(), "Stored order");
    EXPECT_EQ(shownNames(*staffScreen->proxy()), stored);

    // The other lists kept their own (default) order.
    ClientsScreen clients(data);
    ASSERT_TRUE(spinUntil([&] { return clients.proxy()->rowCount() == mixedNames.size(); }));
    EXPECT_EQ(sortBox(&clients)->accessibleName(), "Sort service users by");
    EXPECT_EQ(sortBox(&clients)->currentText(), "Name A–Z");
    EXPECT_EQ(shownNames(*clients.proxy()), mixedByName);

    GroupsScreen groups(data);
    ASSERT_TRUE(spinUntil([&] { return groups.clientList()->model()->rowCount() == mixedNames.size(); }));
    EXPECT_EQ(shownNames(*groups.clientList()->model()), mixedByName);
    QComboBox* groupSort = sortBox(&groups);
    groupSort->setCurrentIndex(groupSort->findText("Recently added"));
    EXPECT_EQ(QSettings().value("sort/groups").toString(), "recent");
    // The groups choice is saved under its own key, and the clients key stays unset.
    EXPECT_EQ(QSettings().value("sort/clients"), QVariant()) << "choosing on one list leaves the others";

    GeneralTeamLeadersTab leaders(data);
    ClientAssignmentsTab assignments(data);
    // The holidays list is given its own settings key through its options.
    StaffListWidget holidays(data, {.title = "Staff Holidays", .sortKey = "sort/holidays"});
    const std::pair<QWidget*, QAbstractItemView*> lists[] = {
        {&leaders, leaders.view()}, {&assignments, assignments.view()}, {&holidays, holidays.view()}};
    // Each remaining list starts by name and offers a sort box; the class name in the message says
    // which one failed.
    for (const auto& [list, view] : lists) {
        ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() == mixedNames.size(); }));
        EXPECT_EQ(shownNames(*view->model()), mixedByName) << list->metaObject()->className();
        EXPECT_NE(sortBox(list), nullptr) << list->metaObject()->className();
    }
}

TEST_F(ListOrderTest, ACardOpensItsOwnRecordWhateverTheOrder) {
    GeneralTeamLeadersTab leaders(data);
    CardListView* view = leaders.view();
    ASSERT_TRUE(spinUntil([&] { return view->model()->rowCount() == mixedNames.size(); }));
    // Row 0 in name order is "adam Cole", not the first stored record. Activating it must mark
    // that very employee as a general team leader, which proves the view maps the sorted row back
    // to its source record. The wait is needed because the store write finishes asynchronously.
    emit view->cardActivated(view->model()->index(0, 0));
    const QString adamId = staffIds.at(mixedNames.indexOf("adam Cole"));
    ASSERT_TRUE(spinUntil([&] {
        const auto doc = await(temp.store->getById(Collections::employees, adamId));
        return doc && doc->data["is_general_team_leader"] == true;
    }));

    GroupsScreen groups(data);
    ASSERT_TRUE(spinUntil([&] { return groups.clientList()->model()->rowCount() == mixedNames.size(); }));
    // The same check for the groups screen: the first card by name must select adam Cole.
    emit groups.clientList()->cardActivated(groups.clientList()->model()->index(0, 0));
    ASSERT_TRUE(groups.selectedClient().has_value());
    EXPECT_EQ(groups.selectedClient()->name, "adam Cole");
}

TEST_F(ListOrderTest, DropDownsOfPeopleAreByNameAndFoundByTyping) {
    const QList<EmployeeModel> staff = await(data.fetchEmployees());
    ComplianceRecordDialog compliance(data, staff, std::nullopt);
    EXPECT_EQ(entries(compliance.staffBox()), mixedByName);
    // Typing a first letter jumps to the first entry starting with it; "z" finds "zoë Hart".
    QTest::keyClicks(compliance.staffBox(), "z");
    EXPECT_EQ(compliance.staffBox()->currentText(), "zoë Hart") << "typing a first letter finds the person";

    ClientAssignmentsTab assignments(data);
    assignments.resize(800, 400);
    assignments.show();
    ASSERT_TRUE(spinUntil([&] { return assignments.view()->model()->rowCount() == mixedNames.size(); }));
    const QModelIndex first = assignments.view()->model()->index(0, 0);
    assignments.view()->setCurrentIndex(first);
    // Opening the editor on the first row creates its ChoiceBox as a child of the view; it lists
    // "None" before the names.
    assignments.view()->edit(first);
    auto* leader = assignments.view()->findChild<ChoiceBox*>();
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(entries(leader), QStringList{"None"} + mixedByName);

    CustomRotaViewScreen custom(ScreenContext{.data = data});
    // The filters are filled only after loading ends, so their entries are read once isLoading is
    // false.
    ASSERT_TRUE(spinUntil([&] { return !custom.isLoading(); }));
    EXPECT_EQ(entries(custom.staffFilter()), QStringList{"All Staff"} + mixedByName);
    EXPECT_EQ(entries(custom.clientFilter()), QStringList{"All Clients"} + mixedByName);
    // "Emily Lane" is the first entry starting with a plain "e", since "Émile Roy", which sorts
    // before it, begins with an accented letter.
    QTest::keyClicks(custom.staffFilter(), "e");
    EXPECT_EQ(custom.staffFilter()->currentText(), "Emily Lane");
}
