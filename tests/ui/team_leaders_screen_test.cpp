// Team leaders: the two tabs, and the general team leader switch stored at
// once, with a failed write shown and the stored flag kept.
#include "services/data/data_service.h"
#include "support/store_test_support.h"
#include "ui/screens/team_leaders/general_team_leaders_tab.h"
#include "ui/screens/team_leaders/team_leaders_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_list_model.h"

#include <QAbstractItemModelTester>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stores two staff members with fixed identifiers: ann with a name and a role, and x with neither.
struct TeamLeadersTest : ::testing::Test {
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};

    TeamLeadersTest() {
        EmployeeModel ann, nameless;
        ann.id = "ann";
        ann.name = "Ann";
        ann.role = "Nurse";
        nameless.id = "x";
        await(data.addEmployee(ann));
        await(data.addEmployee(nameless));
    }
    // Reads the flag from the data service rather than the model, so it shows what was stored.
    bool storedFlag(const QString& id) { return await(data.fetchEmployeeById(id))->isGeneralTeamLeader; }
};

// The card a view shows for a record, wherever its order puts it.
QModelIndex shownRow(const QAbstractItemView* view, const QString& id) {
    // Searches from row 0 for the first exact identifier match; value gives an invalid index when
    // nothing matches.
    const QModelIndexList found =
        view->model()->match(view->model()->index(0, 0), RecordListModelBase::IdRole, id, 1, Qt::MatchExactly);
    return found.value(0);
}

}  // namespace

TEST_F(TeamLeadersTest, TabsAndTheGeneralFlagStoredAtOnce) {
    TeamLeadersScreen screen(data);
    screen.show();
    ASSERT_EQ(screen.tabs()->count(), 2);
    EXPECT_EQ(screen.tabs()->tabText(0), "Client Assignments");
    EXPECT_EQ(screen.tabs()->tabText(1), "General Team Leaders");

    GeneralTeamLeadersTab* tab = screen.generalTab();
    QAbstractItemModelTester tester(tab->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(spinUntil([&] { return tab->model()->rowCount() == 2; }));
    // Row 0 is Ann, with avatar A and her role as the only line; the nameless record shows a
    // question mark.
    EXPECT_EQ(tab->model()->index(0).data(CardRole::AvatarText).toString(), "A");
    EXPECT_EQ(tab->model()->index(0).data(CardRole::Lines).toStringList(), QStringList{"Nurse"});
    EXPECT_EQ(tab->model()->index(1).data(CardRole::AvatarText).toString(), "?");

    // Activating a card toggles the flag, and the change is written to the store.
    emit tab->view()->cardActivated(shownRow(tab->view(), "ann"));
    ASSERT_TRUE(spinUntil([&] { return tab->model()->index(0).data(Qt::CheckStateRole) == Qt::Checked; }));
    EXPECT_TRUE(storedFlag("ann"));
    // The tick can also be cleared through the model's setData, and that change is stored as well.
    EXPECT_TRUE(tab->model()->setData(tab->model()->index(0), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(spinUntil([&] { return tab->model()->index(0).data(Qt::CheckStateRole) == Qt::Unchecked; }));
    EXPECT_FALSE(storedFlag("ann"));
}

TEST_F(TeamLeadersTest, AFailedFlagChangeIsShownAndTheStoredFlagStays) {
    GeneralTeamLeadersTab tab(data);
    tab.show();
    ASSERT_TRUE(spinUntil([&] { return tab.model()->rowCount() == 2; }));
    // Makes the store fail when it writes the employee ann, so the flag change cannot be saved.
    failInsertOf(temp.databasePath(), Collections::employees, "ann");
    emit tab.view()->cardActivated(shownRow(tab.view(), "ann"));
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(&tab) != nullptr; }));
    EXPECT_EQ(MessageBar::current(&tab)->text(), "Error: Failed to update employee: Planted failure");
    EXPECT_EQ(MessageBar::current(&tab)->kind(), MessageKind::error);
    // After the failed write the tick returns to unticked, matching the flag that stayed in the
    // store.
    EXPECT_EQ(tab.model()->index(0).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_FALSE(storedFlag("ann"));
}
