/*
 * Checks the rota calendar helpers one at a time: building and splitting slot ids, the hours a
 * slot's pattern covers, the dates a view shows, shift windows counted in minutes from an anchor
 * day, reading day names and dates, number formatting, and the AssignmentMap of slot-to-staff
 * entries. A slot id has the form client_date_pattern, with _n appended for a further place of the
 * same shift. Patterns and clients come from the shared fixtures, and each test builds its own
 * inputs, so no state passes between tests.
 */
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

using fixture::client;
using fixture::pattern;

TEST(RotaCalendar, BuildsSlotsPerClientDayPatternAndPosition) {
    const QList<ShiftPattern> patterns = {pattern("am", "08:00", "14:00"), pattern("pm", "14:00", "20:00"),
                                          pattern("night", "22:00", "07:00")};
    // With the fixture's 2 and 0, C gets am twice (the second as am_1), no pm, and the night
    // pattern once.
    EXPECT_EQ(AutoScheduler::buildAllSlotIds({client("C", 2, 0)}, patterns, {QDate(2024, 5, 6)}),
              QStringList({"C_2024-05-06_am", "C_2024-05-06_am_1", "C_2024-05-06_night"}));

    const QStringList twoClients = AutoScheduler::buildAllSlotIds(
        {client("A", 1, 1), client("B", 0, 1)}, patterns.mid(0, 2), {QDate(2024, 5, 6), QDate(2024, 5, 7)});
    // Ids are ordered by client first, then date, then pattern.
    EXPECT_EQ(twoClients, QStringList({"A_2024-05-06_am", "A_2024-05-06_pm", "A_2024-05-07_am", "A_2024-05-07_pm",
                                       "B_2024-05-06_pm", "B_2024-05-07_pm"}));
}

TEST(RotaCalendar, PatternIdsAreComparedExactly) {
    // The fixture's counts of 3 and 3 give the uppercase AM pattern a single place, because its id
    // is not treated as am.
    const QStringList ids =
        AutoScheduler::buildAllSlotIds({client("C", 3, 3)}, {pattern("AM", "08:00", "14:00")}, {QDate(2024, 5, 6)});
    EXPECT_EQ(ids, QStringList({"C_2024-05-06_AM"}));
}

TEST(RotaCalendar, VisibleDates) {
    const QDate monday(2024, 5, 6);
    // Without a range, the view shows seven days starting from the given date.
    const QList<QDate> week = RotaRulesEngine::getVisibleDates(std::nullopt, monday);
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.first(), monday);
    EXPECT_EQ(week.last(), QDate(2024, 5, 12));

    // A range is inclusive at both ends and runs across a month boundary, 30 May to 2 June.
    EXPECT_EQ(RotaRulesEngine::getVisibleDates(DateRange{QDate(2024, 5, 30), QDate(2024, 6, 2)}, monday),
              QList<QDate>({QDate(2024, 5, 30), QDate(2024, 5, 31), QDate(2024, 6, 1), QDate(2024, 6, 2)}));
    EXPECT_EQ(RotaRulesEngine::getVisibleDates(DateRange{monday, monday}, monday), QList<QDate>({monday}));

    // Across the spring clock change every calendar day appears once.
    const QList<QDate> spring = RotaRulesEngine::getVisibleDates(DateRange{QDate(2024, 3, 29), QDate(2024, 4, 2)}, monday);
    EXPECT_EQ(spring.size(), 5);
    EXPECT_EQ(spring[2], QDate(2024, 3, 31));
}

TEST(RotaCalendar, SlotHours) {
    const QList<ShiftPattern> patterns = {pattern("e", "08:00", "14:30"), pattern("n", "22:00", "07:00"),
                                          pattern("z", "09:00", "09:00"), pattern("h", "9:15", "17:00")};
    struct Case {
        const char* slot;
        double hours;
    } cases[] = {
        {"C_2024-05-06_e", 6.5}, {"C_2024-05-06_n", 9},  {"C_2024-05-06_z", 0},   {"C_2024-05-06_gone", 7},
        {"C_2024-05-06", 0},     {"C_2024-05-06_e_3", 6.5}, {"C_2024-05-06_h", 7.75}, {"C", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AutoScheduler::calculateSlotHours(QString::fromLatin1(c.slot), patterns), c.hours) << c.slot;
}

// Each pair has a start or end that cannot be read as hours and minutes. Such a pattern has no
// clock, counts the default 7 hours, and gives no window.
TEST(RotaCalendar, UnreadableShiftTimesCountAsDefaultAndHaveNoWindow) {
    for (const auto& [start, end] : {std::pair{"9am", "17:00"}, std::pair{"09:00", ""}, std::pair{"09", "17"},
                                     std::pair{"ab:cd", "17:00"}, std::pair{"09:00", "5:x"}}) {
        const ShiftPattern odd = pattern("odd", start, end);
        EXPECT_FALSE(rota::readShiftClock(odd).has_value()) << start << " " << end;
        EXPECT_DOUBLE_EQ(AutoScheduler::calculateSlotHours("C_2024-05-06_odd", {odd}), 7.0);
        EXPECT_FALSE(RotaRulesEngine::_windowMinutes(QDate(2024, 5, 6), QDate(2024, 5, 6), odd).has_value());
    }
    // Seconds after the minutes are ignored; the first two parts are what count.
    EXPECT_DOUBLE_EQ(AutoScheduler::calculateSlotHours("C_2024-05-06_s", {pattern("s", "08:00:30", "10:30")}), 2.5);
}

// Windows are minutes from midnight on the anchor day. A 20:00 to 08:00 shift dated the day before
// starts at -240 and ends at 480. 00:00 to 00:00 spans the whole day, 0 to 1440, unlike the 0
// hours an equal start and end gives above. A shift the day after is offset by 1440.
TEST(RotaCalendar, WindowsAgainstAnAnchor) {
    const QDate anchor(2024, 5, 6);
    auto w = RotaRulesEngine::_windowMinutes(anchor, QDate(2024, 5, 5), pattern("x", "20:00", "08:00"));
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->start, -240);
    EXPECT_DOUBLE_EQ(w->end, 480);
    w = RotaRulesEngine::_windowMinutes(anchor, anchor, pattern("x", "00:00", "00:00"));
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->start, 0);
    EXPECT_DOUBLE_EQ(w->end, 1440);
    w = RotaRulesEngine::_windowMinutes(anchor, QDate(2024, 5, 7), pattern("x", "06:00", "14:00"));
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(w->start, 1440 + 360);
    EXPECT_DOUBLE_EQ(w->end, 1440 + 840);
}

TEST(RotaCalendar, SlotDatesAndLegacyDayNames) {
    const QDate weekStart(2024, 5, 6);
    // Day names are offsets from the week start. An unknown name falls back to the week start, and
    // an ISO date is taken as written.
    EXPECT_EQ(rota::slotDate("Tue", weekStart), QDate(2024, 5, 7));
    EXPECT_EQ(rota::slotDate("Sun", weekStart), QDate(2024, 5, 12));
    EXPECT_EQ(rota::slotDate("Xyz", weekStart), weekStart);
    EXPECT_EQ(rota::slotDate("2024-05-09", weekStart), QDate(2024, 5, 9));
    // Out-of-range days roll over as stored dates do.
    EXPECT_EQ(rota::readDay("2024-02-30"), QDate(2024, 3, 1));
    // The compact yyyyMMdd form is accepted, while a day name or an empty string gives no date.
    EXPECT_EQ(rota::readDay("20240509"), QDate(2024, 5, 9));
    EXPECT_FALSE(rota::readDay("Mon").has_value());
    EXPECT_FALSE(rota::readDay("").has_value());
    EXPECT_EQ(RotaRulesEngine::_dayOffsets().value("Thu"), 3);
    EXPECT_EQ(RotaRulesEngine::_dayOffsets().size(), 7);
}

TEST(RotaCalendar, SplitsSlotIdentifiers) {
    // The place suffix _2 is not part of the split. "__" still counts as a slot, because it has
    // the three parts even though they are empty.
    const auto parts = rota::splitSlot("C1_2024-05-06_am_2", {});
    EXPECT_TRUE(parts.isSlot);
    EXPECT_EQ(parts.clientId, "C1");
    EXPECT_EQ(parts.day, "2024-05-06");
    EXPECT_EQ(parts.patternId, "am");
    EXPECT_FALSE(rota::splitSlot("C1_2024-05-06", {}).isSlot);
    EXPECT_FALSE(rota::splitSlot("", {}).isSlot);
    EXPECT_TRUE(rota::splitSlot("__", {}).isSlot);
}

// oneDecimal moves halves away from zero: 8.25 becomes 8.3, -2.25 becomes -2.3, and 0.15 becomes
// 0.2 even though its double lies just below the half. shortestReal gives the shortest
// round-tripping digits, always with at least one decimal place and no exponent, even at 1e21.
TEST(RotaCalendar, NumberFormats) {
    struct Case {
        double value;
        const char* one;
        const char* shortest;
    } cases[] = {
        {8.25, "8.3", "8.25"}, {9.75, "9.8", "9.75"}, {9, "9.0", "9.0"},     {37.5, "37.5", "37.5"},
        {0, "0.0", "0.0"},     {0.15, "0.2", "0.15"}, {9.96, "10.0", "9.96"}, {48, "48.0", "48.0"},
        {8.24, "8.2", "8.24"}, {1.0 / 3, "0.3", "0.3333333333333333"},     {99.95, "100.0", "99.95"},
        {-2.25, "-2.3", "-2.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rota::oneDecimal(c.value), QString::fromLatin1(c.one)) << c.value;
        EXPECT_EQ(rota::shortestReal(c.value), QString::fromLatin1(c.shortest)) << c.value;
    }
    EXPECT_EQ(rota::shortestReal(1e21), "1000000000000000000000.0");
}

TEST(AssignmentMapTest, KeepsFirstPlaceOfAKeyAndRemovesCleanly) {
    EmployeeModel ann;
    ann.id = "ann";
    EmployeeModel bob;
    bob.id = "bob";
    // A repeated key keeps the position of its first entry but takes the later staff member, so
    // "a" stays first and holds bob.
    AssignmentMap map = AssignmentMap::fromFilled({{"a", ann}, {"b", bob}, {"a", bob}});
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map.entries()[0].first, "a");
    EXPECT_EQ(map.staffAt("a")->id, "bob");
    // Setting a key to no one still adds an entry, so contains is true while staffAt gives null.
    map.set("c", std::nullopt);
    EXPECT_TRUE(map.contains("c"));
    EXPECT_EQ(map.staffAt("c"), nullptr);
    // remove reports whether the key was present, and later entries move up one place.
    EXPECT_TRUE(map.remove("a"));
    EXPECT_FALSE(map.remove("a"));
    EXPECT_EQ(map.entries()[0].first, "b");
    EXPECT_EQ(map.staffAt("b")->id, "bob");
    // Setting a key that is not present appends it at the end.
    map.set("c", ann);
    EXPECT_EQ(map.entries()[1].first, "c");
    EXPECT_EQ(map.staffAt("c")->id, "ann");
}

TEST(RotaCalendar, WeeklyHoursCoverTheWholeMap) {
    EmployeeModel ann;
    ann.id = "ann";
    EmployeeModel other;
    other.id = "bob";
    const QList<ShiftPattern> patterns = {pattern("n", "22:00", "07:00"), pattern("z", "08:00", "08:00")};
    const AssignmentMap map = AssignmentMap::fromEntries({{"C_2024-05-06_n", ann},
                                                          {"C_2024-05-14_n", ann},
                                                          {"C_2024-05-07_z", ann},
                                                          {"C_2024-05-08_gone", ann},
                                                          {"C_2024-05-09", ann},
                                                          {"C_2024-05-10_n", other},
                                                          {"C_2024-05-11_n", std::nullopt}});
    // Every entry counts, whatever its date, so the 14th adds to the 6th. Both n shifts give 9
    // hours each, z gives 0 and the unknown pattern 7; the entry with no pattern part, the other
    // carer's shift and the empty place add nothing, for 25 in all.
    EXPECT_DOUBLE_EQ(RotaRulesEngine::calculateWeeklyHours("ann", map, patterns), 9 + 9 + 0 + 7);
    EXPECT_DOUBLE_EQ(RotaRulesEngine::calculateWeeklyHours("nobody", map, patterns), 0);
}
