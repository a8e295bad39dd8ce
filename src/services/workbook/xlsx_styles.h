#pragma once
// Which number formats make a numeric cell a date or a time of day, and how a
// cell's serial number becomes a date in the 1900 or 1904 date system.
#include <QDateTime>
#include <QString>
#include <optional>

enum class NumberFormatKind { Plain, Date, TimeOfDay };

// Built-in format ids 14-22 and 45-47 and custom format codes: a format with a
// year, day or month code is a date (possibly with a time); one with hour or
// second codes only is a time of day. Quoted texts, [bracketed] colours and
// locales, escaped characters and the "General" keyword are not codes.
NumberFormatKind builtInNumberFormatKind(int formatId);
NumberFormatKind numberFormatCodeKind(const QString& formatCode);

// The wall-clock date and time (in UTC) of a serial number, rounded to the
// millisecond; none when the serial lies outside the years 1900 to 9999.
std::optional<QDateTime> serialToDateTime(double serial, bool date1904);
// Milliseconds since midnight of the serial's fraction of a day.
qint64 serialToTimeOfDay(double serial);
