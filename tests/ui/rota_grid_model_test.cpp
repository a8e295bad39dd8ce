// The rota grid model: one index per slot, its roles, accessible texts, and
// edits that go through the document's undo history.
#include "ui/screens/rota/rota_grid_model.h"

#include "support/rota_test_support.h"
#include "ui/screens/rota/rota_document.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QUndoStack>

namespace {

// Fixture shared by every test: a small world of staff, clients and patterns, a document over it,
// the grid model on the document, and a model tester that reports inconsistencies as warnings
// rather than failures.
class RotaGridModelTest : public ::testing::Test {
protected:
    RotaGridModelTest() {
        // Three staff: Ann with no group, Nora in the group North, and Al, who has a holiday.
        w.putStaff(RotaWorld::staff("s1", "Ann"));
        w.putStaff(RotaWorld::staff("north", "Nora", {"North"}));
        EmployeeModel away = RotaWorld::staff("away", "Al");
        // Al's holiday falls on the first day of the week, so dropping him on a Monday slot is
        // refused below.
        away.holidays = {QDateTime(RotaWorld::weekStart(), QTime())};
        w.putStaff(away);
        // By the column and slot expectations below, Cara needs no carer in the morning and three
        // in the afternoon, while Dov needs one of each.
        ServiceUserModel cara = RotaWorld::client("c1", "Cara", 0, 3);
        cara.location = "Leicester";
        ImportantDateModel birthday;
        birthday.date = QDateTime(QDate(2024, 5, 7), QTime());
        birthday.type = "Birthday";
        birthday.description = "Cake";
        // A second date on the same day: the tests expect the text of the first one, "Birthday:
        // Cake", so the first important date of a day wins.
        ImportantDateModel second = birthday;
        second.type = "Visit";
        cara.importantDates = {birthday, second};
        w.putClient(cara);
        w.putClient(RotaWorld::client("c2", "Dov", 1, 1));
        // A third pattern beside am and pm; it has a single place, giving the fifth column of each
        // day.
        w.putPattern(RotaWorld::pattern("zz", "Night", "20:00", "08:00"));
        doc = std::make_unique<RotaDocument>(w.data, RotaWorld::today());
        model = std::make_unique<RotaGridModel>(doc.get());
        // The tester is attached before load() so it also checks the rows and columns the model
        // emits while the document loads.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        doc->load();
        // Loading finishes asynchronously; the fixture spins the event loop until the document
        // reports it is no longer loading.
        EXPECT_TRUE(spinUntil([&] { return !doc->isLoading(); }));
    }

    // Builds the expected slot id from a day offset from the week start; place 0 is the first
    // place of a pattern.
    QString slot(const QString& client, int day, const QString& pattern, int place = 0) {
        return RotaWorld::slot(client, RotaWorld::weekStart().addDays(day), pattern, place);
    }
    // Wraps a staff id as UTF-8 under the model's staff MIME type, the only format the drop tests
    // below expect to be accepted.
    std::unique_ptr<QMimeData> drag(const QString& staffId) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(RotaGridModel::staffMimeType, staffId.toUtf8());
        return mime;
    }

    RotaWorld w;
    std::unique_ptr<RotaDocument> doc;
    std::unique_ptr<RotaGridModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(RotaGridModelTest, HasOneColumnPerPlaceOfEachDayAndPattern) {
    EXPECT_EQ(model->rowCount(), 2);
    // am: widest need 1; pm: 3; other patterns: 1 -> five columns a day.
    EXPECT_EQ(model->columnCount(), 7 * 5);
    // Rows follow clients, Cara first, and each client's vertical header also carries the
    // location.
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "Cara");
    EXPECT_EQ(model->headerData(0, Qt::Vertical, RotaGridModel::LocationRole).toString(), "Leicester");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, RotaGridModel::PatternNameRole).toString(), "AM");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, RotaGridModel::PlacesRole).toInt(), 3);
    // PlaceRole counts from zero: column 2 is the second afternoon place.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, RotaGridModel::PlaceRole).toInt(), 1);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal, RotaGridModel::PatternTimesRole).toString(), "20:00-08:00");
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Mon 06 AM 08:00-14:00");
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal, RotaGridModel::IsTodayRole).toBool());
    // Column 10 is day 10 / 5 = 2 at offset 0, the morning of the third day, which is today for
    // this world.
    EXPECT_TRUE(model->headerData(10, Qt::Horizontal, RotaGridModel::IsTodayRole).toBool());
}

TEST_F(RotaGridModelTest, AClientNeedingNoStaffHasNoSlotAndExtraPlacesHaveSuffixes) {
    // Cara needs nobody in the morning: no slot, no flags.
    EXPECT_TRUE(model->slotIdAt(model->index(0, 0)).isEmpty());
    EXPECT_EQ(model->flags(model->index(0, 0)), Qt::NoItemFlags);
    EXPECT_EQ(model->slotIdAt(model->index(0, 1)), slot("c1", 0, "pm"));
    EXPECT_EQ(model->slotIdAt(model->index(0, 2)), slot("c1", 0, "pm", 1));
    EXPECT_EQ(model->slotIdAt(model->index(0, 3)), slot("c1", 0, "pm", 2));
    // Dov needs one in the afternoon: the second and third places are no slots.
    EXPECT_EQ(model->slotIdAt(model->index(1, 1)), slot("c2", 0, "pm"));
    EXPECT_TRUE(model->slotIdAt(model->index(1, 2)).isEmpty());
    // Any other pattern has exactly one slot.
    EXPECT_EQ(model->slotIdAt(model->index(0, 4)), slot("c1", 0, "zz"));
    // Day 2 starts at column 2 * 5 = 10; the afternoon places sit at offsets 1 to 3, so the third
    // place is column 10 + 3 = 13.
    EXPECT_EQ(model->indexOfSlot(slot("c1", 2, "pm", 2)), model->index(0, 13));
    EXPECT_FALSE(model->indexOfSlot(slot("c1", 2, "am")).isValid());
    // Dov needs one afternoon carer, so his second afternoon place does not exist and has no
    // index.
    EXPECT_FALSE(model->indexOfSlot(slot("c2", 2, "pm", 1)).isValid());
    EXPECT_FALSE(model->indexOfSlot("nonsense").isValid());
}

TEST_F(RotaGridModelTest, StackedPlacesTakeRowsOfTheirClientInsteadOfColumns) {
    model->setPlacesStacked(true);
    // Cara's widest need is 3 (pm): three rows; Dov's is 1. One column per day and pattern.
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->columnCount(), 7 * 3);
    EXPECT_EQ(model->slotIdAt(model->index(0, 1)), slot("c1", 0, "pm"));
    EXPECT_EQ(model->slotIdAt(model->index(2, 1)), slot("c1", 0, "pm", 2));
    // Cara needs nobody in the morning and only one night carer: the rows below are no slots.
    EXPECT_TRUE(model->slotIdAt(model->index(1, 0)).isEmpty());
    EXPECT_TRUE(model->slotIdAt(model->index(1, 2)).isEmpty());
    EXPECT_EQ(model->slotIdAt(model->index(3, 0)), slot("c2", 0, "am"));
    // Accessible row texts count places from one, so row 1, PlaceRole 1, reads "place 2"; Dov's
    // single row has no place suffix.
    EXPECT_EQ(model->headerData(1, Qt::Vertical, Qt::AccessibleTextRole).toString(), "Cara place 2");
    EXPECT_EQ(model->headerData(3, Qt::Vertical, Qt::AccessibleTextRole).toString(), "Dov");
    EXPECT_EQ(model->headerData(2, Qt::Vertical, RotaGridModel::PlaceRole).toInt(), 2);
    EXPECT_EQ(model->headerData(2, Qt::Vertical, RotaGridModel::PlacesRole).toInt(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Mon 06 PM 14:00-20:00");
    // The important date stars only the first place.
    EXPECT_EQ(model->data(model->index(0, 4), RotaGridModel::ImportantDateRole).toString(), "Birthday: Cake");
    EXPECT_FALSE(model->data(model->index(1, 4), RotaGridModel::ImportantDateRole).isValid());

    // Every slot is found where it is shown, stacked and side by side.
    for (const bool stacked : {true, false}) {
        model->setPlacesStacked(stacked);
        int shown = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString id = model->slotIdAt(model->index(r, c));
                if (id.isEmpty()) continue;
                ++shown;
                EXPECT_EQ(model->indexOfSlot(id), model->index(r, c)) << id.toStdString();
            }
        }
        // Cara: 3 pm + 1 night a day; Dov: am, pm and night.
        EXPECT_EQ(shown, 7 * (4 + 3)) << (stacked ? "stacked" : "side by side");
    }
}

// Identifiers containing underscores must not be confused with the underscore-separated place
// suffix when a slot id is parsed.
TEST_F(RotaGridModelTest, SlotsWhoseIdentifiersHoldAnUnderscoreAreFound) {
    w.putPattern(RotaWorld::pattern("long_day", "Long Day", "08:00", "20:00"));
    w.putClient(RotaWorld::client("c_3", "Eve", 2, 0));
    // Reloading after changing the world rebuilds the grid: the new pattern applies to existing
    // clients too, as the Cara lookup shows.
    doc->load();
    ASSERT_TRUE(spinUntil([&] { return !doc->isLoading(); }));
    for (const QString& id : {slot("c_3", 1, "long_day"), slot("c_3", 1, "am", 1), slot("c1", 3, "long_day")}) {
        const QModelIndex found = model->indexOfSlot(id);
        ASSERT_TRUE(found.isValid()) << id.toStdString();
        EXPECT_EQ(model->slotIdAt(found), id);
    }
    // Only the grid's own spelling of a place is that place.
    EXPECT_FALSE(model->indexOfSlot(slot("c_3", 1, "am") + "_x").isValid());
    // Patterns other than am and pm have one place, so a long-day second place is rejected even
    // though the id is well formed.
    EXPECT_FALSE(model->indexOfSlot(slot("c_3", 1, "long_day", 1)).isValid());
}

TEST_F(RotaGridModelTest, TheFirstImportantDateOfADayStarsTheFirstPlaceOfEachPattern) {
    // Column 6 is Tuesday afternoon, first place (5 + 1); column 9 is Tuesday night (5 + 4). Both
    // are first places and carry the date.
    EXPECT_EQ(model->data(model->index(0, 6), RotaGridModel::ImportantDateRole).toString(), "Birthday: Cake");
    EXPECT_EQ(model->data(model->index(0, 9), RotaGridModel::ImportantDateRole).toString(), "Birthday: Cake");
    // Column 7 is the second afternoon place of the same day and column 1 is Monday afternoon, so
    // neither is starred.
    EXPECT_FALSE(model->data(model->index(0, 7), RotaGridModel::ImportantDateRole).isValid());
    EXPECT_FALSE(model->data(model->index(0, 1), RotaGridModel::ImportantDateRole).isValid());
}

TEST_F(RotaGridModelTest, AccessibleTextsNameTheSlotItsOccupantAndTheVerdict) {
    // Row 1, column 0 is Dov's Monday morning slot; while empty it has a description but no
    // tooltip.
    const QModelIndex index = model->index(1, 0);
    EXPECT_EQ(model->data(index, Qt::AccessibleTextRole).toString(), "Dov · Mon 06 May · AM: empty");
    EXPECT_EQ(model->data(model->index(0, 3), Qt::AccessibleTextRole).toString(),
              "Cara · Mon 06 May · PM place 3: empty");
    EXPECT_EQ(model->data(index, Qt::AccessibleDescriptionRole).toString(), "empty");
    EXPECT_FALSE(model->data(index, Qt::ToolTipRole).isValid());
    // Putting Nora, who is in the North group, on Dov's slot passes but yields a group-mismatch
    // warning, shown in the description, tooltip, severity and border.
    ASSERT_TRUE(model->setData(index, "north", RotaGridModel::StaffIdRole));
    EXPECT_EQ(model->data(index, Qt::AccessibleTextRole).toString(), "Dov · Mon 06 May · AM: Nora");
    EXPECT_EQ(model->data(index, Qt::AccessibleDescriptionRole).toString(), "P3 Warning: Group mismatch");
    EXPECT_EQ(model->data(index, Qt::ToolTipRole).toString(), "P3 Warning: Group mismatch");
    EXPECT_EQ(model->data(index, Qt::DisplayRole).toString(), "Nora");
    EXPECT_EQ(model->data(index, RotaGridModel::SeverityRole).toInt(), int(ValidationSeverity::warning));
    EXPECT_EQ(model->data(index, RotaGridModel::BorderColorRole).value<QColor>(), RotaGridModel::warningColor());
}

TEST_F(RotaGridModelTest, ADescriptionTellsTheImportantDateTheAutoFillReasonAndTheHighlight) {
    const QString starred = slot("c1", 1, "pm");  // Tue 07, Cara's birthday
    const QString reasoned = slot("c2", 1, "am");
    // Al is placed on Tuesday, a day outside his holiday, so the reasoned slot still judges OK.
    doc->applyAutoFill(AssignmentMap::fromFilled({{reasoned, RotaWorld::staff("away", "Al")},
                                                  {starred, RotaWorld::staff("s1", "Ann")}}),
                       {{reasoned, "Team Leader +10"}});
    // Highlights an empty second afternoon place so the description shows the highlight text
    // appended to "empty".
    doc->setHighlightedSlot(slot("c1", 1, "pm", 1));
    const struct {
        QString slotId;
        QString description;
    } cases[] = {
        {starred, "OK. Important date: Birthday: Cake"},
        {reasoned, "OK. Auto-fill: Team Leader +10"},
        {slot("c1", 1, "pm", 1), "empty. Highlighted"},
        {slot("c2", 2, "am"), "empty"},
    };
    // Reads through the index so the request goes through the model's data().
    for (const auto& c : cases)
        EXPECT_EQ(model->indexOfSlot(c.slotId).data(Qt::AccessibleDescriptionRole).toString(), c.description)
            << c.slotId.toStdString();
}

TEST_F(RotaGridModelTest, SlotColoursFollowTheVerdictAndTheHighlight) {
    const QModelIndex index = model->index(1, 0);
    model->setData(index, "s1", RotaGridModel::StaffIdRole);
    // A valid occupant gives the valid border and a fixed fill colour.
    EXPECT_EQ(model->data(index, RotaGridModel::BorderColorRole).value<QColor>(), RotaGridModel::validBorder());
    EXPECT_EQ(model->data(index, RotaGridModel::FillColorRole).value<QColor>(), QColor::fromRgba(0xFF2196F3));
    doc->setHighlightedSlot(slot("c2", 0, "pm"));
    // Row 1, column 1 is Dov's Monday afternoon, the slot just highlighted; the highlight colours
    // apply though it is empty.
    const QModelIndex highlighted = model->index(1, 1);
    EXPECT_EQ(model->data(highlighted, RotaGridModel::BorderColorRole).value<QColor>(),
              RotaGridModel::highlightBorder());
    EXPECT_EQ(model->data(highlighted, RotaGridModel::FillColorRole).value<QColor>(), RotaGridModel::highlightFill());
}

TEST_F(RotaGridModelTest, AutoFillReasonsShowOnlyOnOccupiedSlots) {
    const QString id = slot("c2", 1, "am");
    doc->applyAutoFill(AssignmentMap::fromFilled({{id, RotaWorld::staff("s1", "Ann")}}), {{id, "Team Leader +10"}});
    const QModelIndex index = model->indexOfSlot(id);
    EXPECT_EQ(model->data(index, Qt::ToolTipRole).toString(), "Auto-fill: Team Leader +10");
    // One undo empties the slot, so the auto-fill reason is no longer shown.
    doc->undo();
    EXPECT_FALSE(model->data(index, Qt::ToolTipRole).isValid());
}

TEST_F(RotaGridModelTest, DropsAreJudgedByTheEngineAndPushUndoSteps) {
    const QModelIndex monday = model->index(1, 0);
    // Al is on holiday on Monday: the engine refuses him, and the failed drop pushes nothing onto
    // the undo stack.
    EXPECT_FALSE(model->canDropMimeData(drag("away").get(), Qt::CopyAction, -1, -1, monday));
    EXPECT_FALSE(model->dropMimeData(drag("away").get(), Qt::CopyAction, -1, -1, monday));
    EXPECT_FALSE(doc->canUndo());
    // Nora only draws a warning, which does not block the drop; the drop assigns her and pushes
    // one step.
    EXPECT_TRUE(model->canDropMimeData(drag("north").get(), Qt::CopyAction, -1, -1, monday));
    EXPECT_TRUE(model->dropMimeData(drag("north").get(), Qt::CopyAction, -1, -1, monday));
    EXPECT_EQ(doc->occupant(slot("c2", 0, "am"))->id, "north");
    EXPECT_EQ(doc->undoStack()->count(), 1);
    // No slot, no drop; foreign data, no drop.
    EXPECT_FALSE(model->canDropMimeData(drag("s1").get(), Qt::CopyAction, -1, -1, model->index(0, 0)));
    QMimeData text;
    text.setText("s1");
    // Plain text holding a valid staff id is still refused because it lacks the staff MIME type.
    EXPECT_FALSE(model->canDropMimeData(&text, Qt::CopyAction, -1, -1, monday));
}

TEST_F(RotaGridModelTest, EmptyingASlotThroughTheModelIsOneStep) {
    const QModelIndex index = model->index(1, 0);
    // Assigning and then clearing leaves two undo steps: clearing is a single step of its own.
    model->setData(index, "s1", RotaGridModel::StaffIdRole);
    EXPECT_TRUE(model->setData(index, QString(), RotaGridModel::StaffIdRole));
    EXPECT_EQ(doc->occupant(slot("c2", 0, "am")), nullptr);
    EXPECT_EQ(doc->undoStack()->count(), 2);
    // Clearing a slot that is already empty, or naming an unknown staff id, returns false.
    EXPECT_FALSE(model->setData(index, QString(), RotaGridModel::StaffIdRole));
    EXPECT_FALSE(model->setData(index, "nobody", RotaGridModel::StaffIdRole));
}

TEST_F(RotaGridModelTest, ANewWeekRebuildsTheColumns) {
    doc->setCustomRange({QDate(2024, 5, 9), QDate(2024, 5, 10)});
    // Two days times five columns: the column count changes as soon as the range is set, before
    // loading ends.
    EXPECT_EQ(model->columnCount(), 2 * 5);
    ASSERT_TRUE(spinUntil([&] { return !doc->isLoading(); }));
    // After the reload the first column belongs to the first day of the custom range.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, RotaGridModel::DayRole).toDate(), QDate(2024, 5, 9));
}

}  // namespace
