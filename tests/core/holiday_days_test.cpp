/*
 * Checks the holiday-day helpers over January 2025 dates: adding a range keeps the list sorted and
 * skips days already booked at any time of day, while removing or testing a day matches by
 * calendar day.
 */
#include "services/data/holiday_days.h"

#include <gtest/gtest.h>

namespace {
QDateTime at(int day, int hour = 0, int minute = 0) { return QDateTime(QDate(2025, 1, day), QTime(hour, minute)); }
}  // namespace

TEST(HolidayDays, DaysAreComparedByCalendarDayAndKeptSorted) {
    // Listed out of order and with one entry at 13:45, so each expected list shows both the
    // sorting and that a day booked at a time still counts as booked.
    const QList<QDateTime> booked{at(9), at(6, 13, 45)};
    struct Case {
        const char* what;
        int first, last;
        QList<QDateTime> expected;
    };
    const Case cases[] = {
        {"a day already booked at another time adds nothing", 6, 6, {at(6, 13, 45), at(9)}},
        {"a new day joins in order at midnight", 7, 7, {at(6, 13, 45), at(7), at(9)}},
        {"a range adds only its missing days", 5, 10, {at(5), at(6, 13, 45), at(7), at(8), at(9), at(10)}},
        {"a range ending before it starts adds nothing", 8, 7, {at(6, 13, 45), at(9)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withHolidayDays(booked, QDate(2025, 1, c.first), QDate(2025, 1, c.last)), c.expected) << c.what;
}

TEST(HolidayDays, RemovingADayRemovesEveryEntryOnIt) {
    const QList<QDateTime> booked{at(6), at(6, 13, 45), at(9)};
    EXPECT_EQ(withoutHolidayDay(booked, QDate(2025, 1, 6)), QList<QDateTime>{at(9)});
    // A day with no entry leaves the list exactly as it was.
    EXPECT_EQ(withoutHolidayDay(booked, QDate(2025, 1, 7)), booked);
    EXPECT_TRUE(hasHolidayDay(booked, QDate(2025, 1, 9)));
    EXPECT_FALSE(hasHolidayDay(booked, QDate(2025, 1, 8)));
}
