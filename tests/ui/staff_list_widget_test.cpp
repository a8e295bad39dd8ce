/*
 * Checks the staff list widget against a data service over a temporary store. The fixture stores
 * three staff members and keeps the identifier the store gives each one. The tests cover the
 * search over name or role, rows added later through the data stream, and selection mode with
 * mouse, Space and screen reader toggles. Selection mode reports identifiers in the order they
 * were chosen and keeps identifiers that match no row. Browse mode opens the caller's detail page
 * on a page stack, with a subtitle line the caller builds. The helpers read the filter proxy
 * because the view shows the proxy's rows, not the source model's.
 */
#include "services/data/data_service.h"
#include "support/store_test_support.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/staff_list_widget.h"

#include <QAccessible>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Only name and role are set; the store assigns the identifier.
EmployeeModel staff(const QString& name, const QString& role) {
    EmployeeModel e;
    e.name = name;
    e.role = role;
    return e;
}

// Returns an invalid index when the search hides the name or no row has it.
QModelIndex rowOf(const StaffListWidget& list, const QString& name) {
    for (int row = 0; row < list.proxy()->rowCount(); ++row)
        if (list.proxy()->index(row, 0).data().toString() == name) return list.proxy()->index(row, 0);
    return {};
}

// Sorted: the stream's order is that of the random identifiers.
QStringList shownNames(const StaffListWidget& list) {
    QStringList names;
    for (int row = 0; row < list.proxy()->rowCount(); ++row) names << list.proxy()->index(row, 0).data().toString();
    names.sort();
    return names;
}

// The ids map is filled in SetUp with the identifiers the store returned for each added staff
// member.
struct StaffListTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store};
    QHash<QString, QString> ids;  // name -> id

    void SetUp() override {
        for (const auto& e : {staff("Ann", "Carer"), staff("Bob", "Nurse"), staff("Cara", "Senior Carer")})
            ids.insert(e.name, await(data.addEmployee(e)));
    }
    // The list area leaves its loading page once the first data has arrived.
    static bool loaded(const StaffListWidget& list) {
        return list.area()->page() != RecordListArea::Page::loading;
    }
};

}  // namespace

TEST_F(StaffListTest, SearchesNameOrRoleIgnoringCaseAndFollowsTheStream) {
    StaffListWidget list(data, {.title = QStringLiteral("Shift Availability")});
    // The fatal tester checks the model's consistency on every change, including the row the
    // stream adds later.
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(spinUntil([&] { return loaded(list); }));
    ASSERT_NE(list.findChild<AppBar*>(), nullptr);
    EXPECT_EQ(list.findChild<AppBar*>()->title(), QStringLiteral("Shift Availability"));
    // Upper-case CARER matches the roles Carer and Senior Carer, so Ann and Cara show and Bob, a
    // Nurse, does not.
    QTest::keyClicks(list.searchField(), QStringLiteral("CARER"));
    EXPECT_EQ(shownNames(list), (QStringList{"Ann", "Cara"}));
    list.searchField()->setText(QStringLiteral("bo"));
    EXPECT_EQ(shownNames(list), QStringList{"Bob"});
    // The search is cleared so that the added fourth row can be counted.
    list.searchField()->clear();

    await(data.addEmployee(staff("Dan", "Nurse")));
    ASSERT_TRUE(spinUntil([&] { return list.proxy()->rowCount() == 4; }));
    EXPECT_TRUE(shownNames(list).contains(QStringLiteral("Dan")));
}

TEST_F(StaffListTest, SelectionModeReportsTheSelectionInOrderChosen) {
    QList<QStringList> reports;
    // The identifier gone matches no staff member, yet it stays first in every report.
    StaffListWidget list(data, {.selectionMode = true,
                                .initialSelectedIds = {QStringLiteral("gone")},
                                .onSelectionChanged = [&](const QStringList& ids) { reports.append(ids); }});
    list.resize(400, 400);
    list.show();
    ASSERT_TRUE(spinUntil([&] { return loaded(list); }));
    EXPECT_EQ(list.findChild<AppBar*>(), nullptr);  // no title bar

    auto click = [&](const QString& name) {
        // The assertion fails the test when the name has no visible row, rather than clicking an
        // invalid rectangle.
        const QModelIndex index = rowOf(list, name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        // Scrolling first makes sure the card's rectangle lies inside the viewport that receives
        // the click.
        list.view()->scrollTo(index);
        QTest::mouseClick(list.view()->viewport(), Qt::LeftButton, {}, list.view()->visualRect(index).center());
    };
    click("Cara");
    click("Ann");
    // Exactly two reports were made, one per click, so the initial selection alone reports
    // nothing.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.last(), (QStringList{"gone", ids["Cara"], ids["Ann"]}));

    // A selected staff member hidden by the search stays selected.
    list.searchField()->setText(QStringLiteral("bob"));
    click("Bob");
    EXPECT_EQ(reports.last(), (QStringList{"gone", ids["Cara"], ids["Ann"], ids["Bob"]}));
    list.searchField()->clear();
    click("Cara");
    // Unticking Cara removes her and keeps the others in the order they were chosen.
    EXPECT_EQ(reports.last(), (QStringList{"gone", ids["Ann"], ids["Bob"]}));

    // Space on the current card toggles it as well.
    list.view()->setFocus();
    // The current index decides which card Space acts on.
    list.view()->setCurrentIndex(rowOf(list, "Ann"));
    QTest::keyClick(list.view(), Qt::Key_Space);
    EXPECT_FALSE(reports.last().contains(ids["Ann"]));
    EXPECT_EQ(rowOf(list, "Ann").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // A screen reader's "Toggle" on a card ticks it, and a second one unticks it.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list.view());
    ASSERT_TRUE(view);
    // A row's accessible name begins with the staff name, so a prefix match finds the card.
    const auto toggle = [&](const QString& name) {
        for (int i = 0; i < view->childCount(); ++i) {
            QAccessibleInterface* row = view->child(i);
            if (row->text(QAccessible::Name).startsWith(name)) {
                row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
                return;
            }
        }
        ADD_FAILURE() << "no row named " << name.toStdString();
    };
    toggle("Ann");
    ASSERT_TRUE(spinUntil([&] { return reports.last().contains(ids["Ann"]); }));
    // Ann, ticked again, now comes after Bob because she was chosen later.
    EXPECT_EQ(reports.last(), (QStringList{"gone", ids["Bob"], ids["Ann"]}));
    toggle("Ann");
    ASSERT_TRUE(spinUntil([&] { return !reports.last().contains(ids["Ann"]); }));
    EXPECT_EQ(reports.last(), (QStringList{"gone", ids["Bob"]}));
}

TEST_F(StaffListTest, BrowseModeOpensTheCallersPageForTheStaffMember) {
    QString opened;
    // The list is created on the heap and handed to the page stack.
    auto* list = new StaffListWidget(data, {.title = QStringLiteral("Staff Holidays"),
                                            .detailBuilder =
                                                [&](const EmployeeModel& e) {
                                                    opened = e.id;
                                                    return new QLabel(e.name);
                                                },
                                            .subtitleBuilder = [](const EmployeeModel& e) {
                                                // The seeded staff have no holidays, so each
                                                // subtitle reads 0 booked holidays.
                                                return CardSubtitle{QStringLiteral("%1 booked holidays")
                                                                        .arg(e.holidays.size())};
                                            }});
    PageStack stack(list);
    stack.resize(500, 500);
    stack.show();
    ASSERT_TRUE(spinUntil([&] { return loaded(*list); }));
    const QModelIndex first = rowOf(*list, "Ann");
    EXPECT_EQ(first.data(CardRole::Lines).toStringList(), QStringList{"0 booked holidays"});
    // The accessible text joins the name and the subtitle lines with a comma.
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Ann, 0 booked holidays"));
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, list->view()->visualRect(first).center());
    EXPECT_EQ(opened, ids["Ann"]);
    // Opening the card pushed one page, and popping it brings the stack back to empty.
    EXPECT_EQ(stack.depth(), 1);
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(stack.depth(), 0);
}
