// The rota document: loading (newest load wins, failed loads), the mode, the
// edits and their undo history, copy last week, save and publish, auto-fill.
#include "ui/screens/rota/rota_document.h"

#include "support/rota_test_support.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

// One emission of RotaDocument::message: its text, its kind and its display time in milliseconds.
struct Message {
    QString text;
    MessageKind kind;
    int durationMs;
};

// Four staff (s1 and s2 with no restriction, "north" in the North group, which gives a
// group-mismatch warning, and "away", on holiday on the week's Monday, which blocks) and two
// clients, c1 and c2. Each test opens a document over this store and checks its state through the
// document's accessors.
class RotaDocumentTest : public ::testing::Test {
protected:
    RotaDocumentTest() {
        w.putStaff(RotaWorld::staff("s1", "Ann"));
        w.putStaff(RotaWorld::staff("s2", "Ben"));
        w.putStaff(RotaWorld::staff("north", "Nora", {"North"}));  // group mismatch: a warning
        EmployeeModel away = RotaWorld::staff("away", "Al");
        // The holiday is stored as midnight of the week's Monday, so only Monday's slots are
        // blocked for "away".
        away.holidays = {QDateTime(RotaWorld::weekStart(), QTime())};  // on holiday on Monday: blocked
        w.putStaff(away);
        w.putClient(RotaWorld::client("c1", "Cara", 2, 1));
        w.putClient(RotaWorld::client("c2", "Dov", 1, 1));
    }

    // Connects to message before load() so that messages sent while loading are recorded too, then
    // waits until loading ends.
    std::unique_ptr<RotaDocument> open() {
        auto doc = std::make_unique<RotaDocument>(w.data, RotaWorld::today());
        QObject::connect(doc.get(), &RotaDocument::message, [this](const QString& text, MessageKind kind, int ms) {
            messages.push_back({text, kind, ms});
        });
        doc->load();
        settle(*doc);
        return doc;
    }
    // An ASSERT inside a helper returns only from the helper, so a timeout here is reported but
    // the calling test goes on.
    static void settle(RotaDocument& doc) {
        ASSERT_TRUE(spinUntil([&] { return !doc.isLoading(); }));
    }
    // The slot identifier for a client and pattern on the shown week's Monday; place 0 is the
    // first carer position.
    static QString monday(const QString& client, const QString& pattern, int place = 0) {
        return RotaWorld::slot(client, RotaWorld::weekStart(), pattern, place);
    }
    // Renders each entry as "slot=staff id", or "slot=-" for no staff, in the map's iteration
    // order, so comparisons check order as well as content.
    static QStringList slotsOf(const AssignmentMap& map) {
        QStringList out;
        for (const auto& [slotId, staff] : map) out << slotId + "=" + (staff ? staff->id : "-");
        return out;
    }
    // An empty string when no message has been sent.
    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }

    RotaWorld w;
    std::vector<Message> messages;
};

TEST_F(RotaDocumentTest, OpensOnTheCurrentWeekInLiveModeAndLoadsEverything) {
    // The stored day holds one valid entry and one whose staff identifier "gone" matches nobody.
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s1"}, {monday("c2", "pm"), "gone"}}, false);
    auto doc = open();
    EXPECT_EQ(doc->weekStart(), RotaWorld::weekStart());
    EXPECT_FALSE(doc->isDraft());
    EXPECT_EQ(doc->visibleDates().size(), 7);
    EXPECT_EQ(doc->employees().size(), 4);
    EXPECT_EQ(doc->clients().size(), 2);
    EXPECT_EQ(doc->patterns().size(), 2);
    // A staff identifier that matches nobody is dropped.
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c1", "am") + "=s1"});
    // A successful load leaves the document ready, writable and unmodified, with an empty undo
    // history.
    EXPECT_TRUE(doc->isReady());
    EXPECT_TRUE(doc->canWrite());
    EXPECT_FALSE(doc->isModified());
    EXPECT_FALSE(doc->canUndo());
    EXPECT_TRUE(doc->verdict(monday("c1", "am")).isValid);
    // Hours follow the assignments: one am shift gives s1 6 hours, and s2 with none has 0.
    EXPECT_DOUBLE_EQ(doc->hours("s1"), 6.0);
    EXPECT_DOUBLE_EQ(doc->hours("s2"), 0.0);
}

TEST_F(RotaDocumentTest, OnlyTheNewestLoadAppliesAndEndsTheLoadingState) {
    auto doc = open();
    // Holds every read of the rota days, so each load blocks and can be released in a chosen
    // order.
    w.store->holdReads.insert(Collections::rotaDays);
    doc->load();  // the older load
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 1; }));
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s2"}}, false);
    doc->load();  // the newer one reads s2
    // The second held read belongs to the newer load, made after s2 was stored.
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 2; }));

    // The newer finishes first; the older, finishing late, changes nothing.
    w.store->releaseHeldAt(1);
    // Releasing only the newer read ends loading: the newest load decides both the data and when
    // loading stops.
    ASSERT_TRUE(spinUntil([&] { return !doc->isLoading(); }));
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c1", "am") + "=s2"});
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s1"}}, false);
    // The older read, now released, sees s1 in the store, but its result is thrown away, so s2
    // stays.
    w.store->releaseHeld();
    spinFor(100);
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c1", "am") + "=s2"});
    EXPECT_FALSE(doc->isLoading());
}

TEST_F(RotaDocumentTest, AnOlderLoadFinishingFirstNeitherAppliesNorEndsLoading) {
    auto doc = open();
    w.store->holdReads.insert(Collections::rotaDays);
    doc->load();
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 1; }));
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s1"}}, false);
    doc->load();
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 2; }));
    // Only the older read finishes. It is discarded and loading stays on, so nothing applies until
    // the newest load lands.
    w.store->releaseHeldAt(0);
    spinFor(100);
    EXPECT_TRUE(doc->isLoading());
    EXPECT_TRUE(doc->assignments().isEmpty());
    w.store->releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return !doc->isLoading(); }));
    EXPECT_EQ(doc->assignments().size(), 1);
}

TEST_F(RotaDocumentTest, WeekMovesAreIgnoredWhileLoadingAndDropTheCustomRange) {
    auto doc = open();
    w.store->holdReads.insert(Collections::rotaDays);
    // A one-day range on 9 May replaces the week; the document's week start becomes that day.
    doc->setCustomRange({QDate(2024, 5, 9), QDate(2024, 5, 9)});
    EXPECT_EQ(doc->visibleDates(), QList<QDate>{QDate(2024, 5, 9)});
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 1; }));
    // Both week moves are ignored while the range is still loading, so the week start stays on 9
    // May.
    doc->shiftWeek(7);  // still loading the range: ignored
    doc->jumpToToday();
    EXPECT_EQ(doc->weekStart(), QDate(2024, 5, 9));
    // Reads are no longer held before the release, or the next load would block as well.
    w.store->holdReads.clear();
    w.store->releaseHeld();
    settle(*doc);
    // Once settled, a seven-day shift from 9 May gives 16 May and drops the custom range, back to
    // a seven-day view.
    doc->shiftWeek(7);
    EXPECT_EQ(doc->weekStart(), QDate(2024, 5, 16));
    EXPECT_FALSE(doc->customRange().has_value());
    EXPECT_EQ(doc->visibleDates().size(), 7);
    settle(*doc);
    doc->jumpToToday();
    // Jumping to today returns to the fixture's current week.
    EXPECT_EQ(doc->weekStart(), RotaWorld::weekStart());
    settle(*doc);
}

TEST_F(RotaDocumentTest, ChoosingTheModeReloadsFromThatCollection) {
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s1"}}, false);
    // The same Monday slot holds s1 in the live collection and s2 in the draft collection, so the
    // loaded occupant shows which collection was read.
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s2"}}, true);
    auto doc = open();
    doc->assign(monday("c2", "am"), "s1");
    // Switching to draft discards the unsaved c2 assignment and the undo history, since the rota
    // is read again from the draft collection.
    doc->setDraft(true);
    settle(*doc);
    EXPECT_TRUE(doc->isDraft());
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c1", "am") + "=s2"});
    EXPECT_FALSE(doc->canUndo());
    doc->setDraft(false);
    settle(*doc);
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c1", "am") + "=s1"});
}

TEST_F(RotaDocumentTest, AFailedLoadKeepsTheRotaAndRefusesEveryWriteUntilALoadOfTheShownDaysSucceeds) {
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s1"}}, false);
    auto doc = open();
    w.store->failReads.insert(Collections::rotaDays);
    QSignalSpy failed(doc.get(), &RotaDocument::loadFailed);
    // The shift to the next week, starting 13 May, has its rota read fail, and the document
    // reports the failure both through loadError and through the loadFailed signal.
    doc->shiftWeek(7);
    settle(*doc);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(doc->loadError(), kReadFailure);
    EXPECT_EQ(failed.first().first().toString(), kReadFailure);
    // The old week's assignments are still held, and nothing may write them over the new week.
    EXPECT_EQ(doc->assignments().size(), 1);
    // After the failure the document is neither ready nor writable, because the assignments it
    // holds belong to the previous week.
    EXPECT_FALSE(doc->isReady());
    EXPECT_FALSE(doc->canWrite());
    // The store counts its writes; an unchanged count after save, copy and Auto-Fill shows each of
    // them was refused.
    const int writesBefore = w.store->writes;
    doc->save();
    doc->copyLastWeek();
    doc->runAutoFill();
    spinFor(50);
    EXPECT_EQ(w.store->writes, writesBefore);
    EXPECT_FALSE(w.storedDay(QDate(2024, 5, 13), false).has_value());
    // Auto-Fill, which would otherwise switch to draft, is refused too, so the mode stays live.
    EXPECT_FALSE(doc->isDraft());

    // A retry of the same days that succeeds allows writing again.
    w.store->failReads.clear();
    // Retrying reads the same shown days again; the new week has nothing stored, so the old week's
    // assignment is gone.
    doc->retryLoad();
    settle(*doc);
    EXPECT_TRUE(doc->canWrite());
    EXPECT_TRUE(doc->loadError().isEmpty());
    EXPECT_TRUE(doc->assignments().isEmpty());
}

// A failed read of staff records fails the whole load, even though the rota days read fine.
TEST_F(RotaDocumentTest, AFailedRecordReadFailsTheLoad) {
    auto doc = open();
    w.store->failReads.insert(Collections::employees);
    doc->load();
    settle(*doc);
    EXPECT_FALSE(doc->canWrite());
    EXPECT_EQ(doc->loadError(), kReadFailure);
    // The staff list loaded before the failure is kept.
    EXPECT_EQ(doc->employees().size(), 4);
}

// With unsaved changes, reloadRecords reads the staff again but keeps the rota as edited. s1 now
// reads as Annie, and the deleted s2 loses its slot.
TEST_F(RotaDocumentTest, ReturningFromAPageKeepsAnUnsavedRotaWithItsStaffReadAgain) {
    auto doc = open();
    doc->assign(monday("c1", "am"), "s1");
    doc->assign(monday("c2", "am"), "s2");
    EXPECT_TRUE(doc->isModified());
    EmployeeModel renamed = RotaWorld::staff("s1", "Annie");
    w.putStaff(renamed);
    await(w.temp.store->remove(Collections::employees, "s2"));
    doc->reloadRecords();
    settle(*doc);
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c1", "am") + "=s1"});
    EXPECT_EQ(doc->occupant(monday("c1", "am"))->name, "Annie");
    EXPECT_EQ(doc->employees().size(), 3);
    // The undo history and the modified state both survive reading the staff again.
    EXPECT_TRUE(doc->canUndo());
    EXPECT_TRUE(doc->isModified());

    // Without unsaved changes the return reloads everything.
    doc->undo();
    // Two undos bring the rota back to its loaded state, so the next reloadRecords reads the rota
    // days as well and picks up the newly stored day.
    doc->undo();
    EXPECT_FALSE(doc->isModified());
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c2", "pm"), "s1"}}, false);
    doc->reloadRecords();
    settle(*doc);
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c2", "pm") + "=s1"});
}

TEST_F(RotaDocumentTest, AssignReplacesTheOccupantAndUndoBringsItBack) {
    auto doc = open();
    // assignmentsChanged is emitted once for each assignment.
    QSignalSpy changed(doc.get(), &RotaDocument::assignmentsChanged);
    doc->assign(monday("c1", "am"), "s1");
    EXPECT_EQ(changed.size(), 1);
    doc->assign(monday("c1", "am"), "s2");
    EXPECT_EQ(doc->occupant(monday("c1", "am"))->id, "s2");
    doc->undo();
    EXPECT_EQ(doc->occupant(monday("c1", "am"))->id, "s1");
    doc->redo();
    EXPECT_EQ(doc->occupant(monday("c1", "am"))->id, "s2");
    // Hours follow the redone state: the slot is s2's, so s2 has 6 hours and s1 has 0.
    EXPECT_DOUBLE_EQ(doc->hours("s2"), 6.0);
    EXPECT_DOUBLE_EQ(doc->hours("s1"), 0.0);
}

TEST_F(RotaDocumentTest, VerdictsConflictsAndHoursFollowEveryChange) {
    auto doc = open();
    // "north" is in a different group from the client, which gives a warning that is not valid but
    // is still placed.
    doc->assign(monday("c1", "am"), "north");
    const ValidationResult warning = doc->verdict(monday("c1", "am"));
    EXPECT_EQ(warning.severity, ValidationSeverity::warning);
    EXPECT_FALSE(warning.isValid);
    EXPECT_TRUE(warning.message.contains("Group mismatch"));
    // The same person twice on the same shift is a double booking.
    doc->assign(monday("c1", "am", 1), "s1");
    // Counted after s1 is already in c1's Monday am slot, so the next assignment of s1 to another
    // Monday am slot adds a double booking.
    const qsizetype findingsBefore = doc->conflicts().size();
    doc->assign(monday("c2", "am"), "s1");
    EXPECT_EQ(doc->verdict(monday("c2", "am")).severity, ValidationSeverity::block);
    EXPECT_GT(doc->conflicts().size(), findingsBefore);
    // Two am shifts of 6 hours each give s1 12 hours.
    EXPECT_DOUBLE_EQ(doc->hours("s1"), 12.0);
    doc->undo();
    EXPECT_EQ(doc->conflicts().size(), findingsBefore);
    EXPECT_TRUE(doc->verdict(monday("c2", "am")).isValid);
    EXPECT_DOUBLE_EQ(doc->hours("s1"), 6.0);
}

TEST_F(RotaDocumentTest, TheDragVerdictRefusesBlockedStaffAndLetsWarningsThrough) {
    auto doc = open();
    // "away" is blocked on Monday, the holiday, but is ok on Tuesday, 7 May.
    EXPECT_EQ(doc->verdictForPlacing("away", monday("c1", "am")).severity, ValidationSeverity::block);
    EXPECT_EQ(doc->verdictForPlacing("away", RotaWorld::slot("c1", QDate(2024, 5, 7), "am")).severity,
              ValidationSeverity::ok);
    EXPECT_EQ(doc->verdictForPlacing("north", monday("c1", "am")).severity, ValidationSeverity::warning);
    // An identifier that matches no staff is blocked rather than passed.
    EXPECT_EQ(doc->verdictForPlacing("nobody", monday("c1", "am")).severity, ValidationSeverity::block);
}

TEST_F(RotaDocumentTest, CandidatesAreUnblockedFirstThenByScore) {
    auto doc = open();
    const QList<CandidateRow> rows = doc->candidatesForSlot(monday("c1", "am"));
    // All four staff are listed, with "away", blocked on Monday, last.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.last().staff->id, "away");
    // Checks the first three (unblocked) rows in order: rows 0 and 1, then rows 1 and 2.
    for (int i = 0; i + 1 < 3; ++i) EXPECT_GE(rows[i].score.total, rows[i + 1].score.total);
}

TEST_F(RotaDocumentTest, RemovingAndUndoingPutsTheEntryBackInItsPlace) {
    auto doc = open();
    doc->assign(monday("c1", "am"), "s1");
    doc->assign(monday("c1", "pm"), "s2");
    doc->assign(monday("c2", "pm"), "north");
    // Taken with three entries, so that undoing the removal of the middle one must put it back
    // between the other two.
    const QStringList before = slotsOf(doc->assignments());
    doc->removeOccupant(monday("c1", "pm"));
    EXPECT_EQ(doc->assignments().size(), 2);
    doc->undo();
    EXPECT_EQ(slotsOf(doc->assignments()), before);
    // Removing an empty slot is no step.
    const int steps = doc->undoStack()->count();
    doc->removeOccupant(monday("c2", "am"));
    EXPECT_EQ(doc->undoStack()->count(), steps);
}

TEST_F(RotaDocumentTest, TheHistoryHoldsFiftyStepsAndANewChangeEmptiesRedo) {
    auto doc = open();
    // Even steps put s2 and odd steps put s1, so the 51st step (i = 50) ends on s2, and the
    // 50-step limit drops step one (empty to s2).
    for (int i = 0; i < 51; ++i) doc->assign(monday("c1", "am"), i % 2 ? "s1" : "s2");
    EXPECT_EQ(doc->undoStack()->count(), 50);
    int undone = 0;
    while (doc->canUndo()) {
        doc->undo();
        ++undone;
    }
    EXPECT_EQ(undone, 50);
    // The oldest step (empty -> s2) fell off: s2 from step one stays.
    EXPECT_EQ(doc->occupant(monday("c1", "am"))->id, "s2");
    EXPECT_TRUE(doc->canRedo());
    // Unsaved: the loaded state cannot be reached any more.
    EXPECT_TRUE(doc->isModified());
    doc->redo();
    doc->assign(monday("c2", "am"), "s1");
    // A new change after a redo empties what remained to redo.
    EXPECT_FALSE(doc->canRedo());
}

TEST_F(RotaDocumentTest, UndoingBackToTheLoadedRotaIsUnmodified) {
    auto doc = open();
    QSignalSpy state(doc.get(), &RotaDocument::stateChanged);
    doc->assign(monday("c1", "am"), "s1");
    EXPECT_TRUE(doc->isModified());
    doc->undo();
    EXPECT_FALSE(doc->isModified());
    // At least one state change is emitted for the edit and one for the undo.
    EXPECT_GE(state.size(), 2);
}

TEST_F(RotaDocumentTest, SaveWritesEveryShownDayOfTheModesCollection) {
    // Draft days are stored on 10 May, inside the shown week from 6 May, and on 20 May, outside
    // it.
    w.putRotaDay(QDate(2024, 5, 10), {{RotaWorld::slot("c1", QDate(2024, 5, 10), "am"), "s2"}}, true);
    w.putRotaDay(QDate(2024, 5, 20), {{RotaWorld::slot("c1", QDate(2024, 5, 20), "am"), "s2"}}, true);
    auto doc = open();
    doc->setDraft(true);
    settle(*doc);
    doc->removeOccupant(RotaWorld::slot("c1", QDate(2024, 5, 10), "am"));
    doc->assign(monday("c1", "am"), "s1");
    doc->save();
    settle(*doc);
    // A draft save reports as a notice rather than as a success.
    EXPECT_EQ(lastMessage(), "Draft Saved Successfully!");
    EXPECT_EQ(messages.back().kind, MessageKind::notice);
    EXPECT_FALSE(doc->isModified());
    EXPECT_TRUE(doc->canUndo());  // the history stays
    using Day = std::vector<std::pair<QString, QString>>;
    // The Monday draft holds only the new assignment, and 10 May is written back empty after its
    // removal.
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), true), Day({{monday("c1", "am"), "s1"}}));
    EXPECT_EQ(w.storedDay(QDate(2024, 5, 10), true), Day{});
    // Every shown day gets a draft record, even one with no assignments.
    for (int d = 0; d < 7; ++d) EXPECT_TRUE(w.storedDay(RotaWorld::weekStart().addDays(d), true).has_value());
    EXPECT_FALSE(w.storedDay(RotaWorld::weekStart(), false).has_value());
    // Outside the shown days nothing changes.
    EXPECT_EQ(w.storedDay(QDate(2024, 5, 20), true)->size(), 1u);
}

// A live save reports "Rota Saved!" as a success and writes the live collection.
TEST_F(RotaDocumentTest, SavingInLiveModeSaysRotaSaved) {
    auto doc = open();
    doc->assign(monday("c1", "am"), "s1");
    doc->save();
    settle(*doc);
    EXPECT_EQ(lastMessage(), "Rota Saved!");
    EXPECT_EQ(messages.back().kind, MessageKind::success);
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), false)->size(), 1u);
}

TEST_F(RotaDocumentTest, AFailedSaveReportsAndChangesNothing) {
    auto doc = open();
    doc->assign(monday("c1", "am"), "s1");
    w.store->failWrites.insert(Collections::rotaDays);
    doc->save();
    settle(*doc);
    // The error message names the failed range save and includes the store's error text.
    EXPECT_EQ(lastMessage(), "Error: Failed to save rota range: " + kWriteFailure);
    EXPECT_EQ(messages.back().kind, MessageKind::error);
    // The rota stays modified and keeps its history, so the user can save again.
    EXPECT_TRUE(doc->isModified());
    EXPECT_TRUE(doc->canUndo());
}

TEST_F(RotaDocumentTest, PublishWritesLiveKeepsTheDraftAndSwitchesToLiveWithoutReloading) {
    // The stored draft holds one entry; the edit below adds a second entry that is never saved to
    // the draft.
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s2"}}, true);
    auto doc = open();
    doc->setDraft(true);
    settle(*doc);
    doc->assign(monday("c2", "am"), "s1");  // unsaved in the draft
    QSignalSpy recordsChanged(doc.get(), &RotaDocument::recordsChanged);
    doc->publish();
    settle(*doc);
    EXPECT_EQ(lastMessage(), "Draft Published to LIVE!");
    EXPECT_FALSE(doc->isDraft());
    // No recordsChanged is emitted, so publishing switches to live without reading the rota again.
    EXPECT_EQ(recordsChanged.size(), 0);
    EXPECT_TRUE(doc->canUndo());
    EXPECT_FALSE(doc->isModified());
    // Live receives both entries, including the unsaved one, while the stored draft keeps its one.
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), false)->size(), 2u);
    EXPECT_EQ(w.storedDay(RotaWorld::weekStart(), true)->size(), 1u);
}

TEST_F(RotaDocumentTest, AFailedPublishStaysInDraft) {
    auto doc = open();
    doc->setDraft(true);
    settle(*doc);
    w.store->failWrites.insert(Collections::rotaDays);
    doc->publish();
    settle(*doc);
    // After a failed publish the mode stays draft and the message starts with "Error: ".
    EXPECT_TRUE(doc->isDraft());
    EXPECT_TRUE(lastMessage().startsWith("Error: "));
}

TEST_F(RotaDocumentTest, CopyLastWeekTakesLiveBeforeDraftShiftsTheDatesAndSkipsOddEntries) {
    // The Monday before the shown week; its entries move forward by seven days.
    const QDate lastMonday(2024, 4, 29);
    w.putRotaDay(lastMonday,
                 {{RotaWorld::slot("c1", lastMonday, "am"), "s1"},
                  {RotaWorld::slot("c1", lastMonday.addDays(1), "pm", 1), "s2"},
                  {"c1_Mon_am", "s1"},
                  {"loose", "s1"}},
                 false);
    // Last week's draft is ignored, since live entries exist for that week.
    w.putRotaDay(lastMonday, {{RotaWorld::slot("c2", lastMonday, "am"), "s2"}}, true);
    // The shown week's live rota already holds c1 am and c2 pm, both for s2.
    w.putRotaDay(RotaWorld::weekStart(), {{monday("c1", "am"), "s2"}, {monday("c2", "pm"), "s2"}}, false);
    auto doc = open();
    doc->copyLastWeek();
    settle(*doc);
    // Of last week's four live entries, only two have a readable slot identifier; "c1_Mon_am" and
    // "loose" are skipped, so the count is 2.
    EXPECT_EQ(lastMessage(), "Copied 2 assignments from last week into the DRAFT — review and publish when ready");
    EXPECT_EQ(messages.back().kind, MessageKind::notice);
    EXPECT_TRUE(doc->isDraft());
    // Copied entries replace occupants in place; others keep theirs.
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList({monday("c1", "am") + "=s1", monday("c2", "pm") + "=s2",
                                                        RotaWorld::slot("c1", QDate(2024, 5, 7), "pm", 1) + "=s2"}));
    // Nothing stored; one undo takes the whole copy back.
    EXPECT_FALSE(w.storedDay(RotaWorld::weekStart(), true).has_value());
    // The two copied entries form one undo step, which restores the two loaded entries and leaves
    // nothing more to undo.
    doc->undo();
    EXPECT_EQ(doc->assignments().size(), 2);
    EXPECT_FALSE(doc->canUndo());
}

TEST_F(RotaDocumentTest, IdentifiersHoldingAnUnderscoreAreCopiedJudgedAndCounted) {
    // Both the pattern and the client identifiers contain underscores, which the slot identifier
    // also uses as separators.
    w.putPattern(RotaWorld::pattern("long_day", "Long Day", "08:00", "20:00"));
    w.putClient(RotaWorld::client("c_3", "Eve", 1, 0));
    const QDate lastMonday(2024, 4, 29);
    w.putRotaDay(lastMonday, {{RotaWorld::slot("c_3", lastMonday, "long_day"), "s1"}}, false);
    auto doc = open();
    doc->copyLastWeek();
    settle(*doc);
    const QString longDay = monday("c_3", "long_day");
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList({longDay + "=s1"}));
    // The slot maps back to client c_3, whose name is Eve.
    EXPECT_EQ(doc->clientOfSlot(longDay)->name, "Eve");
    // The Long Day pattern, 08:00 to 20:00, gives 12 hours.
    EXPECT_DOUBLE_EQ(doc->hours("s1"), 12);
    doc->assign(monday("c_3", "am"), "s1");
    // The am shift on the same Monday overlaps Long Day, and the verdict names the overlapping
    // pattern.
    EXPECT_EQ(doc->verdict(monday("c_3", "am")).message, "Conflict: Overlaps with Long Day shift");
}

TEST_F(RotaDocumentTest, CopyLastWeekUsesTheDraftWhenNothingIsLive) {
    const QDate lastMonday(2024, 4, 29);
    // Last week has only a draft, so the copy falls back to it.
    w.putRotaDay(lastMonday, {{RotaWorld::slot("c2", lastMonday, "am"), "s2"}}, true);
    auto doc = open();
    doc->copyLastWeek();
    settle(*doc);
    EXPECT_EQ(slotsOf(doc->assignments()), QStringList{monday("c2", "am") + "=s2"});
}

TEST_F(RotaDocumentTest, CopyLastWeekWithNothingStoredSaysSo) {
    auto doc = open();
    doc->copyLastWeek();
    settle(*doc);
    // With no stored live or draft rota for last week, copying changes nothing and stays in live
    // mode.
    EXPECT_EQ(lastMessage(), "Last week has no saved rota to copy");
    EXPECT_FALSE(doc->isDraft());
    EXPECT_FALSE(doc->canUndo());
}

TEST_F(RotaDocumentTest, AFailedReadOfLastWeekIsReportedAsSuchAndChangesNothing) {
    auto doc = open();
    // One undo step is made before the failed copy, so the step count shows that the copy added
    // none.
    doc->assign(monday("c1", "am"), "s1");
    w.store->failReads.insert(Collections::rotaDays);
    doc->copyLastWeek();
    settle(*doc);
    EXPECT_EQ(lastMessage(), "Could not read last week's rota: " + kReadFailure);
    EXPECT_EQ(messages.back().kind, MessageKind::error);
    EXPECT_FALSE(doc->isDraft());
    // The failed read leaves the mode live and the history at its single step.
    EXPECT_EQ(doc->undoStack()->count(), 1);
    // A failed draft read, after an empty live week, too.
    w.store->failReads = {Collections::rotaDraftDays};
    // Only the draft read fails now; the live read succeeds but finds last week empty, so the copy
    // falls back to the draft and reports that read's failure.
    doc->copyLastWeek();
    settle(*doc);
    EXPECT_EQ(lastMessage(), "Could not read last week's rota: " + kReadFailure);
    EXPECT_EQ(doc->undoStack()->count(), 1);
}

TEST_F(RotaDocumentTest, AutoFillSwitchesToDraftAndItsProposalsAreOneUndoStep) {
    auto doc = open();
    doc->assign(monday("c1", "am"), "s1");
    QSignalSpy ready(doc.get(), &RotaDocument::autoFillReady);
    doc->runAutoFill();
    // The switch to draft happens at once, before the scheduler's result arrives.
    EXPECT_TRUE(doc->isDraft());
    EXPECT_EQ(messages.back().text, "Switched to DRAFT mode for Auto-Fill");
    ASSERT_TRUE(spinUntil([&] { return ready.size() == 1; }));
    EXPECT_FALSE(doc->isLoading());
    // autoFillReady carries the scheduler's result as a ScheduleResult in a QVariant.
    const auto result = ready.first().first().value<ScheduleResult>();
    ASSERT_FALSE(result.assignments.empty());
    const int filled = int(doc->assignments().size());
    const int steps = doc->undoStack()->count();
    doc->applyAutoFill(AssignmentMap::fromFilled(result.assignments), result.reasons);
    // Every proposal adds an entry, so none lands on the slot that is already filled.
    EXPECT_EQ(doc->assignments().size(), filled + qsizetype(result.assignments.size()));
    // All proposals together are one undo step.
    EXPECT_EQ(doc->undoStack()->count(), steps + 1);
    const QString someSlot = result.assignments.front().first;
    EXPECT_FALSE(doc->autoFillReason(someSlot).isEmpty());
    doc->undo();
    EXPECT_EQ(doc->assignments().size(), filled);
    // Reasons stay; they show only on occupied slots.
    EXPECT_FALSE(doc->autoFillReason(someSlot).isEmpty());
    EXPECT_TRUE(doc->isDraft());
}

TEST_F(RotaDocumentTest, AutoFillReportsItsProgressAndACancelLeavesTheRotaAsItWas) {
    auto doc = open();
    doc->assign(monday("c1", "am"), "s1");
    QSignalSpy ready(doc.get(), &RotaDocument::autoFillReady);
    QSignalSpy progress(doc.get(), &RotaDocument::autoFillProgress);
    doc->runAutoFill();
    ASSERT_TRUE(spinUntil([&] { return ready.size() == 1; }));
    // Every slot of the week is a step; the last report is the whole run.
    ASSERT_TRUE(spinUntil([&] { return !progress.isEmpty() && progress.last()[0] == progress.last()[1]; }));
    // The week's steps total at least 7 * 5 = 35.
    EXPECT_GE(progress.last()[1].toInt(), 7 * 5);

    // Cancelled while its reads are still running: nothing is proposed or changed.
    const QStringList before = slotsOf(doc->assignments());
    // The state before a second run, which is cancelled while its training read is held.
    const int steps = doc->undoStack()->count();
    w.store->holdReads.insert(Collections::trainings);
    doc->runAutoFill();
    ASSERT_TRUE(spinUntil([&] { return w.store->heldCount() == 1; }));
    doc->cancelAutoFill();
    w.store->releaseHeld();
    settle(*doc);
    spinFor(50);
    // The cancelled run never reports a result, so the ready count stays at one.
    EXPECT_EQ(ready.size(), 1);
    EXPECT_EQ(lastMessage(), "Auto-Fill cancelled; the rota is unchanged");
    EXPECT_EQ(slotsOf(doc->assignments()), before);
    EXPECT_EQ(doc->undoStack()->count(), steps);
    EXPECT_TRUE(doc->isDraft());
    // Cancelling leaves the document in draft and writable.
    EXPECT_TRUE(doc->canWrite());
}

TEST_F(RotaDocumentTest, AFailedAutoFillReadIsReportedAndLeavesTheRotaInDraft) {
    auto doc = open();
    // A failed training read stops Auto-Fill before any proposal is made.
    w.store->failReads.insert(Collections::trainings);
    QSignalSpy ready(doc.get(), &RotaDocument::autoFillReady);
    doc->runAutoFill();
    settle(*doc);
    EXPECT_EQ(ready.size(), 0);
    EXPECT_EQ(lastMessage(), "Auto-Fill failed: " + kReadFailure);
    EXPECT_TRUE(doc->isDraft());
    EXPECT_TRUE(doc->assignments().isEmpty());
}

TEST_F(RotaDocumentTest, AssigningClearsTheSlotsReasonAndHighlightButUndoDoesNot) {
    auto doc = open();
    // Applies one proposal with a reason, then highlights its slot.
    doc->applyAutoFill(AssignmentMap::fromFilled({{monday("c1", "am"), RotaWorld::staff("s1", "Ann")}}),
                       {{monday("c1", "am"), "TL +10"}});
    doc->setHighlightedSlot(monday("c1", "am"));
    doc->assign(monday("c1", "am"), "s2");
    // Assigning by hand clears both the slot's reason and the highlight.
    EXPECT_TRUE(doc->autoFillReason(monday("c1", "am")).isEmpty());
    EXPECT_TRUE(doc->highlightedSlotId().isEmpty());
    doc->setHighlightedSlot(monday("c2", "am"));
    doc->undo();
    // The two undos take back the hand assignment and the auto-fill, and leave the highlight set
    // on c2 afterwards untouched.
    doc->undo();
    EXPECT_EQ(doc->highlightedSlotId(), monday("c2", "am"));
}

TEST_F(RotaDocumentTest, ShiftPatternChangesReloadAndFailuresEndLoading) {
    auto doc = open();
    // Saving or deleting a pattern reloads, and the pattern count goes from 2 to 3 and back to 2.
    doc->savePattern(RotaWorld::pattern("night", "Night", "20:00", "08:00"));
    settle(*doc);
    EXPECT_EQ(doc->patterns().size(), 3);
    doc->deletePattern("night");
    settle(*doc);
    EXPECT_EQ(doc->patterns().size(), 2);
    // From here pattern writes fail; each failure sends "Error: " with the store's error, and
    // settle shows loading still ends.
    w.store->failWrites.insert(Collections::shiftPatterns);
    doc->savePattern(RotaWorld::pattern("x", "X", "01:00", "02:00"));
    settle(*doc);
    EXPECT_EQ(lastMessage(), "Error: " + kWriteFailure);
    doc->deletePattern("am");
    settle(*doc);
    EXPECT_EQ(lastMessage(), "Error: " + kWriteFailure);
}

}  // namespace
