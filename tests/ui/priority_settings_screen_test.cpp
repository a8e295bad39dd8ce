// The priority settings screen over a real store: what a first opening
// shows, each change stored at once, reordering by drop and by keyboard,
// reset, and failures that are reported and followed by a fresh read.
#include "services/data/data_service.h"
#include "ui/screens/priority_settings/priority_settings_screen.h"
#include "ui/screens/priority_settings/score_rule_list.h"
#include "ui/widgets/error_retry.h"
#include "ui/widgets/message_bar.h"
#include "support/store_test_support.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds the screen over a fresh temporary store. open() installs a reset-confirmation hook that
// counts its calls and returns the answer field, so tests choose Cancel or OK without a real
// dialog.
class PrioritySettingsTest : public ::testing::Test {
protected:
    void open() {
        screen = std::make_unique<PrioritySettingsScreen>(ScreenContext{.data = data});
        screen->setResetConfirmation([this] {
            ++confirmations;
            return answer;
        });
        screen->resize(900, 1400);
        screen->show();
        waitLoaded();
    }
    // isLoading() turning false marks the end of a read; tests wait on it after open, reset and
    // retry.
    void waitLoaded() { ASSERT_TRUE(spinUntil([&] { return !screen->isLoading(); })); }
    QList<ScoreRuleCard*> cards() const { return screen->scoreList()->cards(); }
    QStringList order() const {
        QStringList out;
        for (auto* card : cards()) out << card->ruleKey();
        return out;
    }
    QStringList chips() const {
        QStringList out;
        // isVisibleTo(card) judges the chip within its card alone, and a hidden chip adds an empty
        // string, so there is still one entry per card lined up with order().
        for (auto* card : cards()) out << (card->chip()->isVisibleTo(card) ? card->chip()->text() : QString());
        return out;
    }
    // The stored documents by level: key and, for rest_period, its params.
    QStringList stored() {
        QList<PriorityConfig> configs;
        for (const auto& doc : await(t.store->getAll(Collections::priorityConfigs)))
            configs.append(PriorityConfig::fromMap(doc.data, doc.id));
        // The store returns documents in no promised order, so sorting by level makes the list
        // comparable; entries look like "5 rest_period {...}" or "8 team_leader off".
        std::sort(configs.begin(), configs.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
        QStringList out;
        for (const auto& c : configs)
            out << QString::number(c.level) + " " + c.ruleKey + (c.isEnabled ? "" : " off") +
                       (c.params.empty() ? "" : " " + QString::fromStdString(c.params.dump()));
        return out;
    }
    void drop(int from, const QPoint& at) {
        QMimeData mime;
        // The drag payload is the source card's index as decimal text under the list's own MIME
        // type.
        mime.setData(ScoreRuleList::mimeType, QByteArray::number(from));
        // The drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->scoreList(), &enter);
        // sendEvent delivers synchronously, so order and chips are already updated when drop()
        // returns.
        QDropEvent event(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen->scoreList(), &event);
    }
    // Writes reach the store after the screen updates, so tests spin 150 ms before reading it.
    void settle() { spinFor(150); }

    TempStore t;
    DataService data{t.store, t.dir.path()};
    std::unique_ptr<PrioritySettingsScreen> screen;
    bool answer = false;
    int confirmations = 0;
};

// Negative chips use the Unicode minus sign rather than an ASCII hyphen.
const QString minus = QString::fromUtf8("\u2212");

TEST_F(PrioritySettingsTest, FirstOpeningShowsTheCatalogueWithItsWeights) {
    open();
    ASSERT_EQ(screen->currentPage(), screen->settingsPage());
    for (const char* key : {"contract_compliance", "training", "holiday", "availability", "role_requirement",
                            "rest_period", "compliance_check"})
        ASSERT_TRUE(screen->blockSwitch(key)) << key;
    // double_booking has no switch at all; of the others, compliance_check starts off and holiday
    // starts on.
    EXPECT_FALSE(screen->blockSwitch("double_booking")) << "always on, no switch";
    EXPECT_FALSE(screen->blockSwitch("compliance_check")->isChecked());
    EXPECT_TRUE(screen->blockSwitch("holiday")->isChecked());
    EXPECT_EQ(screen->blockSwitch("holiday")->accessibleName(), "Holidays");
    EXPECT_EQ(order(), (QStringList{"max_hours", "team_leader", "preferred_staff", "min_hours", "continuity",
                                    "group_match", "location_match", "contract_target"}));
    // The weight sizes belong to positions, from 5000 at the top down to 100 at the bottom.
    EXPECT_EQ(chips(), (QStringList{minus + "5000 pts", "+1000 pts", "+800 pts", "+500 pts", "+400 pts", "+300 pts",
                                    "+200 pts", "+100 pts"}));
    EXPECT_EQ(screen->restField("minRestHours")->text(), "11");
    EXPECT_EQ(screen->restField("maxConsecutiveDays")->text(), "6");
    EXPECT_EQ(screen->restField("minRestHours")->accessibleName(), "Min rest (hours)");
}

TEST_F(PrioritySettingsTest, ADroppedCardLandsWhereItIsDroppedAndTheOrderIsStored) {
    open();
    const QRect top = cards()[0]->geometry();
    // Dropping card 4 (continuity) two pixels under the top card's upper edge puts it first; sizes
    // follow position and signs follow the rule, so continuity reads +5000 and max_hours, now
    // second, reads minus 1000.
    drop(4, QPoint(top.center().x(), top.top() + 2));
    EXPECT_EQ(order().mid(0, 3), (QStringList{"continuity", "max_hours", "team_leader"}));
    EXPECT_EQ(chips().mid(0, 2), (QStringList{"+5000 pts", minus + "1000 pts"}));
    settle();
    const QStringList levels = stored();
    // Levels 0 to 6 hold the block rules and the score cards follow from level 7, giving 7 + 8 =
    // 15 documents.
    EXPECT_EQ(levels.mid(0, 1), QStringList{"0 contract_compliance"});
    EXPECT_EQ(levels.mid(7, 3), (QStringList{"7 continuity", "8 max_hours", "9 team_leader"}));
    EXPECT_EQ(levels.size(), 15);

    const QRect last = cards().last()->geometry();
    // Two pixels above the last card's bottom edge counts as below it, so card 0 moves to the end.
    drop(0, QPoint(last.center().x(), last.bottom() - 2));
    EXPECT_EQ(order().last(), "continuity") << "dropped below the last card";
}

TEST_F(PrioritySettingsTest, CtrlUpAndDownMoveTheFocusedCard) {
    open();
    cards()[2]->setFocus();
    QTest::keyClick(cards()[2], Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(order().mid(0, 3), (QStringList{"max_hours", "preferred_staff", "team_leader"}));
    // Focus is polled because it reaches the moved card at its new place only after the reorder
    // has been applied.
    ASSERT_TRUE(spinUntil([&] { return cards()[1]->hasFocus(); })) << "the moved card keeps the focus";
    QTest::keyClick(cards()[1], Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(cards()[2], Qt::Key_Down, Qt::ControlModifier);
    // Trace: Up gives max_hours, preferred_staff, team_leader, min_hours; Down on the second card
    // restores the start; Down on the third moves preferred_staff below min_hours.
    EXPECT_EQ(order().mid(0, 4), (QStringList{"max_hours", "team_leader", "min_hours", "preferred_staff"}));
    settle();
    // Score cards start at level 7, so positions 2 and 3 are stored at levels 9 and 10.
    EXPECT_EQ(stored().mid(9, 2), (QStringList{"9 min_hours", "10 preferred_staff"}));
}

TEST_F(PrioritySettingsTest, SwitchesAndRestFieldsAreStoredAtOnce) {
    open();
    // cards()[1] is team_leader; switching it off is stored as "8 team_leader off".
    QTest::mouseClick(cards()[1]->toggle(), Qt::LeftButton);
    EXPECT_EQ(chips().mid(0, 3), (QStringList{minus + "5000 pts", QString(), "+800 pts"}))
        << "a rule switched off hides its chip; the others keep their weights";
    QTest::mouseClick(screen->blockSwitch("compliance_check"), Qt::LeftButton);

    QLineEdit* rest = screen->restField("minRestHours");
    rest->selectAll();
    // Clearing the field and then typing 0 tries both rejected values before a single settle.
    QTest::keyClick(rest, Qt::Key_Delete);
    QTest::keyClicks(rest, "0");
    settle();
    EXPECT_TRUE(stored().contains("5 rest_period {\"minRestHours\":11,\"maxConsecutiveDays\":6}"))
        << "empty and 0 store nothing";
    rest->selectAll();
    // Typing over the selection replaces the 0 with 9, a value that is stored.
    QTest::keyClicks(rest, "9");
    settle();
    const QStringList levels = stored();
    EXPECT_TRUE(levels.contains("5 rest_period {\"minRestHours\":9,\"maxConsecutiveDays\":6}")) << levels.join('\n').toStdString();
    EXPECT_TRUE(levels.contains("6 compliance_check"));
    EXPECT_TRUE(levels.contains("8 team_leader off"));
}

TEST_F(PrioritySettingsTest, ResetAsksFirstThenRestoresTheDefaults) {
    open();
    // Moving the first card and changing a rest value make the stored state differ from the
    // defaults before reset.
    QTest::keyClick(cards()[0], Qt::Key_Down, Qt::ControlModifier);
    screen->restField("minRestHours")->setText("8");
    settle();
    const QStringList changed = stored();

    answer = false;
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    EXPECT_EQ(confirmations, 1);
    settle();
    EXPECT_EQ(stored(), changed) << "Cancel changes nothing";

    answer = true;
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    // Right after OK the screen is loading and the reset button is disabled until the reload ends.
    EXPECT_TRUE(screen->isLoading());
    EXPECT_FALSE(screen->resetButton()->isEnabled());
    waitLoaded();
    EXPECT_TRUE(screen->blockSwitch("compliance_check")->isChecked());
    EXPECT_EQ(order().first(), "max_hours");
    EXPECT_EQ(screen->restField("minRestHours")->text(), "11");
    EXPECT_EQ(screen->restField("maxConsecutiveDays")->text(), "6");
    EXPECT_TRUE(stored().contains("5 rest_period"));
}

TEST_F(PrioritySettingsTest, AFailedReadShowsTheErrorWithRetry) {
    // A level given as a string instead of a number makes reading the holiday document fail, so
    // the first read shows the error page.
    runSql(t.databasePath(), "INSERT INTO documents VALUES ('priority_configs', 'holiday', '{\"level\": \"x\"}')");
    open();
    ASSERT_EQ(screen->currentPage(), screen->error());
    EXPECT_TRUE(screen->error()->message().startsWith("Error: ")) << screen->error()->message().toStdString();
    // Deleting every priority document removes the bad row, so the retried read succeeds.
    await(t.store->deleteAll(Collections::priorityConfigs));
    QTest::mouseClick(screen->error()->retryButton(), Qt::LeftButton);
    waitLoaded();
    EXPECT_EQ(screen->currentPage(), screen->settingsPage());
}

TEST_F(PrioritySettingsTest, AFailedStoreIsReportedAndTheStoredOrderShown) {
    open();
    // Plants a failure on storing continuity; Ctrl+Up on card 4, which is continuity, triggers
    // that write.
    failInsertOf(t.databasePath(), Collections::priorityConfigs, "continuity");
    QTest::keyClick(cards()[4], Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(spinUntil([&] { return MessageBar::current(screen.get()) != nullptr; }));
    EXPECT_EQ(MessageBar::current(screen.get())->text(), "Error: " + kPlantedFailure);
    waitLoaded();
    // After the failed store the screen reads again, and continuity goes back to index 4.
    ASSERT_TRUE(spinUntil([&] { return order()[4] == "continuity"; })) << "the stored order is read again";
    EXPECT_EQ(screen->currentPage(), screen->settingsPage());

    // Reset also writes continuity and so fails too; the screen must still leave the loading state
    // and enable reset again.
    answer = true;
    QTest::mouseClick(screen->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !screen->isLoading() && screen->resetButton()->isEnabled(); }));
    EXPECT_EQ(screen->currentPage(), screen->settingsPage()) << "a failed reset ends the loading state";
}

}  // namespace
