/*
 * Tests the month availability helpers, which map keys of the form day-or-weekday, underscore,
 * pattern to true or false. A cell is read through its date key, then its weekday key, and counts
 * as available when neither key exists. Other helpers list the months after a date and build a
 * fully available month. syncForward copies a source month into the following twelve by day of the
 * month: it fills days the source lacks, drops days the target lacks, and refuses keys it cannot
 * read.
 */
#include "services/engine/availability_month.h"

#include "models/app_error.h"

#include <gtest/gtest.h>

using namespace AvailabilityMonth;

namespace {
// Two patterns, so a filled month holds two keys per day.
const QStringList patterns{QStringLiteral("am"), QStringLiteral("pm")};
}

TEST(AvailabilityMonth, ACellReadsItsDateKeyThenItsWeekdayKey) {
    const QDate monday(2025, 3, 3), tuesday(2025, 3, 4);
    const MonthMap month{{QStringLiteral("Mon_am"), false}, {QStringLiteral("2025-03-10_am"), true}};
    // Monday 3 March has no date key, so the false weekday key decides.
    EXPECT_FALSE(isAvailable(month, monday, QStringLiteral("am")));
    // On 10 March the true date key overrides the false Monday key.
    EXPECT_TRUE(isAvailable(month, QDate(2025, 3, 10), QStringLiteral("am")));  // date key wins
    // No key at all for this cell reads as available.
    EXPECT_TRUE(isAvailable(month, monday, QStringLiteral("pm")));
    EXPECT_TRUE(isAvailable(month, tuesday, QStringLiteral("am")));
    EXPECT_EQ(weekdayKey(monday, QStringLiteral("am")), QStringLiteral("Mon_am"));
    EXPECT_EQ(dayKey(monday, QStringLiteral("am")), QStringLiteral("2025-03-03_am"));
}

TEST(AvailabilityMonth, MonthsAfterCrossTheYear) {
    // Counting starts at the month after the given date, so from 17 December 2024 the twelve
    // months run from January to December 2025.
    const QList<QDate> months = monthsAfter(QDate(2024, 12, 17), 12);
    ASSERT_EQ(months.size(), 12);
    EXPECT_EQ(months.first(), QDate(2025, 1, 1));
    EXPECT_EQ(months.last(), QDate(2025, 12, 1));
    // February 2024 is a leap month: 29 days × 2 patterns gives 58 keys.
    EXPECT_EQ(filled(QDate(2024, 2, 10), patterns, true).size(), 29 * 2);
}

TEST(AvailabilityMonth, SyncCopiesByDayOfTheMonth) {
    // Each case marks one "am" cell unavailable in an otherwise filled source month and checks how
    // that cell lands in a chosen later month.
    const struct {
        const char* name;
        QDate source;
        QDate target;
        int unavailableDay;        // marked unavailable for "am" in the source
        bool targetKeepsIt;        // the target has that day
        QList<int> fullyAvailable; // days of the target with both patterns true and no other key
    } cases[] = {
        {"31st to a 31-day month", QDate(2025, 1, 1), QDate(2025, 3, 1), 31, true, {}},
        {"31st dropped in a 30-day month", QDate(2025, 1, 1), QDate(2025, 4, 1), 31, false, {}},
        {"30-day source gives a full 31st", QDate(2025, 4, 1), QDate(2025, 5, 1), 30, true, {31}},
        {"February gives full 29 to 31", QDate(2025, 2, 1), QDate(2025, 3, 1), 28, true, {29, 30, 31}},
        {"leap February gives full 30 and 31", QDate(2024, 2, 1), QDate(2024, 3, 1), 29, true, {30, 31}},
    };
    for (const auto& c : cases) {
        MonthMap source = filled(c.source, patterns, true);
        source.insert(dayKey(QDate(c.source.year(), c.source.month(), c.unavailableDay), QStringLiteral("am")), false);
        // The result holds twelve months keyed by monthKey.
        const AvailabilityMap months = syncForward(source, c.source, patterns);
        ASSERT_EQ(months.size(), 12) << c.name;
        const MonthMap target = months.value(monthKey(c.target));
        // Each target month is complete at its own length, whatever the source's length; for
        // example, April gets 30 × 2 = 60 keys from a 31-day January.
        EXPECT_EQ(target.size(), c.target.daysInMonth() * 2) << c.name;
        const QDate day(c.target.year(), c.target.month(), c.unavailableDay);
        if (c.targetKeepsIt) EXPECT_FALSE(target.value(dayKey(day, QStringLiteral("am")), true)) << c.name;
        int unavailable = 0;
        for (bool value : target) unavailable += value ? 0 : 1;
        // Only the copied cell is false. A day the target lacks, such as 31 April, is dropped,
        // leaving no false cells.
        EXPECT_EQ(unavailable, c.targetKeepsIt ? 1 : 0) << c.name;
        for (int d : c.fullyAvailable)
            for (const QString& p : patterns)
                EXPECT_TRUE(target.value(dayKey(QDate(c.target.year(), c.target.month(), d), p), false)) << c.name;
    }
}

TEST(AvailabilityMonth, SyncKeepsWeekdayKeysAndRefusesUnreadableKeys) {
    // The source mixes a weekday key, a date key that has only its pm cell, and a key with no
    // underscore.
    MonthMap source{{QStringLiteral("Mon_am"), false}, {QStringLiteral("2025-03-05_pm"), false},
                    {QStringLiteral("nounderscore"), false}};
    const AvailabilityMap months = syncForward(source, QDate(2025, 3, 1), patterns);
    const MonthMap april = months.value(QStringLiteral("2025-04"));
    // Weekday keys are copied unchanged into each month.
    EXPECT_EQ(april.value(QStringLiteral("Mon_am"), true), false);
    EXPECT_EQ(april.value(QStringLiteral("2025-04-05_pm"), true), false);
    // Day 6 was absent from the source, so it is filled available; day 5 was present, so only its
    // pm cell is copied.
    EXPECT_FALSE(april.contains(QStringLiteral("2025-04-05_am")));  // day 5 copies only what the source held
    EXPECT_TRUE(april.value(QStringLiteral("2025-04-06_am"), false));
    // A key without an underscore is dropped silently.
    EXPECT_FALSE(april.contains(QStringLiteral("nounderscore")));

    // A key whose date part cannot be read makes the whole sync throw AppError rather than skip
    // the key.
    source.insert(QStringLiteral("someday_am"), true);
    EXPECT_THROW(syncForward(source, QDate(2025, 3, 1), patterns), AppError);
}
