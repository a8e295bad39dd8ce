#pragma once
// Dates as shown to the manager: English month and weekday names whatever
// the system's language ("dd MMM yyyy" gives 06 May 2024).
#include <QDate>
#include <QLocale>
#include <QString>

inline QString dateText(const QDate& date, const QString& format) {
    static const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    return english.toString(date, format);
}
