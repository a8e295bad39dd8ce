/*
 * Drives the rota's dialogs (the candidate picker, the shift pattern editor, the auto-fill preview
 * and the scheduler warnings list) through their public accessors, as a user or a screen reader
 * would. Each dialog is built from small in-memory fixtures. PickerStaff gives five candidates
 * with mixed scores and verdicts, and PreviewWorld gives two clients, two patterns and a schedule
 * result whose order differs from slot text order. Most tests first run the dialog's model through
 * QAbstractItemModelTester, then compare whole columns of display and accessibility text with
 * column(), then act by clicks, keys or accessible actions. They end by checking the dialog's
 * result, its chosen value or its emitted signal.
 */
#include "ui/screens/rota/auto_fill_preview_dialog.h"
#include "ui/screens/rota/candidate_picker_dialog.h"
#include "ui/screens/rota/scheduler_warnings_dialog.h"
#include "ui/screens/rota/shift_pattern_dialog.h"
#include "ui/screens/rota/warning_list_view.h"

#include "support/engine_fixtures.h"
#include "support/test_support.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QComboBox>
#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clicks the middle of a list row.
void clickRow(QListView* list, int row) {
    // Scrolls first so that visualRect gives a rectangle inside the viewport; a row that is out of
    // view would otherwise send the click somewhere else.
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

// Collects one role's text from column 0 of every row, in row order, so that a whole list's order
// and content can be compared in one assertion; an empty model gives an empty list.
QStringList column(const QAbstractItemModel* model, int role = Qt::DisplayRole) {
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r) texts.append(model->index(r, 0).data(role).toString());
    return texts;
}

// The row keeps a pointer to the staff record rather than a copy, so the record must outlive the
// row. isValid is true only for the ok severity, and the message defaults to empty.
CandidateRow candidate(const EmployeeModel& staff, qint64 total, ValidationSeverity severity = ValidationSeverity::ok,
                       const QString& message = {}) {
    CandidateRow row;
    row.staff = &staff;
    row.verdict = {severity == ValidationSeverity::ok, message, severity};
    row.score.total = total;
    return row;
}

// Holds the five staff records that rows() points into; dialogs built from rows() are created
// after this struct in each test, so the pointers stay valid for the test's length.
struct PickerStaff {
    EmployeeModel ann = fixture::person("ann"), bob = fixture::person("bob"), cat = fixture::person("cat"),
                  dan = fixture::person("dan"), eve = fixture::person("eve");
    PickerStaff() {
        // Derives the shown name from the identifier by capitalising its first letter, so "ann"
        // becomes "Ann".
        for (EmployeeModel* e : {&ann, &bob, &cat, &dan, &eve}) e->name = e->id.at(0).toUpper() + e->id.mid(1);
    }
    // In staff order, as the engine gives them.
    QList<CandidateRow> rows() const {
        // Scores and verdicts: Ann 100 ok, Bob 900 blocked, Cat 500 warning, Dan 500 ok, Eve -50
        // blocked; this mix covers a tie, a blocked top score and a negative score.
        return {candidate(ann, 100), candidate(bob, 900, ValidationSeverity::block, "P1 Block: On holiday"),
                candidate(cat, 500, ValidationSeverity::warning, "Wrong group"), candidate(dan, 500),
                candidate(eve, -50, ValidationSeverity::block, "P1 Block: Contract Expired")};
    }
};

}  // namespace

TEST(CandidatePickerDialog, ListsPlaceableByScoreThenBlockedGreyedAndNotChoosable) {
    PickerStaff s;
    // The picker takes the slot's label, which it puts into the window title after "Assign — ",
    // and the candidate rows.
    CandidatePickerDialog dialog(QStringLiteral("Client c1 · Mon 06 May · am"), s.rows());
    QAbstractItemModelTester tester(dialog.candidateList()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel* model = dialog.candidateList()->model();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Assign — Client c1 · Mon 06 May · am"));
    // A warning is placeable; equal scores keep staff order; a blocked 900 still comes last.
    EXPECT_EQ(column(model), (QStringList{"Cat", "Dan", "Ann", "Bob", "Eve"}));
    // A row's accessible name is its display text.
    EXPECT_EQ(column(model, Qt::AccessibleTextRole), column(model));
    // Only the three placeable rows (Cat, Dan, Ann) are enabled; Bob and Eve at rows 3 and 4 are
    // not.
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(bool(model->index(r, 0).flags() & Qt::ItemIsEnabled), r < 3) << r;
    // Every row tells its total; blocked rows first say why.
    EXPECT_EQ(column(model, Qt::AccessibleDescriptionRole),
              (QStringList{"Score 500. No scoring factors applied", "Score 500. No scoring factors applied",
                           "Score 100. No scoring factors applied", "P1 Block: On holiday. Score 900",
                           "P1 Block: Contract Expired. Score -50"}));
    // With no occupant name given, the dialog has no Remove button at all.
    EXPECT_EQ(dialog.removeButton(), nullptr);

    dialog.show();
    // Row 3 is Bob, who is blocked: the click neither closes the dialog nor records a choice.
    clickRow(dialog.candidateList(), 3);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.chosenStaffId());

    // Row 1 is Dan, who is placeable: one click closes the dialog and records "dan", and it is not
    // a removal.
    clickRow(dialog.candidateList(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.chosenStaffId(), std::optional<QString>(QStringLiteral("dan")));
    EXPECT_FALSE(dialog.removeChosen());
}

TEST(CandidatePickerDialog, ScreenReadersFindBlockedRowsDisabledAndEveryRowsTotal) {
    PickerStaff s;
    CandidatePickerDialog dialog(QStringLiteral("slot"), s.rows());
    dialog.show();
    // Goes through Qt's accessibility layer rather than the widget, so the test checks what a
    // screen reader receives.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog.candidateList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 5);
    const struct {
        const char* name;
        const char* description;
        bool disabled;
    } rows[] = {{"Cat", "Score 500. No scoring factors applied", false},
                {"Dan", "Score 500. No scoring factors applied", false},
                {"Ann", "Score 100. No scoring factors applied", false},
                {"Bob", "P1 Block: On holiday. Score 900", true},
                {"Eve", "P1 Block: Contract Expired. Score -50", true}};
    for (int r = 0; r < 5; ++r) {
        QAccessibleInterface* row = list->child(r);
        ASSERT_NE(row, nullptr) << r;
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8(rows[r].name)) << r;
        EXPECT_EQ(row->text(QAccessible::Description), QString::fromUtf8(rows[r].description)) << r;
        EXPECT_EQ(row->state().disabled, rows[r].disabled) << r;
        // A disabled row exposes no actions at all, so a screen reader offers no press on a
        // blocked candidate.
        EXPECT_EQ(row->actionInterface()->actionNames().isEmpty(), rows[r].disabled) << r;
        // Parent and child lookups must agree both ways for a screen reader to walk the list.
        EXPECT_EQ(list->indexOfChild(row), r);
        EXPECT_EQ(list->child(r), row);
    }
    // A blocked row offers nothing; pressing a placeable one chooses it.
    list->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Gives any queued handling a short time to run, so the check that the blocked press left the
    // dialog open is not made too early.
    spinFor(20);
    EXPECT_TRUE(dialog.isVisible());
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press on Dan may close the dialog through the event loop, so the test waits for it
    // rather than checking at once.
    EXPECT_TRUE(spinUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.chosenStaffId(), std::optional<QString>(QStringLiteral("dan")));
}

TEST(CandidatePickerDialog, KeyboardChoosesTheFocusedRowAndEscapeCancels) {
    PickerStaff s;
    CandidatePickerDialog chooses(QStringLiteral("slot"), s.rows());
    chooses.show();
    // One Down then Return lands on Dan at row 1, so the list starts with its current row on Cat,
    // the first row.
    QTest::keyClick(chooses.candidateList(), Qt::Key_Down);
    QTest::keyClick(chooses.candidateList(), Qt::Key_Return);
    EXPECT_EQ(chooses.result(), QDialog::Accepted);
    EXPECT_EQ(chooses.chosenStaffId(), std::optional<QString>(QStringLiteral("dan")));

    CandidatePickerDialog cancels(QStringLiteral("slot"), s.rows());
    cancels.show();
    QTest::keyClick(cancels.candidateList(), Qt::Key_Escape);
    EXPECT_EQ(cancels.result(), QDialog::Rejected);
    EXPECT_FALSE(cancels.chosenStaffId());
}

TEST(CandidatePickerDialog, AnOccupiedSlotOffersToRemoveItsOccupant) {
    PickerStaff s;
    // The third argument names the slot's present occupant, which makes the dialog show a Remove
    // button labelled with that name.
    CandidatePickerDialog dialog(QStringLiteral("slot"), s.rows(), QStringLiteral("Ann"));
    ASSERT_NE(dialog.removeButton(), nullptr);
    EXPECT_EQ(dialog.removeButton()->text(), QStringLiteral("Remove Ann"));
    EXPECT_EQ(dialog.removeButton()->accessibleName(), QStringLiteral("Remove Ann"));
    dialog.show();
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    // Remove closes the dialog as accepted but with no staff chosen; the caller tells a removal
    // from a choice by removeChosen().
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.removeChosen());
    EXPECT_FALSE(dialog.chosenStaffId());
}

// Hours take one or two digits from 0 to 23, and minutes take exactly two digits from 00 to 59.
// "8:00" is accepted, while "8:5", a leading space, a seconds field, a sign or a three-digit hour
// are format errors. An hour of 24 or more with a well-formed shape is reported as an hour error
// rather than a format error.
TEST(ShiftPatternDialog, AcceptsOnlyHoursAndMinutesInRangeAndSaysWhatIsWrong) {
    const QString format = QStringLiteral("Enter times as HH:MM");
    const QString hours = QStringLiteral("Hours run from 00 to 23");
    const QString minutes = QStringLiteral("Minutes run from 00 to 59");
    const struct {
        const char* text;
        QString problem;  // empty: saved
    } cases[] = {{"08:00", {}},     {"8:00", {}},      {"00:00", {}},     {"23:59", {}},      {"24:00", hours},
                 {"25:00", hours},  {"99:59", hours},  {"12:60", minutes}, {"23:99", minutes}, {"8:5", format},
                 {"800", format},   {"", format},      {"08:00:00", format}, {"-1:00", format}, {" 8:00", format},
                 {"ab:cd", format}, {"123:00", format}, {"08-00", format}};
    // Each case runs in a fresh dialog, so an error left by one case cannot leak into the next.
    for (const auto& c : cases) {
        ShiftPatternDialog dialog;
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("Night"));
        dialog.startField()->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.isVisible(), !c.problem.isEmpty()) << "start " << c.text;
        EXPECT_EQ(dialog.errorText(), c.problem) << c.text;
        // After a rejected start time, focus returns to the start field so the user can correct it
        // at once.
        if (!c.problem.isEmpty()) EXPECT_EQ(dialog.focusWidget(), dialog.startField()) << c.text;

        // A separate dialog is used for the end time, so the start keeps its valid default of
        // 08:00 and only the end field is judged.
        ShiftPatternDialog endDialog;
        endDialog.show();
        endDialog.nameField()->setText(QStringLiteral("Night"));
        endDialog.endField()->setText(QString::fromUtf8(c.text));
        QTest::mouseClick(endDialog.saveButton(), Qt::LeftButton);
        EXPECT_EQ(endDialog.isVisible(), !c.problem.isEmpty()) << "end " << c.text;
        EXPECT_EQ(endDialog.errorText(), c.problem) << "end " << c.text;
    }
}

// The name is checked before the times: with "25:00" as the start, the first error still asks for
// a name. A name of spaces only counts as empty.
TEST(ShiftPatternDialog, AnEmptyNameAsksForOneBeforeTheTimes) {
    for (const char* name : {"", "   "}) {
        ShiftPatternDialog dialog;
        dialog.show();
        dialog.nameField()->setText(QString::fromUtf8(name));
        dialog.startField()->setText(QStringLiteral("25:00"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.errorText(), QStringLiteral("Enter a name")) << '"' << name << '"';
        EXPECT_EQ(dialog.focusWidget(), dialog.nameField());
        // Named, the times are checked next.
        dialog.nameField()->setText(QStringLiteral("Night"));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.errorText(), QStringLiteral("Hours run from 00 to 23"));
    }
}

// A new pattern starts as 08:00 to 20:00 and gets an identifier equal to the milliseconds since
// the epoch at the time of saving.
TEST(ShiftPatternDialog, AddsWithDefaultsAndANewIdentifier) {
    ShiftPatternDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Shift"));
    EXPECT_EQ(dialog.startField()->text(), QStringLiteral("08:00"));
    EXPECT_EQ(dialog.endField()->text(), QStringLiteral("20:00"));
    dialog.show();
    // An empty name keeps the dialog open and asks for one.
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // The empty-name check runs on a press of Save as well as on Return.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.errorText(), QStringLiteral("Enter a name"));

    // Taken before the name is typed, so the identifier made on Return must lie between this time
    // and the time read just after acceptance.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QTest::keyClicks(dialog.nameField(), QStringLiteral("Night"));
    // Return in the name field submits the dialog, the same as a press of Save.
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ShiftPattern p = dialog.pattern();
    EXPECT_GE(p.id.toLongLong(), before);
    EXPECT_LE(p.id.toLongLong(), QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(p.name, QStringLiteral("Night"));
    EXPECT_EQ(p.startTime, QStringLiteral("08:00"));
    EXPECT_EQ(p.endTime, QStringLiteral("20:00"));
    // A new pattern gets the fixed colour 0xFFE0F2F1.
    EXPECT_EQ(p.colorValue, 0xFFE0F2F1);
}

TEST(ShiftPatternDialog, EditKeepsTheIdentifierAndResetsTheColour) {
    // Stores "7:30" with a one-digit hour, which the dialog shows as stored and accepts on save.
    ShiftPattern stored = fixture::pattern("am", "7:30", "14:00", "AM");
    stored.colorValue = 0xFF123456;
    ShiftPatternDialog dialog(stored);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Shift Pattern"));
    EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("AM"));
    EXPECT_EQ(dialog.startField()->text(), QStringLiteral("7:30"));
    EXPECT_EQ(dialog.nameField()->accessibleName(), QStringLiteral("Name (e.g. AM, PM, Night)"));
    dialog.show();
    dialog.endField()->setText(QStringLiteral("15:00"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.pattern().id, QStringLiteral("am"));
    EXPECT_EQ(dialog.pattern().endTime, QStringLiteral("15:00"));
    // The stored colour 0xFF123456 is replaced on save by the dialog's own patternColor constant.
    EXPECT_EQ(dialog.pattern().colorValue, ShiftPatternDialog::patternColor);
}

namespace {

// Client c1 has Ann and Bob as regular staff, and c2 has none. The scheduler's three assignments
// (c2 Mon am to Ann, c1 Tue pm to Ann, c1 Mon am to Bob) are in a different order from the slot
// identifiers' text order.
struct PreviewWorld {
    QList<ServiceUserModel> clients = {fixture::client("c1"), fixture::client("c2")};
    QList<ShiftPattern> patterns = {fixture::pattern("am", "08:00", "14:00", "AM"),
                                    fixture::pattern("pm", "14:00", "20:00", "PM")};
    EmployeeModel ann = fixture::person("ann"), bob = fixture::person("bob");
    ScheduleResult result;

    PreviewWorld() {
        clients[0].assignedStaffIds = {"ann", "bob"};
        ann.name = "Ann";
        bob.name = "Bob";
        // The scheduler's order differs from the slots' text order.
        result.assignments = {{"c2_2024-05-06_am", ann}, {"c1_2024-05-07_pm", ann}, {"c1_2024-05-06_am", bob}};
        // Only c1's Monday slot has a reason, so only one proposal row carries a description.
        result.reasons = {{"c1_2024-05-06_am", "Regular carer +1000"}};
        result.warnings = {{"Client c2", "No suitable staff", "c2_2024-05-07_pm"}};
    }
};

}  // namespace

TEST(AutoFillPreviewDialog, ShowsFiguresAndProposalsInSlotOrder) {
    PreviewWorld w;
    AutoFillPreviewDialog dialog(w.result, w.clients, w.patterns);
    QAbstractItemModelTester tester(dialog.proposalList()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Two of three proposals go to one of the client's regular staff: 66.7 rounds to 67.
    EXPECT_EQ(dialog.chipTexts(), (QStringList{"3 filled", "1 unfilled", "67% regular carers"}));
    // Rows are sorted by slot text (c1 Monday, c1 Tuesday, c2 Monday) and show the client, the
    // day, the pattern name and the staff.
    EXPECT_EQ(column(dialog.proposalList()->model()),
              (QStringList{"Client c1 · Mon 06 May · AM  →  Bob", "Client c1 · Tue 07 May · PM  →  Ann",
                           "Client c2 · Mon 06 May · AM  →  Ann"}));
    EXPECT_EQ(column(dialog.proposalList()->model(), Qt::AccessibleDescriptionRole),
              (QStringList{"Regular carer +1000", "", ""}));
    // All proposals start ticked, so the title and the Apply button both count 3.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto-Fill Preview (3 of 3 selected)"));
    EXPECT_EQ(dialog.applyButton()->text(), QStringLiteral("Apply 3"));

    // A proposal for a client who no longer exists is filled but never regular.
    w.result.assignments.push_back({"gone_2024-05-06_am", w.ann});
    // With a fourth proposal for an unknown client, the regular share is 2 regular out of 4
    // filled, which is 50%.
    AutoFillPreviewDialog withStranger(w.result, w.clients, w.patterns);
    EXPECT_EQ(withStranger.chipTexts().at(2), QStringLiteral("50% regular carers"));

    // A client whose identifier holds "_" is still the proposal's client.
    w.clients.append(fixture::client("c_3"));
    // Ann is now regular for c_3, and the fourth proposal is moved to c_3. The share rises to 3 of
    // 4, which is 75%, so the client is found by its full identifier "c_3" and not by the text
    // before the first underscore.
    w.clients.last().assignedStaffIds = {"ann"};
    w.result.assignments.back().first = "c_3_2024-05-06_am";
    AutoFillPreviewDialog underscored(w.result, w.clients, w.patterns);
    EXPECT_EQ(underscored.chipTexts().at(2), QStringLiteral("75% regular carers"));
}

TEST(AutoFillPreviewDialog, TogglesAndAppliesTheTickedProposalsInTheSchedulersOrder) {
    PreviewWorld w;
    AutoFillPreviewDialog dialog(w.result, w.clients, w.patterns);
    dialog.show();
    QListView* list = dialog.proposalList();
    // Bundles the title, the Apply label and whether Apply is enabled, so each state is checked in
    // one comparison.
    const auto state = [&] {
        return std::make_tuple(dialog.windowTitle(), dialog.applyButton()->text(), dialog.applyButton()->isEnabled());
    };

    clickRow(list, 0);  // unticks Bob's slot
    EXPECT_EQ(state(), std::make_tuple(QStringLiteral("Auto-Fill Preview (2 of 3 selected)"), QStringLiteral("Apply 2"), true));
    // All but one ticked: "Toggle all" ticks everything, then unticks everything.
    QTest::mouseClick(dialog.toggleAllButton(), Qt::LeftButton);
    // From 2 of 3 ticked, the first press of Toggle all ticks all three; with all ticked, the next
    // press unticks all, which disables Apply at 0.
    EXPECT_EQ(dialog.selectedCount(), 3);
    QTest::mouseClick(dialog.toggleAllButton(), Qt::LeftButton);
    EXPECT_EQ(state(), std::make_tuple(QStringLiteral("Auto-Fill Preview (0 of 3 selected)"), QStringLiteral("Apply 0"), false));
    QTest::mouseClick(dialog.toggleAllButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.selectedCount(), 3);

    // Space ticks and unticks the focused row.
    list->setFocus();
    // Row 0 is Bob's c1 Monday slot in display order, which Space unticks again after Toggle all
    // re-ticked everything.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // The Apply button's accessible name follows its count.
    EXPECT_EQ(dialog.applyButton()->accessibleName(), QStringLiteral("Apply 2"));

    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only the ticked proposals are returned, in the scheduler's order (c2 Monday, then c1
    // Tuesday), not in the list's display order.
    const AssignmentMap accepted = dialog.accepted();
    ASSERT_EQ(accepted.size(), 2);
    EXPECT_EQ(accepted.entries()[0].first, QStringLiteral("c2_2024-05-06_am"));
    EXPECT_EQ(accepted.entries()[1].first, QStringLiteral("c1_2024-05-07_pm"));
    EXPECT_EQ(accepted.staffAt(QStringLiteral("c1_2024-05-07_pm"))->id, QStringLiteral("ann"));
}

TEST(SchedulerWarningsDialog, NamesSlotsAndChoosesOnlyRowsWithASlot) {
    PreviewWorld w;
    const QList<SchedulerWarning> warnings = {{"Client c1", "No staff available at all", ""},
                                              {"Client c2", "No suitable staff", "c2_2024-05-07_pm_1"}};
    SchedulerWarningsDialog dialog(warnings, w.clients, w.patterns);
    QAbstractItemModelTester tester(dialog.warningList()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Some Slots Could Not Be Filled"));
    // A row with no slot shows its message as the description; a row with a slot shows the slot's
    // label instead.
    EXPECT_EQ(column(dialog.warningList()->model()), (QStringList{"Client c1", "Client c2"}));
    EXPECT_EQ(column(dialog.warningList()->model(), Qt::AccessibleDescriptionRole),
              (QStringList{"No staff available at all", "Client c2 · Tue 07 May · PM place 2"}));

    QSignalSpy chosen(&dialog, &SchedulerWarningsDialog::slotChosen);
    dialog.show();
    // Clicking the row without a slot neither emits slotChosen nor closes the dialog.
    clickRow(dialog.warningList(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(chosen.count(), 0);
    // Clicking a row with a slot closes the dialog and emits that slot's identifier exactly as
    // given.
    clickRow(dialog.warningList(), 1);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("c2_2024-05-07_pm_1"));
}

TEST(SchedulerWarningsDialog, EnterChoosesTheFocusedSlot) {
    PreviewWorld w;
    SchedulerWarningsDialog dialog(w.result.warnings, w.clients, w.patterns);
    QSignalSpy chosen(&dialog, &SchedulerWarningsDialog::slotChosen);
    dialog.show();
    // Sets the current row directly so that Return acts on a known row: the only warning, for c2's
    // Tuesday pm slot.
    dialog.warningList()->setCurrentIndex(dialog.warningList()->model()->index(0, 0));
    QTest::keyClick(dialog.warningList(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("c2_2024-05-07_pm"));
}

TEST(AutoFillPreviewDialog, LongReasonsWrapOverAsManyLinesAsTheyNeed) {
    PreviewWorld w;
    const QString longReason = QStringLiteral(
        "Team Leader +1000 · Regular carer +800 · Group match +600 · Location match +400 · Under contract hours +200 "
        "· Continuity +100 · Preferred shift +50 · Fair share of weekends +25");
    // Row 0 gets a reason long enough to wrap, row 1 a one-line reason, and row 2 none, so each
    // row's height shows how many lines it uses.
    w.result.reasons = {{"c1_2024-05-06_am", longReason}, {"c1_2024-05-07_pm", "Regular carer +1000"}};
    AutoFillPreviewDialog dialog(w.result, w.clients, w.patterns);
    dialog.show();
    QListView* list = dialog.proposalList();
    QApplication::processEvents();
    const auto height = [&](int row) { return list->visualRect(list->model()->index(row, 0)).height(); };
    // One line of the list's font, the least extra height that a wrapped second line must add.
    const int line = list->fontMetrics().height();
    // Sorted: c1 Monday (long), c1 Tuesday (short), c2 Monday (none).
    EXPECT_GE(height(0), height(1) + line) << "the long reason takes more than one line";
    // Even a one-line reason makes its row taller than a row with no reason.
    EXPECT_GT(height(1), height(2));

    // Narrower, the long reason takes more lines still; nothing is cut.
    const int wide = height(0);
    // A narrower dialog makes the long reason wrap over more lines, so row 0 gets taller rather
    // than cutting the text.
    dialog.resize(360, dialog.height());
    QApplication::processEvents();
    EXPECT_GT(height(0), wide);
}

TEST(AutoFillPreviewDialog, OffersTheOtherModeAndCountsClientsWithoutAVisit) {
    PreviewWorld w;
    ScheduleCoverage coverage;
    coverage.clientsWithoutVisit = 2;
    // Opened in the cover-every-client mode with a coverage count, the dialog adds a fourth chip
    // counting clients without a visit.
    AutoFillPreviewDialog dialog(w.result, w.clients, w.patterns, nullptr, AutoFillMode::coverEveryClient, coverage);
    EXPECT_EQ(dialog.chipTexts(), (QStringList{"3 filled", "1 unfilled", "67% regular carers",
                                               "2 clients without a visit on some day"}));
    QComboBox* mode = dialog.modeChoice();
    EXPECT_EQ(mode->currentText(), "Cover every client");
    EXPECT_EQ(mode->accessibleName(), "Auto-Fill mode");
    std::vector<AutoFillMode> chosen;
    QObject::connect(&dialog, &AutoFillPreviewDialog::modeChosen, [&](AutoFillMode m) { chosen.push_back(m); });
    dialog.show();

    // Picking the mode shown changes nothing; the other one closes the dialog unapplied.
    emit mode->activated(mode->currentIndex());
    // Activating the mode already shown emits nothing and leaves the dialog open.
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(dialog.isVisible());
    // Choosing the other mode emits modeChosen with it and closes the dialog as rejected, so
    // nothing is applied and the caller can run Auto-Fill again.
    mode->setCurrentIndex(mode->findText("Fill in order"));
    emit mode->activated(mode->currentIndex());
    EXPECT_EQ(chosen, std::vector<AutoFillMode>{AutoFillMode::fillInOrder});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
