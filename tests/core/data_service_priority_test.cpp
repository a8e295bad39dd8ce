/*
 * Checks how DataService reads and writes the rule priority catalogue in the priority configs
 * collection. The first fetch on an empty store seeds and stores the full catalogue of keyed
 * rules. Later fetches return what is stored, append any missing rule at the bottom, and place
 * keyed rules after older documents that have no rule key. saveRuleOrder renumbers levels from
 * list position, and a document with a mistyped field makes the whole fetch fail with an error
 * naming that document.
 */
#include "services/data/data_service.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

namespace {

// Pairs a temporary store with a DataService over it. stored() reads the raw documents straight
// from the store, so tests can tell what fetchPriorityConfigs actually wrote apart from what it
// returned.
class PriorityStore : public ::testing::Test {
protected:
    TempStore t;
    DataService service{t.store};

    QList<PriorityConfig> stored() {
        QList<PriorityConfig> out;
        for (const auto& doc : await(t.store->getAll(Collections::priorityConfigs)))
            out.append(PriorityConfig::fromMap(doc.data, doc.id));
        return out;
    }
};

}  // namespace

TEST_F(PriorityStore, FirstReadSeedsTheCatalogue) {
    const QList<PriorityConfig> configs = await(service.fetchPriorityConfigs());
    ASSERT_EQ(configs.size(), 15);
    for (qsizetype i = 0; i < configs.size(); ++i) {
        // Levels are 0-based positions in the returned list, and each seeded document uses its
        // rule key as its id.
        EXPECT_EQ(configs[i].level, i);
        EXPECT_EQ(configs[i].id, configs[i].ruleKey);
        // The seeded catalogue holds no double_booking rule.
        EXPECT_NE(configs[i].ruleKey, "double_booking");
    }
    EXPECT_EQ(configs.first().ruleKey, "contract_compliance");
    EXPECT_EQ(configs.last().ruleKey, "contract_target");
    const auto compliance = std::find_if(configs.begin(), configs.end(),
                                         [](const PriorityConfig& c) { return c.ruleKey == "compliance_check"; });
    EXPECT_FALSE(compliance->isEnabled);
    const auto rest = std::find_if(configs.begin(), configs.end(),
                                   [](const PriorityConfig& c) { return c.ruleKey == "rest_period"; });
    EXPECT_EQ(rest->params.dump(), R"({"minRestHours":11,"maxConsecutiveDays":6})");
    EXPECT_EQ(rest->category, "Rest periods (WTR)");
    // Seeding writes all 15 documents to the store, not just returns them.
    EXPECT_EQ(stored().size(), 15);
    // A second read writes nothing new.
    EXPECT_EQ(await(service.fetchPriorityConfigs()).size(), 15);
    EXPECT_EQ(stored().size(), 15);
}

TEST_F(PriorityStore, MissingRulesArriveAtTheBottom) {
    QList<PriorityConfig> configs = await(service.fetchPriorityConfigs());
    // Removing the last rule directly from the store leaves 14 documents. The next fetch restores
    // it at the end, with level 14 (the next number after the others) and enabled.
    await(t.store->remove(Collections::priorityConfigs, "contract_target"));
    configs = await(service.fetchPriorityConfigs());
    ASSERT_EQ(configs.size(), 15);
    EXPECT_EQ(configs.last().ruleKey, "contract_target");
    EXPECT_EQ(configs.last().level, 14);
    EXPECT_TRUE(configs.last().isEnabled);
}

TEST_F(PriorityStore, LegacyDocumentsGainKeyedOnesBehindThem) {
    // Six documents p1 to p6 with levels 1 to 6 and no ruleKey, of which p3 is disabled.
    for (int level = 1; level <= 6; ++level)
        await(t.store->put(Collections::priorityConfigs, QString("p%1").arg(level),
                           Json{{"level", level}, {"category", "old"}, {"isEnabled", level != 3}}));
    const QList<PriorityConfig> configs = await(service.fetchPriorityConfigs());
    // 21 is the 6 unkeyed documents plus the 15 keyed rules. The unkeyed ones keep positions 0 to
    // 5, and the keyed ones are numbered on from 7 (one past the highest unkeyed level) up to 21.
    ASSERT_EQ(configs.size(), 21);
    EXPECT_EQ(configs[6].ruleKey, "contract_compliance");
    EXPECT_EQ(configs[6].level, 7);
    EXPECT_EQ(configs[20].ruleKey, "contract_target");
    EXPECT_EQ(configs[20].level, 21);
    // Once keyed documents exist the legacy ones play no part.
    EXPECT_TRUE(RulePriorities::fromConfigs(configs).isEnabled("team_leader"));
}

TEST_F(PriorityStore, SaveRuleOrderRenumbers) {
    QList<PriorityConfig> configs = await(service.fetchPriorityConfigs());
    // After the swap, contract_compliance sits at index 2 and is given level 7. An unkeyed
    // document with level 40 is then appended, showing that saved levels come from list position,
    // not from the level fields.
    std::swap(configs[0], configs[2]);
    configs[2].level = 7;
    PriorityConfig legacy;
    legacy.id = "p9";
    legacy.level = 40;
    configs.append(legacy);
    await(service.saveRuleOrder(configs));
    const QList<PriorityConfig> after = await(service.fetchPriorityConfigs());
    ASSERT_EQ(after.size(), 16);
    EXPECT_EQ(after[0].ruleKey, configs[0].ruleKey);
    EXPECT_EQ(after[2].ruleKey, "contract_compliance");
    // contract_compliance is saved at level 2, its index, and the 7 it was given is ignored.
    EXPECT_EQ(after[2].level, 2);
    EXPECT_EQ(after[15].id, "p9");
    // The appended unkeyed document lands last, renumbered from 40 to 15.
    EXPECT_EQ(after[15].level, 15);
}

TEST_F(PriorityStore, DocumentOfTheWrongKindFailsTheRead) {
    // The level is given as text rather than a number.
    await(t.store->put(Collections::priorityConfigs, "holiday", Json{{"level", "first"}, {"ruleKey", "holiday"}}));
    const QString error = awaitError(service.fetchPriorityConfigs());
    // The error must name the document id in quotes and the bad field.
    EXPECT_TRUE(error.contains("\"holiday\"")) << error.toStdString();
    EXPECT_TRUE(error.contains("level")) << error.toStdString();
}
