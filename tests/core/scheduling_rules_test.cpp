/*
 * Covers the scheduling rule catalogue, the stored PriorityConfig record, and RulePriorities,
 * which folds a list of configs into per-rule switches, weights and rest parameters. A config
 * names its rule by ruleKey; a config without one is matched by its level alone. An empty list
 * gives catalogue defaults. Scoring rules are ordered by level, and their positions take the
 * weights 5000, 1000, 800, 500, 400, 300, 200 and 100. Rules absent from the list follow in
 * catalogue order. magnitude() is zero for block rules, unknown keys and switched-off rules.
 */
#include "models/app_error.h"
#include "services/engine/scheduling_rules.h"

#include <gtest/gtest.h>

namespace {

// A config identified by its rule key, which is used as both id and ruleKey.
PriorityConfig keyed(const QString& key, qint64 level, bool enabled = true, Json params = Json::object()) {
    PriorityConfig c;
    c.id = key;
    c.ruleKey = key;
    c.level = level;
    c.isEnabled = enabled;
    c.params = std::move(params);
    return c;
}

// A config with no ruleKey, so only its level decides which rules it covers.
PriorityConfig legacy(qint64 level, bool enabled) {
    PriorityConfig c;
    c.id = QStringLiteral("legacy%1").arg(level);
    c.level = level;
    c.isEnabled = enabled;
    return c;
}

// One default config for each rule that can be switched off, in catalogue order with levels 0, 1,
// 2...
QList<PriorityConfig> seeded() {
    QList<PriorityConfig> configs;
    qint64 level = 0;
    for (const auto& rule : SchedulingRuleCatalog::all())
        if (!rule.alwaysOn) configs.append(PriorityConfig::defaultFor(rule, level++));
    return configs;
}

// The default weights fall from 5000 to 100 in the catalogue order of the scoring rules.
void expectDefaultWeights(const RulePriorities& r) {
    const QList<std::pair<QString, int>> expected = {
        {"max_hours", 5000}, {"team_leader", 1000},  {"preferred_staff", 800}, {"min_hours", 500},
        {"continuity", 400}, {"group_match", 300},   {"location_match", 200},  {"contract_target", 100}};
    for (const auto& [key, weight] : expected) EXPECT_EQ(r.weights.value(key), weight) << key.toStdString();
}

}  // namespace

TEST(RuleCatalog, HasSixteenRulesInTwoKinds) {
    const auto& all = SchedulingRuleCatalog::all();
    ASSERT_EQ(all.size(), 16);
    ASSERT_EQ(SchedulingRuleCatalog::blockRules().size(), 8);
    ASSERT_EQ(SchedulingRuleCatalog::scoreRules().size(), 8);
    for (const auto& r : SchedulingRuleCatalog::blockRules()) EXPECT_EQ(r.kind, RuleKind::block);
    for (const auto& r : SchedulingRuleCatalog::scoreRules()) EXPECT_EQ(r.kind, RuleKind::score);
    EXPECT_EQ(all.first().ruleKey, "double_booking");
    EXPECT_TRUE(all.first().alwaysOn);
    EXPECT_EQ(all.last().ruleKey, "contract_target");

    const SchedulingRule* compliance = SchedulingRuleCatalog::byKey("compliance_check");
    ASSERT_NE(compliance, nullptr);
    EXPECT_FALSE(compliance->defaultEnabled);
    EXPECT_EQ(compliance->description,
              QString::fromUtf8("Block staff who have an EXPIRED compliance record (DBS, right to work, training "
                                "certificate...). Off by default \u2014 switch on once your compliance records are up "
                                "to date."));
    EXPECT_TRUE(SchedulingRuleCatalog::byKey("max_hours")->penalty);
    // The default rest parameters are 11 hours between shifts and at most 6 days in a row.
    EXPECT_EQ(SchedulingRuleCatalog::byKey("rest_period")->defaultParams.dump(),
              R"({"minRestHours":11,"maxConsecutiveDays":6})");
    // byKey matches keys exactly, so a change of case finds nothing.
    EXPECT_EQ(SchedulingRuleCatalog::byKey("Max_Hours"), nullptr);
    EXPECT_EQ(SchedulingRuleCatalog::byKey("role_requirement")->title, "Important-date role requirement");
}

TEST(PriorityConfigRecord, ReadsWritesAndRefusesWrongKinds) {
    const Json stored = Json::parse(R"j({"params":{"minRestHours":9},"ruleKey":"rest_period","level":4,
        "category":"Rest periods (WTR)","description":"d","isEnabled":false})j");
    const PriorityConfig c = PriorityConfig::fromMap(stored, "rest_period");
    EXPECT_EQ(c.level, 4);
    EXPECT_FALSE(c.isEnabled);
    // toMap writes its fields in a fixed order that differs from the stored document's order.
    EXPECT_EQ(c.toMap().dump(),
              R"j({"level":4,"category":"Rest periods (WTR)","description":"d","isEnabled":false,"ruleKey":"rest_period","params":{"minRestHours":9}})j");

    // Missing fields take defaults: level 0, switched on, no rule key and no parameters.
    const PriorityConfig empty = PriorityConfig::fromMap(Json::object(), "x");
    EXPECT_EQ(empty.level, 0);
    EXPECT_TRUE(empty.isEnabled);
    EXPECT_EQ(empty.ruleKey, "");
    EXPECT_TRUE(empty.params.empty());

    // Each field must have its exact JSON type. A level of 1.0 or "1", an isEnabled of 1 and a
    // params array are all refused.
    for (const char* bad : {R"({"level":1.0})", R"({"level":"1"})", R"({"isEnabled":1})", R"({"ruleKey":7})",
                            R"({"category":[]})", R"({"params":[]})", R"({"description":false})"})
        EXPECT_THROW(PriorityConfig::fromMap(Json::parse(bad), "x"), RecordFormatError) << bad;

    // copyWith changes only what it is given. A switch alone keeps the parameters, and nullopt for
    // the switch keeps it while replacing the parameters.
    const PriorityConfig copy = c.copyWith(true);
    EXPECT_TRUE(copy.isEnabled);
    EXPECT_EQ(copy.params, c.params);
    EXPECT_EQ(c.copyWith(std::nullopt, Json::object()).params, Json::object());
}

TEST(RulePrioritiesTest, EmptyListGivesCatalogueDefaults) {
    const RulePriorities r = RulePriorities::fromConfigs({});
    for (const auto& rule : SchedulingRuleCatalog::all())
        EXPECT_EQ(r.isEnabled(rule.ruleKey), rule.ruleKey != "compliance_check") << rule.ruleKey.toStdString();
    expectDefaultWeights(r);
    EXPECT_EQ(r.minRestHours(), 11);
    EXPECT_EQ(r.maxConsecutiveDays(), 6);
    EXPECT_EQ(r.magnitude("holiday"), 0);
    // An unknown rule key counts as switched on but carries no weight.
    EXPECT_TRUE(r.isEnabled("no_such_rule"));
    EXPECT_EQ(r.magnitude("no_such_rule"), 0);
}

TEST(RulePrioritiesTest, LegacyLevelsSwitchOffTheirRules) {
    // Switching off legacy level 3 turns off team_leader and group_match. Level 1 left on changes
    // nothing checked here.
    const RulePriorities r = RulePriorities::fromConfigs({legacy(1, true), legacy(3, false), legacy(9, false)});
    EXPECT_FALSE(r.isEnabled("team_leader"));
    EXPECT_FALSE(r.isEnabled("group_match"));
    EXPECT_EQ(r.magnitude("team_leader"), 0);
    EXPECT_EQ(r.magnitude("group_match"), 0);
    EXPECT_TRUE(r.isEnabled("contract_compliance"));
    EXPECT_EQ(r.magnitude("max_hours"), 5000);
    // The weights map keeps its defaults for switched-off rules; only magnitude() drops to 0.
    expectDefaultWeights(r);

    const RulePriorities all = RulePriorities::fromConfigs(
        {legacy(1, false), legacy(2, false), legacy(4, false), legacy(5, false), legacy(6, false)});
    for (const char* key : {"contract_compliance", "training", "holiday", "availability", "role_requirement",
                            "preferred_staff", "min_hours", "max_hours", "contract_target"})
        EXPECT_FALSE(all.isEnabled(key)) << key;
    EXPECT_TRUE(all.isEnabled("rest_period"));
}

TEST(RulePrioritiesTest, OrderSetsWeightsAndSwitchedOffRulesKeepTheirPlace) {
    QList<PriorityConfig> configs = seeded();
    for (auto& c : configs)
        if (c.ruleKey == "continuity") c.level = -1;
    RulePriorities r = RulePriorities::fromConfigs(configs);
    EXPECT_EQ(r.magnitude("continuity"), 5000);
    EXPECT_EQ(r.magnitude("max_hours"), 1000);
    EXPECT_EQ(r.magnitude("team_leader"), 800);

    configs = seeded();
    for (auto& c : configs)
        if (c.ruleKey == "max_hours") c.isEnabled = false;
    r = RulePriorities::fromConfigs(configs);
    EXPECT_EQ(r.magnitude("max_hours"), 0);
    EXPECT_EQ(r.magnitude("team_leader"), 1000);

    // Rules missing from the stored order follow in catalogue order.
    r = RulePriorities::fromConfigs({keyed("contract_target", 0), keyed("holiday", 1)});
    // contract_target takes 5000. holiday is a block rule and takes no weight step, so max_hours
    // comes next at 1000, and location_match, now last, gets 100.
    EXPECT_EQ(r.magnitude("contract_target"), 5000);
    EXPECT_EQ(r.magnitude("max_hours"), 1000);
    EXPECT_EQ(r.magnitude("location_match"), 100);
}

TEST(RulePrioritiesTest, AlwaysOnRuleCannotBeSwitchedOff) {
    // double_booking stays on despite its config. compliance_check, off by default, can be
    // switched on.
    const RulePriorities r = RulePriorities::fromConfigs({keyed("double_booking", 0, false), keyed("holiday", 1, false)});
    EXPECT_TRUE(r.isEnabled("double_booking"));
    EXPECT_FALSE(r.isEnabled("holiday"));
    EXPECT_TRUE(RulePriorities::fromConfigs({keyed("compliance_check", 0, true)}).isEnabled("compliance_check"));
}

TEST(RulePrioritiesTest, RestParameters) {
    struct Case {
        const char* params;
        qint64 minRest;
        qint64 maxDays;
    } cases[] = {
        {R"({"minRestHours":9.8})", 9, 6},
        {R"({"minRestHours":"eight"})", 11, 6},
        {R"({"minRestHours":8,"maxConsecutiveDays":4})", 8, 4},
        {R"({"maxConsecutiveDays":-2.7})", 11, -2},
        {R"({"minRestHours":null})", 11, 6},
        {R"({})", 11, 6},
    };
    for (const auto& c : cases) {
        const RulePriorities r = RulePriorities::fromConfigs({keyed("rest_period", 0, true, Json::parse(c.params))});
        EXPECT_EQ(r.minRestHours(), c.minRest) << c.params;
        EXPECT_EQ(r.maxConsecutiveDays(), c.maxDays) << c.params;
    }
    // paramInt reads any key from the stored parameters and falls back to the given value when
    // there are none.
    EXPECT_EQ(RulePriorities::fromConfigs({keyed("rest_period", 0, true, Json::parse(R"({"x":3})"))})
                  .paramInt("x", 42),
              3);
    EXPECT_EQ(RulePriorities::fromConfigs({}).paramInt("x", 42), 42);
}

TEST(RulePrioritiesTest, RepeatedDocumentsAreReadLiterally) {
    // A later document's empty parameters do not clear an earlier one's; its switch wins.
    const RulePriorities r = RulePriorities::fromConfigs(
        {keyed("rest_period", 0, true, Json::parse(R"({"minRestHours":8})")), keyed("rest_period", 1, false)});
    EXPECT_EQ(r.minRestHours(), 8);
    EXPECT_FALSE(r.isEnabled("rest_period"));

    // A scoring rule listed twice takes two positions; its later one sets its weight.
    const RulePriorities twice =
        RulePriorities::fromConfigs({keyed("continuity", 0), keyed("continuity", 1), keyed("max_hours", 2)});
    // continuity takes 5000 and then 1000, and the later position wins. max_hours is third at 800.
    // contract_target comes ninth, past the eight-step ladder, and gets 100.
    EXPECT_EQ(twice.magnitude("continuity"), 1000);
    EXPECT_EQ(twice.magnitude("max_hours"), 800);
    EXPECT_EQ(twice.magnitude("contract_target"), 100);
}
