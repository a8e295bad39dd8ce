/*
 * Checks the rota screen's side panels one widget at a time: the hours bar worked out for one
 * employee, the staff card model and its view, the tabbed sidebar and the buttons on each tab, the
 * conflict panel, and the legend. Each test builds its widget against a fixed today and fills it
 * through setters such as setStaff, setHours, setPatterns, setTrainings and setConflicts. It then
 * reads model roles, catches signals with QSignalSpy, or grabs pixels after applyTheme. Tests that
 * use a model attach QAbstractItemModelTester in Fatal mode, so a broken model contract stops the
 * test. The theme tests switch the theme of the whole application, so they need a QApplication
 * instance.
 */
#include "ui/screens/rota/conflict_panel.h"
#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/rota_legend.h"
#include "ui/screens/rota/rota_sidebar.h"
#include "ui/screens/rota/staff_card_list.h"
#include "ui/screens/rota/staff_hours_bar.h"
#include "ui/screens/rota/warning_list_view.h"
#include "ui/theme/app_theme.h"

#include "support/engine_fixtures.h"
#include "support/test_support.h"
#include "support/widget_lookup.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every panel here gets this as its "today". Service end dates and the active check are judged
// against it.
const QDate today{2024, 5, 8};

// The name is set to the id so that rows and signals can be matched by a short text. A maximum of
// 0 is read as having no maximum, as the last two hours-bar cases show.
EmployeeModel staffWith(const QString& id, double contract, double minimum, double maximum) {
    EmployeeModel e = fixture::person(id);
    e.name = id;
    e.contractHours = contract;
    e.minHours = minimum;
    e.maxHours = maximum;
    return e;
}

}  // namespace

TEST(StaffHoursBar, ColourAndScaleFollowTheHoursAgainstContractMinimumAndMaximum) {
    // Each row gives the limits, the hours worked, the expected colour and the filled fraction.
    // With a 40-hour maximum the fraction is hours / 40, so 19 hours gives 0.475. Both the minimum
    // and the contract count as green, up to and including their value. Anything above the
    // contract is orange up to and including the maximum. Anything above the maximum is red, with
    // the bar clamped at 1.
    const struct {
        const char* name;
        double contract, minimum, maximum, hours;
        QColor color;
        double fraction;
    } cases[] = {
        {"under the minimum", 30, 20, 40, 19, RotaColors::blueGrey, 19.0 / 40},
        {"exactly the minimum", 30, 20, 40, 20, RotaColors::green, 0.5},
        {"exactly the contract", 30, 20, 40, 30, RotaColors::green, 0.75},
        {"over the contract", 30, 20, 40, 30.5, RotaColors::orange, 30.5 / 40},
        {"exactly the maximum", 30, 20, 40, 40, RotaColors::orange, 1.0},
        {"over the maximum, clamped", 30, 20, 40, 50, RotaColors::red, 1.0},
        {"no maximum: 48 scale, red at once", 0, 0, 0, 6, RotaColors::red, 6.0 / 48},
        {"no maximum, no hours", 0, 0, 0, 0, RotaColors::green, 0.0},
    };
    // Without a maximum the scale is 48 hours, and any positive hours are already red. Zero hours
    // stay green with an empty bar.
    for (const auto& c : cases) {
        const StaffHoursBar bar = staffHoursBar(staffWith("s", c.contract, c.minimum, c.maximum), c.hours);
        EXPECT_EQ(bar.color, c.color) << c.name;
        EXPECT_DOUBLE_EQ(bar.fraction, c.fraction) << c.name;
    }
    // The caption shows hours with one decimal, so 8.25 becomes "8.3h". The contract is shown in
    // whole hours, so 37.5 becomes "38h".
    EXPECT_EQ(staffHoursBar(staffWith("s", 37.5, 0, 48), 8.25).caption,
              QStringLiteral("8.3h / contract 38h · max 48h"));
}

TEST(StaffCardModel, NamesCardsAndDragsOnlyActiveStaffById) {
    EmployeeModel active = staffWith("s1", 30, 0, 40), endsToday = staffWith("s2", 30, 0, 40),
                  ended = staffWith("s3", 30, 0, 40), expired = staffWith("s4", 30, 0, 40);
    active.name = "Ann Lee";
    active.assignedGroups = {"North", "Day"};
    // A service end at midnight of today still counts as active: row 1 expects draggable true.
    endsToday.serviceEndDate = QDateTime(today, QTime(0, 0));
    // A service end late yesterday is in the past, so this employee is inactive.
    ended.serviceEndDate = QDateTime(today.addDays(-1), QTime(23, 0));
    // The contract status alone makes a card inactive. The view test uses "EXPIRED" for the same
    // effect, so the match ignores case.
    expired.contractStatus = "Expired";
    // With no groups, the second line is the role alone, with no bullet and no trailing separator.
    endsToday.assignedGroups = {};

    StaffCardModel model(today);
    // The tester watches every later call into the model and stops the test on the first breach of
    // the item-model rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Only s1 has logged hours. The other rows have no entry in the map.
    model.setStaff({active, endsToday, ended, expired}, {{"s1", 12.0}});

    const QModelIndex ann = model.index(0);
    EXPECT_EQ(ann.data(Qt::DisplayRole).toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(ann.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(ann.data(StaffCardModel::SecondLineRole).toString(), QStringLiteral("Carer • North, Day"));
    EXPECT_EQ(model.index(1).data(StaffCardModel::SecondLineRole).toString(), QStringLiteral("Carer"));
    // Rows keep the order given to setStaff, so row r is the r-th employee passed in. The drag
    // flag and ActiveRole must agree on every row.
    const bool draggable[] = {true, true, false, false};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(bool(model.index(r).flags() & Qt::ItemIsDragEnabled), draggable[r]) << r;
        EXPECT_EQ(model.index(r).data(StaffCardModel::ActiveRole).toBool(), draggable[r]) << r;
    }

    // mimeData hands a new object to the caller, so it is owned here.
    std::unique_ptr<QMimeData> mime(model.mimeData({ann}));
    ASSERT_TRUE(mime);
    // The payload is just the staff id bytes under the staff MIME type, which the grid's drop side
    // reads.
    EXPECT_EQ(mime->data(QStringLiteral("application/x-cobalune-staff-id")), QByteArray("s1"));

    // The bars follow new hours without a reset.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // 12 of a 40-hour maximum gives 0.3.
    EXPECT_EQ(ann.data(StaffCardModel::HoursBarRole).value<StaffHoursBar>().fraction, 12.0 / 40);
    // 31 hours is above the 30-hour contract but under the 40-hour maximum, so the bar turns
    // orange. A single dataChanged and no reset keep the existing index `ann` valid.
    model.setHours({{"s1", 31.0}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(ann.data(StaffCardModel::HoursBarRole).value<StaffHoursBar>().color, RotaColors::orange);
}

TEST(StaffCardView, OpensAvailabilityOnlyForActiveStaff) {
    EmployeeModel active = staffWith("s1", 30, 0, 40), expired = staffWith("s2", 30, 0, 40);
    expired.contractStatus = "EXPIRED";
    StaffCardView view(today);
    view.resize(280, 400);
    view.cardModel()->setStaff({active, expired}, {});
    view.show();
    QSignalSpy opened(&view, &StaffCardView::availabilityRequested);
    // The expired row is tried first and must emit nothing. The active row's double click is the
    // first expected emission.
    for (int row : {1, 0}) {
        const QPoint centre = view.visualRect(view.model()->index(row, 0)).center();
        // A real double click: a click, then the second press arrives as a double click.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
    }
    // Return on the current card is the keyboard path to the same signal. It gives the second s1
    // emission.
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("s1"));
    EXPECT_EQ(opened.at(1).at(0).toString(), QStringLiteral("s1"));
}

TEST(RotaSidebar, TabsByNameAndRequestsFromEachTab) {
    RotaSidebar sidebar(today);
    sidebar.show();
    EXPECT_EQ(sidebar.currentTab(), RotaSidebar::StaffTab);
    // The tabs in this order match the tab values 0 to 3, because the loop compares currentTab()
    // with the index.
    const QStringList tabs = {"Staff", "Shifts", "Train", "Priorities"};
    for (int i = 0; i < 4; ++i) {
        auto* tab = childNamed<QToolButton>(&sidebar, tabs[i]);
        ASSERT_NE(tab, nullptr) << tabs[i].toStdString();
        QTest::mouseClick(tab, Qt::LeftButton);
        EXPECT_EQ(sidebar.currentTab(), i);
        EXPECT_TRUE(tab->isChecked());
    }

    QSignalSpy manage(&sidebar, &RotaSidebar::manageStaffRequested);
    QSignalSpy addShift(&sidebar, &RotaSidebar::addShiftRequested);
    QSignalSpy training(&sidebar, &RotaSidebar::trainingPageRequested);
    QSignalSpy priorities(&sidebar, &RotaSidebar::prioritySettingsRequested);
    // Pairs each tab with the button on its panel and the spy for the signal that button must
    // raise.
    const struct {
        int tab;
        const char* button;
        QSignalSpy* spy;
    } requests[] = {{RotaSidebar::StaffTab, "Manage Employees", &manage},
                    {RotaSidebar::ShiftsTab, "Add Shift", &addShift},
                    {RotaSidebar::TrainingTab, "Add Training", &training},
                    {RotaSidebar::PrioritiesTab, "Edit Settings", &priorities}};
    for (const auto& r : requests) {
        // The panel is switched first, so the button is looked up and clicked on the shown panel.
        sidebar.setCurrentTab(r.tab);
        auto* button = childNamed<QAbstractButton>(&sidebar, QString::fromUtf8(r.button));
        ASSERT_NE(button, nullptr) << r.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(r.spy->count(), 1) << r.button;
    }
}

TEST(RotaSidebar, EveryTabIsReachedByTabAndAScreenReadersToggleShowsItsPanel) {
    QWidget window;
    // The sidebar is hosted in a window that can be activated, because Tab moves and focus checks
    // need an active window.
    auto* sidebar = new RotaSidebar(today, &window);
    window.resize(300, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QStringList names = {"Staff", "Shifts", "Train", "Priorities"};
    QList<QToolButton*> tabs;
    for (const QString& name : names) tabs << childNamed<QToolButton>(sidebar, name);
    ASSERT_FALSE(tabs.contains(nullptr));

    // Tab walks the four tabs in order, whichever is shown.
    tabs[0]->setFocus(Qt::TabFocusReason);
    // Tab must reach the next tab button, not a control inside the shown panel.
    for (int i = 1; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), tabs[i]) << names[i].toStdString();
    }
    // Space on the focused tab shows its panel.
    QTest::keyClick(tabs[1], Qt::Key_Space);
    EXPECT_EQ(sidebar->currentTab(), RotaSidebar::ShiftsTab);

    // A screen reader's action on a tab shows its panel; on the shown tab it keeps it.
    for (int i : {3, 2, 0, 0}) {
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(tabs[i]);
        ASSERT_NE(tab->actionInterface(), nullptr);
        const QStringList actions = tab->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        tab->actionInterface()->doAction(actions.first());
        // A screen reader's press acts once its call has been answered.
        spinUntil([&] { return sidebar->currentTab() == i; }, 1000);
        EXPECT_EQ(sidebar->currentTab(), i) << names[i].toStdString();
        // Exactly one tab is checked after each action.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(tabs[j]->isChecked(), j == i) << names[i].toStdString() << " " << j;
    }
}

TEST(RotaSidebar, ShiftCardsEditAndDeleteTheirPattern) {
    RotaSidebar sidebar(today);
    sidebar.setCurrentTab(RotaSidebar::ShiftsTab);
    sidebar.show();
    // The second call replaces the cards built by the first one.
    sidebar.setPatterns({fixture::pattern("am", "08:00", "14:00", "AM")});
    sidebar.setPatterns({fixture::pattern("am", "08:00", "14:00", "AM"), fixture::pattern("n1", "20:00", "08:00", "Night")});
    // The replaced cards are removed by deferred deletion. Flushing DeferredDelete events first
    // keeps them out of the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Four tabs, three header buttons, two buttons per card: the first call's card is gone.
    EXPECT_EQ(sidebar.findChildren<QToolButton*>().size(), 4 + 3 + 2 * 2);

    QSignalSpy edit(&sidebar, &RotaSidebar::editShiftRequested);
    QSignalSpy remove(&sidebar, &RotaSidebar::deleteShiftRequested);
    // Button names join the action, the pattern name and its time range. The night range crosses
    // midnight.
    QTest::mouseClick(childNamed<QToolButton>(&sidebar, "Edit Night (20:00-08:00)"), Qt::LeftButton);
    QTest::mouseClick(childNamed<QToolButton>(&sidebar, "Delete AM (08:00-14:00)"), Qt::LeftButton);
    ASSERT_EQ(edit.count(), 1);
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).toString(), QStringLiteral("n1"));
    EXPECT_EQ(remove.at(0).at(0).toString(), QStringLiteral("am"));
}

TEST(RotaSidebar, TrainingCardsCountAssignedStaffAndShowTheDay) {
    RotaSidebar sidebar(today);
    TrainingModel first;
    first.name = "Manual handling";
    first.date = QDateTime(QDate(2024, 5, 9), QTime(9, 0));
    first.assignedStaffIds = {"s1", "s2"};
    TrainingModel second = first;
    second.name = "First aid";
    second.assignedStaffIds = {};
    sidebar.setTrainings({first, second});
    const QAbstractItemModel* model = sidebar.trainingList()->model();
    // The tester is attached after setTrainings, so it checks the filled model and any later
    // changes.
    QAbstractItemModelTester tester(sidebar.trainingList()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Manual handling"));
    // The description puts the number of assigned staff on its first line and the day and month on
    // its second.
    EXPECT_EQ(model->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("2 Assigned\n09 May"));
    EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("0 Assigned\n09 May"));
    // Training cards are shown for information only and cannot be selected.
    EXPECT_FALSE(model->index(0, 0).flags() & Qt::ItemIsSelectable);
}

TEST(ConflictPanel, HeaderCountsConflictsAndChoosingOneNamesItsSlot) {
    ConflictPanel panel;
    panel.show();
    // With no findings, the header reads "No Conflicts" and the panel starts collapsed.
    EXPECT_EQ(panel.headerButton()->text(), QStringLiteral("No Conflicts"));
    EXPECT_FALSE(panel.isExpanded());
    QTest::mouseClick(panel.headerButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.isExpanded());
    // The first QLabel found is the empty-state text, shown only while the panel is open and has
    // no conflicts.
    auto* allGood = panel.findChild<QLabel*>();
    ASSERT_NE(allGood, nullptr);
    EXPECT_TRUE(allGood->isVisible());
    EXPECT_EQ(allGood->text(), QStringLiteral("All good!"));

    // The first finding has a slot id, which is resolved against the given clients and patterns
    // into client, day and shift. The second has an empty slot id, so its row shows only the name
    // and the message.
    panel.setConflicts({{"Ann", "Double booked on Mon 06 May", "c1_2024-05-06_am"},
                        {"Bob", "Over maximum hours (50.0h > 48.0h)", ""}},
                       {fixture::client("c1")}, {fixture::pattern("am", "08:00", "14:00", "AM")});
    EXPECT_EQ(panel.headerButton()->text(), QStringLiteral("2 Conflicts"));
    EXPECT_EQ(panel.headerButton()->accessibleName(), QStringLiteral("2 Conflicts"));
    // The panel stays open across new findings.
    EXPECT_TRUE(panel.isExpanded());
    WarningListView* list = panel.conflictList();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->index(0, 0).data().toString(),
              QStringLiteral("Ann — Client c1, Mon 06 May AM: Double booked on Mon 06 May"));
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), QStringLiteral("Bob: Over maximum hours (50.0h > 48.0h)"));

    QSignalSpy chosen(&panel, &ConflictPanel::slotChosen);
    // The row without a slot is clicked first and must emit nothing. Only the Ann row emits its
    // slot id.
    for (int row : {1, 0})
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("c1_2024-05-06_am"));

    // Space on the focused header toggles the panel closed, the same as a click does.
    QTest::keyClick(panel.headerButton(), Qt::Key_Space);
    EXPECT_FALSE(panel.isExpanded());
}

TEST(RotaLegend, ExplainsTheVerdictMarksAndTheStar) {
    RotaLegend legend;
    QStringList texts;
    int marks = 0;
    // Label texts and pixmap labels are collected separately, because each mark is an image label
    // beside a text label.
    for (const QLabel* label : legend.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts.append(label->text());
        if (!label->pixmap().isNull()) ++marks;
    }
    // Nothing on the screen makes a "Manual Lock", so the legend does not offer one.
    EXPECT_EQ(texts, (QStringList{"Legend: ", "All OK", "P3-P6 Warning (Group/Hours)",
                                  "P1-P2 Block (Exp/Unavail/Manual)", "Important Date"}));
    EXPECT_EQ(marks, 4);  // check, warning, report, star
}

// A pixel three in from the right edge, on the top rows, is past the legend's content. Comparing
// it against the scheme checks that the background follows each theme.
TEST(RotaLegend, TakesItsBackgroundFromTheThemeInBothModes) {
    RotaLegend legend;
    legend.resize(800, 30);
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        // applyTheme changes the whole application, and the grab is taken afterwards so the new
        // palette is used.
        applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), mode);
        const QImage shot = legend.grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() - 3, 2), QColor::fromRgba(AppTheme::scheme(mode).surfaceContainerLowest))
            << (mode == ThemeMode::dark ? "dark" : "light");
    }
}

TEST(StaffCardView, InactiveCardsAndHoursTracksTakeTheThemesColours) {
    EmployeeModel gone = fixture::person("gone");
    gone.name = "Gone";
    gone.contractStatus = "Expired";
    StaffCardView view(today);
    view.cardModel()->setStaff({gone}, {});
    view.resize(280, 200);
    view.show();
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        applyTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()), mode);
        const QImage shot = view.viewport()->grab().toImage();
        const QRect card = view.visualRect(view.model()->index(0, 0));
        // For an inactive card, the card fill and the empty hours track both use the scheme's
        // surfaceContainerHighest colour.
        const QColor expected = QColor::fromRgba(AppTheme::scheme(mode).surfaceContainerHighest);
        // Right of the initial's circle, below the texts: the card's fill; under the card: the bar's track.
        EXPECT_EQ(shot.pixelColor(card.left() + 44, card.top() + 4), expected) << "card";
        EXPECT_EQ(shot.pixelColor(card.center().x(), card.top() + 52 + 5 + 2), expected) << "track";
    }
}
