// The rule settings as the manager edits them, and the list each change stores.
#include "services/engine/priority_settings.h"

#include <gtest/gtest.h>

namespace {

// One default config for each catalogue rule that is not always on. Each level is the count
// already added, so levels run 0, 1, 2… in catalogue order with no gaps.
QList<PriorityConfig> seeded() {
    QList<PriorityConfig> configs;
    for (const SchedulingRule& rule : SchedulingRuleCatalog::all())
        if (!rule.alwaysOn) configs.append(PriorityConfig::defaultFor(rule, configs.size()));
    return configs;
}

QStringList keys(const QList<PriorityConfig>& configs) {
    QStringList out;
    for (const auto& c : configs) out << c.ruleKey;
    return out;
}

// The input is reversed and a config with no rule key is appended, yet each list comes back in
// level order. ordered() holds the 7 blocking and 8 scoring rules, 15 in all, so the keyless
// config is dropped.
TEST(PrioritySettings, SplitsKnownRulesByKindInLevelOrder) {
    QList<PriorityConfig> configs = seeded();
    std::reverse(configs.begin(), configs.end());
    PriorityConfig legacy;
    legacy.id = "legacy1";
    legacy.level = 1;
    configs.append(legacy);
    const PrioritySettings s = PrioritySettings::fromConfigs(configs);
    EXPECT_EQ(keys(s.blockConfigs()), (QStringList{"contract_compliance", "training", "holiday", "availability",
                                                    "role_requirement", "rest_period", "compliance_check"}));
    EXPECT_EQ(keys(s.scoreConfigs()), (QStringList{"max_hours", "team_leader", "preferred_staff", "min_hours",
                                                    "continuity", "group_match", "location_match", "contract_target"}))
        << "a document without a known key is in neither list";
    EXPECT_EQ(s.ordered().size(), 15);
}

// Weights by position in the score list: 5000 for the first place, then 1000, 800, 500, 400, 300
// and 200, and 100 from the eighth place onward.
TEST(PrioritySettings, WeightsFollowThePositionLadder) {
    const std::vector<int> expected = {5000, 1000, 800, 500, 400, 300, 200, 100, 100, 100};
    for (int i = 0; i < int(expected.size()); ++i) EXPECT_EQ(PrioritySettings::weightFor(i), expected[size_t(i)]) << i;
}

// to is a gap among the eight score rules, 0 before the first and 8 after the last. For 0→2, gap 2
// lies between team_leader and preferred_staff, giving team_leader, max_hours, preferred_staff.
// Gaps from or from+1 leave the order unchanged and return false, as do gaps outside 0..8.
TEST(PrioritySettings, MovesLandInTheGapAndKeepTheRestInOrder) {
    struct Case {
        int from, to;
        bool changed;
        QStringList firstThree;
    };
    const std::vector<Case> cases = {
        {4, 0, true, {"continuity", "max_hours", "team_leader"}},
        {0, 2, true, {"team_leader", "max_hours", "preferred_staff"}},
        {0, 1, false, {"max_hours", "team_leader", "preferred_staff"}},
        {1, 1, false, {"max_hours", "team_leader", "preferred_staff"}},
        {0, 8, true, {"team_leader", "preferred_staff", "min_hours"}},
        {0, -1, false, {"max_hours", "team_leader", "preferred_staff"}},
        {7, 9, false, {"max_hours", "team_leader", "preferred_staff"}},
    };
    for (const Case& c : cases) {
        PrioritySettings s = PrioritySettings::fromConfigs(seeded());
        EXPECT_EQ(s.moveScore(c.from, c.to), c.changed) << c.from << "->" << c.to;
        EXPECT_EQ(keys(s.scoreConfigs()).mid(0, 3), c.firstThree) << c.from << "->" << c.to;
        EXPECT_EQ(s.scoreConfigs().size(), 8);
    }
    PrioritySettings s = PrioritySettings::fromConfigs(seeded());
    s.moveScore(0, 8);
    EXPECT_EQ(s.scoreConfigs().last().ruleKey, "max_hours");
    // Index 7 is the first score rule, after the seven blocking rules.
    EXPECT_EQ(keys(s.ordered()).mid(7, 1), QStringList{"team_leader"}) << "blocking rules stay first";
}

// setEnabled returns true only when the stored value actually changes. compliance_check starts
// off, so the first call changes it and the second does not. The always-on rule has no config and
// is refused.
TEST(PrioritySettings, SwitchesAndRestLimitsChangeOnlyWhatDiffers) {
    PrioritySettings s = PrioritySettings::fromConfigs(seeded());
    EXPECT_TRUE(s.setEnabled("compliance_check", true));
    EXPECT_FALSE(s.setEnabled("compliance_check", true));
    EXPECT_TRUE(s.setEnabled("continuity", false));
    EXPECT_FALSE(s.scoreConfigs()[4].isEnabled);
    EXPECT_FALSE(s.setEnabled("double_booking", false)) << "the always-on rule has no setting";

    EXPECT_EQ(s.restLimit("minRestHours"), 11);
    EXPECT_EQ(s.restLimit("maxConsecutiveDays"), 6);
    // Zero and negative limits are refused, and so is 11, because it equals the current value.
    for (int ignored : {0, -3, 11}) EXPECT_FALSE(s.setRestLimit("minRestHours", ignored)) << ignored;
    EXPECT_TRUE(s.setRestLimit("minRestHours", 9));
    EXPECT_EQ(s.restLimit("minRestHours"), 9);
    // The rest limits are stored in the params of blockConfigs()[5].
    EXPECT_EQ(s.blockConfigs()[5].params["minRestHours"], 9);
    EXPECT_EQ(s.blockConfigs()[5].params["maxConsecutiveDays"], 6) << "the other limit is kept";

    // A fractional value is truncated (9.8 reads as 9), and a non-number falls back to the default
    // of 6.
    QList<PriorityConfig> fractional = seeded();
    fractional[5].params = Json{{"minRestHours", 9.8}, {"maxConsecutiveDays", "x"}};
    const PrioritySettings f = PrioritySettings::fromConfigs(fractional);
    EXPECT_EQ(f.restLimit("minRestHours"), 9);
    EXPECT_EQ(f.restLimit("maxConsecutiveDays"), 6);
}

// Unlike the seeded configs, defaults switch every rule on, compliance_check included. Level
// equals index and id equals ruleKey, and even with empty params the rest limit still reads as 11.
TEST(PrioritySettings, DefaultsSwitchEveryRuleOnWithoutParameters) {
    const QList<PriorityConfig> defaults = PrioritySettings::defaults();
    ASSERT_EQ(defaults.size(), 15);
    for (int i = 0; i < defaults.size(); ++i) {
        EXPECT_EQ(defaults[i].level, i);
        EXPECT_EQ(defaults[i].id, defaults[i].ruleKey);
        EXPECT_TRUE(defaults[i].isEnabled) << defaults[i].ruleKey.toStdString();
        EXPECT_TRUE(defaults[i].params.empty());
    }
    EXPECT_EQ(keys(defaults), keys(seeded()));
    EXPECT_EQ(PrioritySettings::fromConfigs(defaults).restLimit("minRestHours"), 11);
}

}  // namespace
