/*
 * Keeps a holiday list as calendar days. Adding compares by date and appends each new day at its
 * start of day, while removing and testing match any time on that day.
 */
#include "services/data/holiday_days.h"

#include <QSet>
#include <algorithm>

QList<QDateTime> withHolidayDays(QList<QDateTime> holidays, const QDate& first, const QDate& last) {
    QSet<QDate> taken;
    for (const auto& holiday : holidays) taken.insert(holiday.date());
    // An invalid first, or a last before first, adds nothing. For example, days 3 to 5 with 4
    // already taken appends 3 and 5.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        if (taken.contains(day)) continue;
        taken.insert(day);
        holidays.append(day.startOfDay());
    }
    // Entries are sorted by full time, and existing entries keep their original time of day.
    std::stable_sort(holidays.begin(), holidays.end());
    return holidays;
}

QList<QDateTime> withoutHolidayDay(QList<QDateTime> holidays, const QDate& day) {
    holidays.removeIf([&day](const QDateTime& holiday) { return holiday.date() == day; });
    return holidays;
}

bool hasHolidayDay(const QList<QDateTime>& holidays, const QDate& day) {
    return std::any_of(holidays.cbegin(), holidays.cend(), [&day](const QDateTime& h) { return h.date() == day; });
}
