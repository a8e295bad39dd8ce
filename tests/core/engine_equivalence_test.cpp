// The engine against the literal reference on random services and rotas:
// identical verdicts, messages, scores, proposals, reasons and warnings, in
// the same order.
#include "support/engine_reference.h"
#include "support/engine_world.h"

#include <gtest/gtest.h>

// Readable failure output for texts.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using engine_world::Builder;
using engine_world::World;

// Seeds run from zero up to these counts, so each world, and any failure, can be rebuilt from its
// seed.
constexpr quint32 worlds = 300;
constexpr quint32 scheduleWorlds = 200;

// Compares position by position, so the order of proposals matters; staff are matched by id rather
// than by object identity.
void expectSameSchedule(const ScheduleResult& fast, const ScheduleResult& literal) {
    ASSERT_EQ(fast.assignments.size(), literal.assignments.size());
    for (size_t i = 0; i < fast.assignments.size(); ++i) {
        EXPECT_EQ(fast.assignments[i].first, literal.assignments[i].first);
        EXPECT_EQ(fast.assignments[i].second.id, literal.assignments[i].second.id);
    }
    EXPECT_EQ(fast.reasons, literal.reasons);
    EXPECT_EQ(fast.warnings, literal.warnings);
}

}  // namespace

TEST(EngineEquivalence, VerdictsMatchTheLiteralReading) {
    for (quint32 seed = 0; seed < worlds; ++seed) {
        const World w = Builder(seed).build();
        const ValidationInputs inputs{w.trainings, w.compliance, w.configs, w.leaders};
        QStringList slotList;
        // Takes every third slot, starting at seed % 3, so successive seeds cover different thirds
        // of the slot list.
        for (qsizetype i = seed % 3; i < w.slotIds.size(); i += 3) slotList.append(w.slotIds[i]);
        // Adds every occupied slot, so verdicts are also checked where the slot is already held.
        for (const auto& [key, holder] : w.rota) slotList.append(key);
        // A hand-built key for the week's first day joins the list, whether or not the world
        // contains that slot.
        slotList << "c0_" + rota::dayText(w.weekStart);
        for (const auto& slot : slotList) {
            // The client id is the text before the first underscore; when no client matches, both
            // engines receive a null client.
            const QString clientId = slot.section('_', 0, 0);
            const ServiceUserModel* client = nullptr;
            for (const auto& c : w.clients)
                if (c.id == clientId) client = &c;
            for (const auto& s : w.staff) {
                const auto fast = RotaRulesEngine::validateAssignment(s, w.rota, w.patterns, client, slot, w.weekStart, inputs);
                const auto literal = reference::validateAssignment(s, w.rota, w.patterns, client, slot, w.weekStart, inputs);
                // ASSERT stops at the first mismatch; the output names the seed, slot and staff
                // id, with both messages side by side.
                ASSERT_EQ(fast, literal) << "seed " << seed << " slot " << slot.toStdString() << " staff "
                                         << s.id.toStdString() << ": " << fast.message.toStdString() << " / "
                                         << literal.message.toStdString();
            }
        }
        // The rota screen's batch of verdicts gives each occupied slot the single-call verdict.
        for (const auto& [slot, verdict] : RotaRulesEngine::validateOccupiedSlots(w.clients, w.rota, w.patterns, w.weekStart, inputs)) {
            const ServiceUserModel* client = nullptr;
            for (const auto& c : w.clients)
                if (c.id == slot.section('_', 0, 0)) {
                    client = &c;
                    break;
                }
            // Each slot in the batch is occupied, so the staff holding it is fetched from the rota
            // and checked against the reference's single-call verdict.
            ASSERT_EQ(verdict, reference::validateAssignment(*w.rota.staffAt(slot), w.rota, w.patterns, client, slot,
                                                             w.weekStart, inputs))
                << "seed " << seed << " " << slot.toStdString();
        }
    }
}

TEST(EngineEquivalence, ScoresAndCandidateRowsMatchTheLiteralReading) {
    for (quint32 seed = 0; seed < worlds; ++seed) {
        const World w = Builder(seed).build();
        const ValidationInputs inputs{w.trainings, w.compliance, w.configs, w.leaders};
        // Only the first 12 slots of each world are scored, which keeps the staff-by-slot loop
        // small.
        for (const auto& slot : w.slotIds.mid(0, 12)) {
            // The known pattern ids let splitSlot separate the client id, pattern id and day
            // within the key.
            const rota::SlotParts parts = rota::splitSlot(slot, rota::KnownPatterns(w.patterns));
            const ServiceUserModel* client = nullptr;
            for (const auto& c : w.clients)
                if (c.id == parts.clientId) {
                    client = &c;
                    break;
                }
            // The stand-by client is scored in place of any slot whose client id matches no
            // client.
            const ServiceUserModel standBy = AutoScheduler::standByClient();
            // An unreadable day falls back to the week start, matching what the scored date must
            // be.
            const QDate date = rota::readDay(parts.day).value_or(w.weekStart);
            const auto rows = RotaRulesEngine::candidatesForSlot(slot, client, w.staff, w.rota, w.patterns, w.weekStart, inputs);
            // There is one row per staff member, in the same order as w.staff; the next checks
            // index rows and staff together.
            ASSERT_EQ(rows.size(), w.staff.size());
            for (qsizetype i = 0; i < w.staff.size(); ++i) {
                const EmployeeModel& s = w.staff[i];
                const double hours = reference::calculateWeeklyHours(s.id, w.rota, w.patterns);
                // Projected hours are the staff member's current weekly hours plus this slot's
                // hours, as if they were given the slot.
                const double projected = hours + AutoScheduler::calculateSlotHours(slot, w.patterns);
                const CandidateScore literal = reference::calculateCandidateScoreDetailed(
                    w.trainings, s, client ? *client : standBy, w.configs, parts.patternId, date, projected, w.leaders);
                ASSERT_EQ(RotaRulesEngine::calculateCandidateScoreDetailed(w.trainings, s, client ? *client : standBy,
                                                                          w.configs, parts.patternId, date, projected,
                                                                          w.leaders),
                          literal)
                    << "seed " << seed << " slot " << slot.toStdString();
                // Rows point at the staff entries in w.staff themselves, not at copies.
                EXPECT_EQ(rows[i].staff, &s);
                EXPECT_EQ(rows[i].score, literal) << "seed " << seed;
                EXPECT_EQ(rows[i].hours, hours);
                EXPECT_EQ(RotaRulesEngine::calculateWeeklyHours(s.id, w.rota, w.patterns), hours);
                EXPECT_EQ(rows[i].verdict, reference::validateAssignment(s, w.rota, w.patterns, client, slot,
                                                                         w.weekStart, inputs));
            }
        }
    }
}

TEST(EngineEquivalence, ConflictsMatchTheLiteralReading) {
    for (quint32 seed = 0; seed < worlds; ++seed) {
        const World w = Builder(seed).build();
        // The two conflict results are compared whole, in order, for every seed.
        ASSERT_EQ(RotaRulesEngine::computeConflicts(w.clients, w.rota, w.patterns, w.staff, w.weekStart),
                  reference::computeConflicts(w.clients, w.rota, w.patterns, w.staff, w.weekStart))
            << "seed " << seed;
    }
}

TEST(EngineEquivalence, SchedulesMatchTheLiteralReading) {
    // These totals show that the random worlds produce swaps, warnings and proposals; without them
    // an equality check could pass without testing anything.
    int swaps = 0, warnings = 0, proposals = 0;
    for (quint32 seed = 0; seed < scheduleWorlds; ++seed) {
        const World w = Builder(seed).build();
        const ScheduleResult fast = AutoScheduler::generateSchedule(w.slotIds, w.clients, w.compliance, w.rota, w.configs,
                                                                    w.patterns, w.staff, w.leaders, w.trainings, w.weekStart);
        const ScheduleResult literal = reference::generateSchedule(w.slotIds, w.clients, w.compliance, w.rota, w.configs,
                                                                   w.patterns, w.staff, w.leaders, w.trainings, w.weekStart);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        expectSameSchedule(fast, literal);
        // Following a run changes nothing in it.
        const std::optional<ScheduleResult> followed = AutoScheduler::generateSchedule(
            w.slotIds, w.clients, w.compliance, w.rota, w.configs, w.patterns, w.staff, w.leaders, w.trainings,
            w.weekStart, ScheduleProgress{[](qsizetype, qsizetype) { return true; }});
        ASSERT_TRUE(followed.has_value());
        expectSameSchedule(*followed, literal);
        // A swap is counted for each reason text ending in "unfillable slot".
        for (const auto& [slot, reason] : fast.reasons) swaps += reason.endsWith("unfillable slot");
        warnings += int(fast.warnings.size());
        proposals += int(fast.assignments.size());
    }
    // The random services must exercise every path that the comparison guards.
    EXPECT_GT(swaps, 0);
    EXPECT_GT(warnings, 0);
    EXPECT_GT(proposals, 0);
}
