/*
 * Classifies number formats as plain, date or time of day, and turns serial day numbers into UTC
 * date-times or milliseconds since midnight. Built-in format ids go by fixed ranges. Custom codes
 * are scanned one character at a time, skipping quoted text, escaped characters, bracketed parts
 * other than elapsed-time codes, and "General", while flags record year, day, month, hour and
 * second codes. Serials are rounded to the millisecond before being split into days and time of
 * day, so a fraction that rounds up to a full day carries into the next date.
 */
#include "services/workbook/xlsx_styles.h"

#include <cmath>

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
// 9999-12-31 in the 1900 date system; later serials are not dates.
constexpr double lastSerial = 2'958'466;

// mid clips at the end of the text, so a shorter tail never equals the word.
bool startsWithAt(const QString& text, qsizetype at, QLatin1StringView word) {
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// An elapsed-time code such as [h], [mm] or [ss].
bool isElapsedCode(const QString& inside) {
    // Every character must be the same letter, ignoring case: "hh" and "Hh" qualify, "hm", "Red"
    // or "$-409" do not.
    if (inside.isEmpty()) return false;
    const QChar first = inside.at(0).toLower();
    if (first != u'h' && first != u'm' && first != u's') return false;
    for (QChar c : inside)
        if (c.toLower() != first) return false;
    return true;
}

}  // namespace

NumberFormatKind builtInNumberFormatKind(int formatId) {
    // Every other id, negative ones included, is Plain.
    if ((formatId >= 14 && formatId <= 17) || formatId == 22) return NumberFormatKind::Date;
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 45 && formatId <= 47)) return NumberFormatKind::TimeOfDay;
    return NumberFormatKind::Plain;
}

NumberFormatKind numberFormatCodeKind(const QString& formatCode) {
    bool year = false, day = false, month = false, hour = false, second = false;
    const qsizetype length = formatCode.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = formatCode.at(i);
        if (c == u';') break;  // only the section for positive numbers decides
        // An unclosed quote ends the scan, so nothing after it counts.
        if (c == u'"') {
            const qsizetype close = formatCode.indexOf(u'"', i + 1);
            if (close < 0) break;
            i = close;
            continue;
        }
        // The character after one of these is literal, so it is skipped; at the end of the code
        // the extra step ends the loop.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        // An unclosed bracket ends the scan; closed ones only count when they hold an elapsed-time
        // code.
        if (c == u'[') {
            const qsizetype close = formatCode.indexOf(u']', i + 1);
            if (close < 0) break;
            const QString inside = formatCode.mid(i + 1, close - i - 1);
            if (isElapsedCode(inside)) {
                const QChar code = inside.at(0).toLower();
                hour |= code == u'h';
                month |= code == u'm';
                second |= code == u's';
            }
            i = close;
            continue;
        }
        // Six plus the loop's own step passes all seven letters.
        if (startsWithAt(formatCode, i, QLatin1StringView("general"))) {
            i += 6;
            continue;
        }
        // Skipping all five characters keeps the "m" of "pm" from counting as a month.
        if (startsWithAt(formatCode, i, QLatin1StringView("am/pm"))) {
            hour = true;
            i += 4;
            continue;
        }
        if (startsWithAt(formatCode, i, QLatin1StringView("a/p"))) {
            hour = true;
            i += 2;
            continue;
        }
        // Codes count in either case; digits, "#", separators and other characters decide nothing.
        switch (c.toLower().unicode()) {
        case u'y': year = true; break;
        case u'd': day = true; break;
        case u'm': month = true; break;
        case u'h': hour = true; break;
        case u's': second = true; break;
        default: break;
        }
    }
    // "m" beside hours or seconds means minutes.
    if (year || day || (month && !hour && !second)) return NumberFormatKind::Date;
    // Reaching here means no year or day code, and any month code came with hours or seconds:
    // "mm:ss" sets month and second, so it is a time of day.
    if (hour || second) return NumberFormatKind::TimeOfDay;
    return NumberFormatKind::Plain;
}

std::optional<QDateTime> serialToDateTime(double serial, bool date1904) {
    // The same upper bound applies in both date systems.
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial) return std::nullopt;
    const qint64 msecs = std::llround(serial * double(msecsPerDay));
    const qint64 days = msecs / msecsPerDay;
    const int msecsOfDay = int(msecs % msecsPerDay);
    // The 1900 system counts a 29 February 1900 that never was: serials from 61
    // on are one day ahead of a plain count from 31 December 1899.
    QDate base;
    // The 1904 system has no gap: serial 1 is 1904-01-02. In the 1900 system serial 1 is
    // 1900-01-01 and serial 61 is 1900-03-01.
    if (date1904)
        base = QDate(1904, 1, 1);
    else
        base = serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return QDateTime(base.addDays(days), QTime::fromMSecsSinceStartOfDay(msecsOfDay), Qt::UTC);
}

qint64 serialToTimeOfDay(double serial) {
    if (!std::isfinite(serial)) return 0;
    // floor keeps the fraction in [0, 1) for negatives too: -0.25 gives 0.75, which is 18:00. A
    // fraction rounding up to a whole day wraps to 0 through the modulo.
    const double fraction = serial - std::floor(serial);
    return std::llround(fraction * double(msecsPerDay)) % msecsPerDay;
}
