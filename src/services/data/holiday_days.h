#pragma once
// A staff member's holidays as calendar days: each day at most once, at the
// start of its day, earliest first.
#include <QDate>
#include <QDateTime>
#include <QList>

// Adds every day from first to last (both included) not already among the
// holidays, compared by calendar day; the result is sorted.
QList<QDateTime> withHolidayDays(QList<QDateTime> holidays, const QDate& first, const QDate& last);
// The holidays without any on that calendar day.
QList<QDateTime> withoutHolidayDay(QList<QDateTime> holidays, const QDate& day);
bool hasHolidayDay(const QList<QDateTime>& holidays, const QDate& day);
