/*
 * Checks how RotaRulesEngine::calculateCandidateScoreDetailed turns one candidate, client and
 * shift into labelled score components, a total and a summary string. The fixture holds every
 * engine input as a member, so each test changes only the fields it needs and then calls score(),
 * which always scores the "am" shift on monday. Fixed penalties such as an expired contract still
 * appear with every scoring rule switched off. Weighted components follow the priority settings,
 * and an empty settings list falls back to the catalogue weights. Components are compared as whole
 * ordered lists, so their order is part of what is tested.
 */
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

class Scoring : public ::testing::Test {
protected:
    EmployeeModel cand = person("cand", {});
    ServiceUserModel c = client("C");
    QList<PriorityConfig> settings;
    QList<TrainingModel> training;
    QList<TeamLeaderAssignment> leaders;
    double projected = 40;  // above the 37.5 contract, within 48

    // Moves the client to a location the candidate does not match, so the location bonus drops out
    // of every result got through here. Tests that need that bonus call the engine directly.
    CandidateScore score() {
        c.location = "Elsewhere";
        return RotaRulesEngine::calculateCandidateScoreDetailed(training, cand, c, settings, "am", monday, projected, leaders);
    }
    // Builds one disabled config per scoring rule, with levels 0, 1, 2... in catalogue order, so
    // no weighted component can fire.
    static QList<PriorityConfig> allScoringOff() {
        QList<PriorityConfig> list;
        qint64 level = 0;
        for (const auto& r : SchedulingRuleCatalog::scoreRules()) list.append(setting(r.ruleKey, level++, false));
        return list;
    }
};

}  // namespace

TEST_F(Scoring, NothingApplies) {
    settings = allScoringOff();
    const CandidateScore s = score();
    EXPECT_EQ(s.total, 0);
    EXPECT_EQ(s.summary(), "No scoring factors applied");
}

TEST_F(Scoring, FixedPenalties) {
    settings = allScoringOff();
    cand.contractStatus = "Expired";
    TrainingModel t;
    t.name = "First aid";
    t.date = at(2024, 5, 6);
    t.assignedStaffIds = {"cand"};
    TrainingModel t2 = t;
    t2.name = "Lifting";
    t2.date = at(2024, 5, 5);
    t2.endDate = at(2024, 5, 7);
    training = {t, t2};
    // The holiday falls at 12:00 on the scored day and still counts, so the date is compared
    // rather than the time of day.
    cand.holidays = {at(2024, 5, 6, 12)};
    cand.availability["2024-05"] = {{"Mon_am", false}};
    const CandidateScore s = score();
    // Fixed penalties ignore the switched-off scoring rules. Each training covering the day costs
    // -10000: the one-day course and the course from 5 to 7 May. With -10000 for the contract,
    // -5000 for the holiday and -5000 for the weekday availability entry, the total is -40000.
    EXPECT_EQ(s.components, QList<ScoreComponent>({{"Contract expired", -10000},
                                                   {"On training (First aid)", -10000},
                                                   {"On training (Lifting)", -10000},
                                                   {"On holiday", -5000},
                                                   {"Marked unavailable", -5000}}));
    EXPECT_EQ(s.total, -40000);
    // A date-specific entry for the scored shift outranks the weekday entry, which removes the
    // -5000 and leaves -35000.
    cand.availability["2024-05"]["2024-05-06_am"] = true;
    EXPECT_EQ(score().total, -35000);
}

TEST_F(Scoring, WeightedComponentsInOrder) {
    c.team_leader_id = "cand";
    c.group = "North";
    c.assignedStaffIds = {"cand"};
    cand.assignedGroups = {"North"};
    cand.minHours = 50;
    projected = 50;
    const CandidateScore s = RotaRulesEngine::calculateCandidateScoreDetailed(training, cand, c, settings, "am", monday,
                                                                              projected, leaders);
    // With no settings the catalogue weights apply: 1000 + 300 + 400 + 200 - 5000 - 100 = -3200.
    // Fifty hours reaches the 50-hour minimum, so no under-minimum bonus appears. It does exceed
    // both the 48-hour maximum and the contract.
    EXPECT_EQ(s.components, QList<ScoreComponent>({{"Team Leader for this slot", 1000},
                                                   {"Group match (North)", 300},
                                                   {"Regular carer for this client", 400},
                                                   {"Location match (Leicester)", 200},
                                                   {"Over max hours (50.0 > 48.0)", -5000},
                                                   {"Above contracted hours", -100}}));
    EXPECT_EQ(s.total, -3200);
    // summary() writes each label with its signed value and joins them with a middle dot.
    EXPECT_EQ(s.summary(), QString::fromUtf8("Team Leader for this slot +1000 \u00b7 Group match (North) +300 \u00b7 "
                                             "Regular carer for this client +400 \u00b7 Location match (Leicester) +200 "
                                             "\u00b7 Over max hours (50.0 > 48.0) -5000 \u00b7 Above contracted hours -100"));
}

TEST_F(Scoring, ContractTargetAndOrder) {
    projected = 37.5;
    // Hours exactly at the contract earn half the contract_target weight: 50 of the default 100.
    EXPECT_EQ(score().components, QList<ScoreComponent>({{"Within contracted hours", 50}}));
    QList<PriorityConfig> order = {setting("contract_target", 0, true)};
    settings = order;
    // Listed alone at level 0, contract_target takes the top weight of 5000, so half of it gives
    // 2500.
    EXPECT_EQ(score().components, QList<ScoreComponent>({{"Within contracted hours", 2500}}));
    cand.minHours = 40;
    settings.clear();
    // 37.5 projected hours against a 40-hour minimum adds the min_hours weight of 500, placed
    // before the contract component.
    EXPECT_EQ(score().components,
              QList<ScoreComponent>({{"Under minimum hours", 500}, {"Within contracted hours", 50}}));
}

TEST_F(Scoring, TeamLeaderSwitchedOff) {
    c.team_leader_id = "cand";
    // Disabling team_leader removes its component even though the client's own field names the
    // candidate.
    settings = {setting("team_leader", 0, false)};
    for (const auto& comp : score().components) EXPECT_NE(comp.label, "Team Leader for this slot");
    settings.clear();
    TeamLeaderAssignment tl;
    tl.service_user_id = "C";
    tl.employeeId = "cand";
    tl.assignmentDate = at(2024, 5, 6);
    c.team_leader_id.reset();
    leaders = {tl};
    // With the client's field cleared, a dated TeamLeaderAssignment for this client also makes the
    // candidate the leader, and that component comes first.
    EXPECT_EQ(score().components.first(), (ScoreComponent{"Team Leader for this slot", 1000}));
}

TEST_F(Scoring, OnlyTheFirstCoveringImportantDateCounts) {
    ImportantDateModel free;
    free.type = "Birthday";
    free.date = at(2024, 5, 6);
    free.assignedStaffIds = {"cand"};
    ImportantDateModel nurses = free;
    nurses.type = "Appointment";
    nurses.requirement = "Nurse Only";
    c.importantDates = {free, nurses};
    // Both dates fall on the scored day and both nominate the candidate. The first two components
    // come from the Birthday, which is first in the list.
    EXPECT_EQ(score().components.mid(0, 2),
              QList<ScoreComponent>({{"Important date (Birthday)", 500}, {"Nominated for this date", 800}}));
    c.importantDates = {nurses};
    // On its own, the Appointment date brings its role requirement into play. The candidate's role
    // does not meet "Nurse Only", which costs -10000.
    EXPECT_EQ(score().components.mid(0, 3),
              QList<ScoreComponent>({{"Important date (Appointment)", 500},
                                     {"Nominated for this date", 800},
                                     {"Role does not meet \"Nurse Only\"", -10000}}));
}

TEST_F(Scoring, LocationKeepsTheClientText) {
    cand.placeOfService = "leicester";
    // The lambda passes a copy with its own location and bypasses score(), which would overwrite
    // it.
    const CandidateScore s = RotaRulesEngine::calculateCandidateScoreDetailed(training, cand, [&] {
        ServiceUserModel x = c;
        x.location = "Leicester ";
        return x;
    }(), settings, "am", monday, projected, leaders);
    // Matching ignores case and the trailing space, but the label keeps the client's text exactly
    // as written.
    EXPECT_EQ(s.components.first(), (ScoreComponent{"Location match (Leicester )", 200}));
    EXPECT_EQ(s.summary(), QString::fromUtf8("Location match (Leicester ) +200 \u00b7 Above contracted hours -100"));
}
