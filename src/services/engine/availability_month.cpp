/*
 * Keys a month's availability by "yyyy-MM-dd_pattern" for one day and "Mon_pattern" style keys for
 * a weekly rule. A day key outranks the weekday key, and a pair with neither counts as available.
 * Months can be filled wholesale, and syncForward copies one month's settings into each of the
 * following twelve months.
 */
#include "services/engine/availability_month.h"

#include "models/app_error.h"

#include <QHash>
#include <QLocale>

namespace AvailabilityMonth {

namespace {
const QStringList weekdays{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
                           QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
}

QString monthKey(const QDate& anyDay) { return anyDay.toString(QStringLiteral("yyyy-MM")); }

QString dayKey(const QDate& day, const QString& patternId) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') + patternId;
}

QString weekdayKey(const QDate& day, const QString& patternId) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so subtracting one indexes weekdays: a
    // Wednesday gives 3, which reads "Wed".
    return weekdays[day.dayOfWeek() - 1] + QLatin1Char('_') + patternId;
}

QList<QDate> datesInMonth(const QDate& anyDay) {
    QList<QDate> dates;
    const QDate first(anyDay.year(), anyDay.month(), 1);
    dates.reserve(first.daysInMonth());
    for (int d = 0; d < first.daysInMonth(); ++d) dates.append(first.addDays(d));
    return dates;
}

QList<QDate> monthsAfter(const QDate& anyDay, int count) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    QList<QDate> months;
    // Counting starts at one, so the given month is excluded: a November day with count 12 yields
    // the next December through the following November.
    for (int i = 1; i <= count; ++i) months.append(first.addMonths(i));
    return months;
}

bool isAvailable(const MonthMap& month, const QDate& day, const QString& patternId) {
    if (const auto own = month.constFind(dayKey(day, patternId)); own != month.constEnd()) return *own;
    if (const auto weekly = month.constFind(weekdayKey(day, patternId)); weekly != month.constEnd()) return *weekly;
    return true;
}

MonthMap filled(const QDate& anyDay, const QStringList& patternIds, bool value) {
    MonthMap month;
    setAll(month, anyDay, patternIds, value);
    return month;
}

void setAll(MonthMap& month, const QDate& anyDay, const QStringList& patternIds, bool value, const QString& patternId) {
    for (const QDate& day : datesInMonth(anyDay))
        for (const QString& id : patternIds)
            if (patternId.isEmpty() || id == patternId) month.insert(dayKey(day, id), value);
}

AvailabilityMap syncForward(const MonthMap& source, const QDate& anyDay, const QStringList& patternIds) {
    QHash<int, QList<std::pair<QString, bool>>> byDay;  // day of month -> (pattern, value)
    MonthMap weekly;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const qsizetype split = it.key().indexOf(QLatin1Char('_'));
        if (split < 0) continue;
        const QString first = it.key().left(split);
        if (weekdays.contains(first)) {
            weekly.insert(it.key(), it.value());
            continue;
        }
        const QDate day = QDate::fromString(first, QStringLiteral("yyyy-MM-dd"));
        // A key with an underscore whose prefix is neither a weekday nor a date aborts the whole
        // sync, while keys without an underscore are skipped.
        if (!day.isValid()) throw AppError(QStringLiteral("\"%1\" names neither a date nor a weekday").arg(it.key()));
        // Only the day of month is kept: an entry for the 15th applies to the 15th of every later
        // month, and one for the 31st reaches only months that have a 31st.
        byDay[day.day()].append({it.key().mid(split + 1), it.value()});
    }
    AvailabilityMap months;
    for (const QDate& month : monthsAfter(anyDay, 12)) {
        MonthMap map = weekly;
        for (const QDate& day : datesInMonth(month)) {
            if (const auto entries = byDay.constFind(day.day()); entries != byDay.constEnd()) {
                for (const auto& [pattern, value] : *entries) map.insert(dayKey(day, pattern), value);
            } else {
                // A day with no stored entry gets every listed pattern marked available rather
                // than being left absent.
                for (const QString& id : patternIds) map.insert(dayKey(day, id), true);
            }
        }
        months.insert(monthKey(month), map);
    }
    return months;
}

}  // namespace AvailabilityMonth
