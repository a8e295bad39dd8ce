#pragma once
// One month of a staff member's availability, as the availability grid edits
// it and the scheduling rules read it: keys "{yyyy-MM-dd}_{patternId}" for a
// date and "{EEE}_{patternId}" for a weekday; a date key wins over the
// weekday key of its day, and no key at all means available.
#include "models/models.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace AvailabilityMonth {

using MonthMap = QMap<QString, bool>;

QString monthKey(const QDate& anyDay);  // "2025-03"
QString dayKey(const QDate& day, const QString& patternId);
QString weekdayKey(const QDate& day, const QString& patternId);
QList<QDate> datesInMonth(const QDate& anyDay);
// The first days of the `count` months after the month of `anyDay`.
QList<QDate> monthsAfter(const QDate& anyDay, int count);

bool isAvailable(const MonthMap& month, const QDate& day, const QString& patternId);
// Every date of the month and every pattern set to `value`.
MonthMap filled(const QDate& anyDay, const QStringList& patternIds, bool value);
// Sets one pattern (or every pattern, when patternId is empty) on every date.
void setAll(MonthMap& month, const QDate& anyDay, const QStringList& patternIds, bool value,
            const QString& patternId = {});

// The next twelve months built from `source` (the month of `anyDay`) by day
// of the month: a day the source holds keys for gets the same values, any
// other day every pattern available; weekday keys are copied unchanged.
// Throws AppError for a key that names neither a date nor a weekday.
AvailabilityMap syncForward(const MonthMap& source, const QDate& anyDay, const QStringList& patternIds);

}  // namespace AvailabilityMonth
