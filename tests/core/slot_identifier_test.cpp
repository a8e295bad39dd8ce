// Slot identifiers whose pattern (or client) identifier holds "_": imported
// shift patterns were once named "long_day", "shift_2", so every reader of a
// slot identifier must find the parts by their shapes, not by splitting at "_".
#include "services/engine/custom_rota_rows.h"
#include "services/engine/dashboard_service.h"
#include "services/print/rota_pdf_service.h"
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

// Four patterns, two of them holding "_". "shift" and "shift_2" both exist, so "shift_2" can be
// read as pattern "shift" at position 2 or as the whole known name. The lengths the later tests
// use are long_day 08:00-20:00 = 12h, shift 06:00-07:00 = 1h and shift_2 20:00-23:00 = 3h.
const QList<ShiftPattern> kPatterns = {pattern("am", "08:00", "14:00", "AM"),
                                       pattern("long_day", "08:00", "20:00", "Long Day"),
                                       pattern("shift", "06:00", "07:00", "Shift"),
                                       pattern("shift_2", "20:00", "23:00", "Shift 2")};

// Client whose own identifier "c_1" holds the separator, with ann among its assigned staff, so the
// checks below treat ann as one of this client's staff.
ServiceUserModel underscoredClient() {
    ServiceUserModel c = client("c_1", 0, 0);
    c.assignedStaffIds = {"ann"};
    return c;
}

}  // namespace

TEST(SlotIdentifier, ReadsClientDayPatternAndPositionByTheirShapes) {
    // Built from kPatterns so that splitSlot can prefer a whole known pattern name over a shorter
    // name plus a trailing number.
    const rota::KnownPatterns known(kPatterns);
    // Expected parts per slot. The client is everything before the day field, so "my_client" and
    // "a_2024" stay whole. A known name wins before a position ("shift_2" is 0, but "shift_3" is
    // "shift" at 3). Unknown names like "gone_pattern" stay whole. Malformed days ("2024-13-45",
    // "Tue", "2024-05-06x") are still read as the day. A day with no pattern gives hasDay without
    // isSlot, and "C1" or "" give neither.
    struct Case {
        const char* slot;
        bool isSlot, hasDay;
        const char *client, *day, *pattern;
        int position;
    } cases[] = {
        {"C1_2024-05-06_am_2", true, true, "C1", "2024-05-06", "am", 2},
        {"C1_2024-05-06_long_day", true, true, "C1", "2024-05-06", "long_day", 0},
        {"C1_2024-05-06_long_day_1", true, true, "C1", "2024-05-06", "long_day", 1},
        {"C1_2024-05-06_shift_2", true, true, "C1", "2024-05-06", "shift_2", 0},  // the whole known name first
        {"C1_2024-05-06_shift_2_1", true, true, "C1", "2024-05-06", "shift_2", 1},
        {"C1_2024-05-06_shift_3", true, true, "C1", "2024-05-06", "shift", 3},
        {"my_client_2024-05-06_long_day_2", true, true, "my_client", "2024-05-06", "long_day", 2},
        {"a_2024_2024-05-06_am", true, true, "a_2024", "2024-05-06", "am", 0},
        {"C1_2024-05-06_gone_pattern", true, true, "C1", "2024-05-06", "gone_pattern", 0},
        {"C1_2024-05-06_gone_pattern_4", true, true, "C1", "2024-05-06", "gone_pattern", 4},
        {"C1_2024-05-06_am_x", true, true, "C1", "2024-05-06", "am", 0},
        {"C1_Tue_long_day_1", true, true, "C1", "Tue", "long_day", 1},  // older data's weekday names
        {"C1_2024-13-45_am", true, true, "C1", "2024-13-45", "am", 0},
        {"C1_2024-05-06x_am", true, true, "C1", "2024-05-06x", "am", 0},
        {"C1_2024-05-06_", true, true, "C1", "2024-05-06", "", 0},
        {"__", true, true, "", "", "", 0},
        {"C1_2024-05-06", false, true, "C1", "2024-05-06", "", 0},
        {"a_b_2024-05-06", false, true, "a_b", "2024-05-06", "", 0},
        {"C1", false, false, "", "", "", 0},
        {"", false, false, "", "", "", 0},
    };
    for (const auto& c : cases) {
        // Each row goes through the same KnownPatterns, and the slot text follows every
        // expectation so a failing row names itself.
        const rota::SlotParts parts = rota::splitSlot(QString::fromLatin1(c.slot), known);
        EXPECT_EQ(parts.isSlot, c.isSlot) << c.slot;
        EXPECT_EQ(parts.hasDay, c.hasDay) << c.slot;
        EXPECT_EQ(parts.clientId, c.client) << c.slot;
        EXPECT_EQ(parts.day, c.day) << c.slot;
        EXPECT_EQ(parts.patternId, c.pattern) << c.slot;
        EXPECT_EQ(parts.position, c.position) << c.slot;
    }
    // Without the known patterns only a trailing whole number is taken for the position.
    EXPECT_EQ(rota::splitSlot("C1_2024-05-06_shift_2", {}).patternId, "shift");
    // With no known patterns the client still comes out whole as "c_1", because the day's shape,
    // not the first "_", ends it.
    EXPECT_EQ(rota::splitSlot("c_1_2024-05-06_long_day", {}).clientId, "c_1");
}

TEST(SlotIdentifier, ShiftLengthsAndHoursOfPatternsWithAnUnderscore) {
    struct Case {
        const char* slot;
        double hours;
    } cases[] = {
        {"c_1_2024-05-06_long_day", 12}, {"c_1_2024-05-06_long_day_1", 12}, {"C_2024-05-06_shift_2", 3},
        {"C_2024-05-06_shift_2_1", 3},   {"C_2024-05-06_shift_3", 1},        {"C_2024-05-06_gone_day", 7},
    };
    // Hours come from the pattern found in the slot: long_day with or without a position is 12,
    // shift_2 is 3, and "shift_3" falls back to "shift" for 1. The test expects 7 for the unknown
    // "gone_day".
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AutoScheduler::calculateSlotHours(QString::fromLatin1(c.slot), kPatterns), c.hours) << c.slot;

    EmployeeModel ann = person("ann");
    ann.maxHours = 20;
    // Two long days for ann, Monday and Tuesday: 12 + 12 = 24 hours in the week.
    const AssignmentMap rota = {{"c_1_2024-05-06_long_day", ann}, {"c_1_2024-05-07_long_day", ann}};
    EXPECT_DOUBLE_EQ(RotaRulesEngine::calculateWeeklyHours("ann", rota, kPatterns), 24);
    // The client is found (no group mismatch against a stand-by client) and the hours are 24, not 14.
    EXPECT_EQ(RotaRulesEngine::computeConflicts({underscoredClient()}, rota, kPatterns, {ann}, monday),
              QList<SchedulerWarning>({{"ann", "P5: Over Max Hours (24.0 > 20.0)", ""}}));

    // A Wednesday AM slot for another client, with no client model passed. The single candidate
    // row carries the 24 hours ann already has that week.
    const QList<CandidateRow> rows =
        RotaRulesEngine::candidatesForSlot("C_2024-05-08_am", nullptr, {ann}, rota, kPatterns, monday);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].hours, 24);
}

TEST(SlotIdentifier, PlacementsInAPatternWithAnUnderscoreHaveTheirWindow) {
    const EmployeeModel ann = person("ann");
    const ServiceUserModel c = underscoredClient();
    const AssignmentMap rota = {{"c_1_2024-05-06_long_day", ann}};
    // 08:00-20:00 overlaps the morning; the rest before the next day's early shift is 10 hours.
    EXPECT_EQ(RotaRulesEngine::validateAssignment(ann, rota, kPatterns, &c, "c_1_2024-05-06_am", monday).message,
              "Conflict: Overlaps with Long Day shift");
    // Monday's long day ends at 20:00 and Tuesday's shift starts at 06:00, which is 10 hours
    // apart, below the 11-hour minimum.
    EXPECT_EQ(RotaRulesEngine::validateAssignment(ann, rota, kPatterns, &c, "c_1_2024-05-07_shift", monday).message,
              "Rest Block: Only 10.0h rest around Long Day shift (min 11h)");

    const AssignmentMap both = {{"c_1_2024-05-06_long_day", ann}, {"c_1_2024-05-06_am", ann}};
    // Both slots sit on the same day for the same person, so each of the two verdicts names the
    // other slot's shift.
    const auto verdicts = RotaRulesEngine::validateOccupiedSlots({c}, both, kPatterns, monday);
    ASSERT_EQ(verdicts.size(), 2);
    EXPECT_EQ(verdicts[0].second.message, "Conflict: Overlaps with AM shift");
    EXPECT_EQ(verdicts[1].second.message, "Conflict: Overlaps with Long Day shift");
}

TEST(SlotIdentifier, AutoFillCountsTheLongDayAndFindsTheClient) {
    EmployeeModel ann = person("ann");
    ann.maxHours = 20;
    ServiceUserModel c = underscoredClient();
    ImportantDateModel visit;
    // The important date on Tuesday the 7th is what makes only the Tuesday slot important.
    visit.date = at(2024, 5, 7);
    c.importantDates = {visit};
    // Only the long-day pattern over two days gives one slot per day for the single client.
    const QStringList slotIds =
        AutoScheduler::buildAllSlotIds({c}, {kPatterns[1]}, {QDate(2024, 5, 6), QDate(2024, 5, 7)});
    ASSERT_EQ(slotIds, QStringList({"c_1_2024-05-06_long_day", "c_1_2024-05-07_long_day"}));
    EXPECT_TRUE(AutoScheduler::_isSlotImportant(slotIds[1], {c}, monday));
    EXPECT_FALSE(AutoScheduler::_isSlotImportant(slotIds[0], {c}, monday));

    // Twelve hours each: the important Tuesday is filled first, and Monday would take Ann past 20 hours.
    const ScheduleResult result =
        AutoScheduler::generateSchedule(slotIds, {c}, {}, {}, {}, kPatterns, {ann}, {}, {}, monday);
    // Each long day is 12 hours and ann's limit is 20, so only one fits. The important Tuesday is
    // taken, and Monday is left with a warning.
    ASSERT_EQ(result.assignments.size(), 1u);
    EXPECT_EQ(result.assignments[0].first, "c_1_2024-05-07_long_day");
    ASSERT_EQ(result.warnings.size(), 1);
    // The warning names the client's display name, which shows the client was found from the
    // underscored slot.
    EXPECT_EQ(result.warnings[0].subject, "Client c_1");
    EXPECT_EQ(result.warnings[0].slotId, "c_1_2024-05-06_long_day");
}

TEST(SlotIdentifier, OverviewsNameTheClientAndTheShift) {
    const ServiceUserModel c = underscoredClient();
    const EmployeeModel ann = person("ann");
    const AssignmentMap rota = {{"c_1_2024-05-06_long_day", ann}, {"c_1_2024-05-07_shift_2", ann}};

    // The Monday long day is held by ann, so with only the long-day pattern the single gap
    // expected is on the 8th.
    const QList<UnfilledShift> unfilled =
        DashboardService::computeUnfilledShifts({c}, rota, {kPatterns[1]}, {QDate(2024, 5, 6), QDate(2024, 5, 8)});
    ASSERT_EQ(unfilled.size(), 1);
    EXPECT_EQ(unfilled[0].clientName, "Client c_1");
    EXPECT_EQ(unfilled[0].date, QDate(2024, 5, 8));
    EXPECT_EQ(unfilled[0].shiftName, "Long Day");

    // One row per assignment, each naming the client and the pattern's display name, including
    // "Shift 2" for the underscored pattern.
    const std::vector<CustomRotaRow> rows = customRotaRows(rota, {c}, kPatterns);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].clientName, "Client c_1");
    EXPECT_EQ(rows[0].shiftName, "Long Day");
    EXPECT_EQ(rows[1].shiftName, "Shift 2");
    // Filtering by client "c_1" and pattern "long_day" matches the parts read from the slots, so
    // over May only row 0 is kept.
    const CustomRotaFilters longDays{std::nullopt, QString("c_1"), QString("long_day")};
    EXPECT_EQ(filterCustomRotaRows(rows, QDate(2024, 5, 1), QDate(2024, 5, 31), longDays), std::vector<int>({0}));

    // Two days for one client give one group. Each row holds the formatted day, client, shift name
    // and staff id.
    const PdfRawData list = RotaPdfService::listRawData(rota, {c}, {QDate(2024, 5, 6), QDate(2024, 5, 7)}, kPatterns);
    ASSERT_EQ(list.groups.size(), 1);
    EXPECT_EQ(list.groups[0].rows, QList<QStringList>({{"Mon 06 May", "Client c_1", "Long Day", "ann"},
                                                       {"Tue 07 May", "Client c_1", "Shift 2", "ann"}}));
}

// The day and month parts of slots are written by the engine itself; they must
// read exactly as Qt writes an ISO date, in every year a rota could name.
TEST(SlotIdentifier, DayAndMonthTextsAreTheIsoDate) {
    // Ordinary dates plus years beyond four digits, below 1000, negative, and a null QDate, so
    // both texts must match Qt's own ISO output in every case.
    const QDate days[] = {QDate(2024, 5, 6),  QDate(2024, 12, 31), QDate(2000, 1, 1), QDate(1999, 10, 9),
                          QDate(9999, 12, 31), QDate(1000, 1, 1),  QDate(999, 6, 15), QDate(12345, 3, 4),
                          QDate(-44, 3, 15),   QDate()};
    for (const QDate& day : days) {
        // Puts the date's ISO text into any failure message from the two checks below.
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(rota::dayText(day), day.toString(Qt::ISODate));
        // The month text is the first seven characters of the ISO date, for example "2024-05" from
        // "2024-05-06".
        EXPECT_EQ(rota::monthText(day), day.toString(Qt::ISODate).left(7));
    }
}
