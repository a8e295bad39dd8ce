#pragma once
// Dates as shown to the manager: English month and weekday names as they
// stand whatever the system's language ("dd MMM yyyy" gives 30 Sep 2025; the
// UK locale would abbreviate September to "Sept").
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

inline QString dateText(const QDate& date, const QString& format) { return QLocale::c().toString(date, format); }

inline QString dateText(const QDateTime& moment, const QString& format) {
    return QLocale::c().toString(moment, format);
}
