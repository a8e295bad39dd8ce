// Long record lists as cards or one line a record: the choice beside the
// search, what it does to the rows, and each list keeping its own choice.
#include "services/data/data_service.h"
#include "support/scoped_settings.h"
#include "support/store_test_support.h"
#include "ui/screens/clients/clients_screen.h"
#include "ui/screens/employees/employees_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/density_choice.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_page.h"

#include <QComboBox>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Twelve records of each kind give the lists rows to measure; screens are waited on until their
// proxy shows all of them.
constexpr int people = 12;

class ListDensityTest : public ::testing::Test {
protected:
    // Each add is awaited so the store holds every employee and service user before any screen is
    // built.
    ListDensityTest() {
        for (int i = 0; i < people; ++i) {
            EmployeeModel e;
            e.name = QStringLiteral("Carer %1").arg(i);
            e.role = QStringLiteral("Nurse");
            await(data.addEmployee(e));
            ServiceUserModel c;
            c.name = QStringLiteral("Client %1").arg(i);
            await(data.addServiceUser(c));
        }
    }

    // Returns null when the screen has no DensityChoice, so ASSERT_NE reports a missing control
    // instead of the test crashing.
    static QComboBox* densityBox(QWidget* screen) {
        auto* choice = screen->findChild<DensityChoice*>();
        return choice ? choice->box() : nullptr;
    }
    static CardListView* list(QWidget* screen) { return screen->findChild<RecordListPage*>()->view(); }
    // The height of the first row's visual rectangle; this needs a shown, laid-out view with at
    // least one row.
    static int rowHeight(QWidget* screen) {
        CardListView* view = list(screen);
        return view->visualRect(view->model()->index(0, 0)).height();
    }

    ScopedSettings settings;
    TempStore temp;
    DataService data{temp.store, temp.dir.path()};
};

TEST_F(ListDensityTest, CompactShowsOneLineARecordAndEachListKeepsItsOwnChoice) {
    auto staff = std::make_unique<EmployeesScreen>(data);
    staff->resize(1000, 700);
    staff->show();
    ASSERT_TRUE(spinUntil([&] { return staff->proxy()->rowCount() == people; }));
    QComboBox* box = densityBox(staff.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), "Show staff as");
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Cards", "Compact"}));
    EXPECT_EQ(box->currentText(), "Cards");
    EXPECT_FALSE(list(staff.get())->isCompact());
    // A short spin lets the view lay out its rows before the first measurement.
    spinFor(20);
    const int cardHeight = rowHeight(staff.get());

    box->setCurrentIndex(box->findText("Compact"));
    spinFor(20);
    EXPECT_TRUE(list(staff.get())->isCompact());
    // At most the height of one line of text and a small avatar: well under the card's.
    EXPECT_LE(rowHeight(staff.get()) * 3, cardHeight * 2);
    EXPECT_EQ(QSettings().value("density/staff").toString(), "compact");

    // A rebuilt staff screen must read the saved "compact" choice back and start in it.
    staff = std::make_unique<EmployeesScreen>(data);
    staff->resize(1000, 700);
    staff->show();
    ASSERT_TRUE(spinUntil([&] { return staff->proxy()->rowCount() == people; }));
    EXPECT_EQ(densityBox(staff.get())->currentText(), "Compact");
    EXPECT_TRUE(list(staff.get())->isCompact());

    // The clients screen is never shown; only its starting choice and its unset settings key are
    // checked.
    ClientsScreen clients(data);
    EXPECT_EQ(densityBox(&clients)->currentText(), "Cards") << "choosing on one list leaves the others";
    EXPECT_FALSE(list(&clients)->isCompact());
    EXPECT_EQ(QSettings().value("density/clients"), QVariant());
}

}  // namespace
