/*
 * Reads and writes the engine's text forms. Slot identifiers are split into client, day, pattern
 * and place against the known pattern ids, and day texts are read as dates or as weekday names.
 * Dates are written back as yyyy-MM-dd, and pattern times become hours and minute windows. Numbers
 * in messages are rounded on their shortest decimal text. Nothing here keeps state; KnownPatterns
 * only carries the ids that splitSlot matches against.
 */
#include "services/engine/rota_slots.h"

#include <array>
#include <charconv>
#include <string>

namespace rota {

namespace {

const std::array<const char*, 7> weekdayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Callers keep the range inside text; any non-digit gives -1.
int digitsAt(const QString& text, int from, int count) {
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Spaces around the text are allowed and a sign is read; empty or non-numeric text gives none.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

constexpr qsizetype dayLength = 10;  // yyyy-MM-dd

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Where the first "_yyyy-MM-dd" that is followed by "_" or the end begins its
// day, or -1. The shape is enough: a date-shaped day that is no date is read
// like any other unreadable day.
qsizetype dateAnchor(const QString& slotId) {
    for (qsizetype at = slotId.indexOf(QLatin1Char('_')); at >= 0; at = slotId.indexOf(QLatin1Char('_'), at + 1)) {
        const qsizetype day = at + 1;
        // Later underscores lie further right, so none of them can fit either.
        if (day + dayLength > slotId.size()) return -1;
        // A run followed by anything but "_" is passed over, so "a_1234-56-78b_am" has no anchor.
        if (day + dayLength < slotId.size() && slotId[day + dayLength] != QLatin1Char('_')) continue;
        bool shaped = true;
        for (qsizetype i = 0; i < dayLength && shaped; ++i)
            shaped = (i == 4 || i == 7) ? slotId[day + i] == QLatin1Char('-') : isDigit(slotId[day + i]);
        if (shaped) return day;
    }
    return -1;
}

// A place number: one to nine digits.
std::optional<int> position(QStringView text) {
    // Nine digits keep any value within int.
    if (text.isEmpty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The longest known id that the rest equals, or that is followed by "_", wins: with long and
// long_day known, "long_day_2" is long_day at place 2. Otherwise a trailing "_{digits}" is split
// off: "night_3" is night at 3, while "night_x" stays whole.
void readPattern(QStringView rest, const KnownPatterns& patterns, SlotParts& parts) {
    qsizetype longest = -1;
    for (const QString& id : patterns.ids()) {
        if (id.size() <= longest || !rest.startsWith(id)) continue;
        if (rest.size() == id.size() || rest[id.size()] == QLatin1Char('_')) longest = id.size();
    }
    if (longest >= 0) {
        parts.patternId = rest.left(longest).toString();
        // After a known id, an unreadable place is 0, so "long_day_x" is long_day at 0.
        parts.position = longest < rest.size() ? position(rest.mid(longest + 1)).value_or(0) : 0;
        return;
    }
    const qsizetype last = rest.lastIndexOf(QLatin1Char('_'));
    // The check last > 0 keeps the pattern non-empty, so a rest of "_3" stays whole.
    const std::optional<int> place = last > 0 ? position(rest.mid(last + 1)) : std::nullopt;
    parts.patternId = (place ? rest.left(last) : rest).toString();
    parts.position = place.value_or(0);
}

std::string shortestFixed(double value) {
    char buffer[512];
    // With no precision given, to_chars writes the shortest fixed form that reads back as the same
    // double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::to_string(value);
    return std::string(buffer, result.ptr);
}

}  // namespace

KnownPatterns::KnownPatterns(const QList<ShiftPattern>& patterns) {
    m_ids.reserve(patterns.size());
    for (const auto& p : patterns) m_ids.append(p.id);
}

// Without a date-shaped day, the day runs from the first "_" to the next one or to the end.
// "c_Mon_am_1" is client c, day Mon, pattern am, place 1 when am is known. Text with no "_" leaves
// both flags false.
SlotParts splitSlot(const QString& slotId, const KnownPatterns& patterns) {
    SlotParts parts;
    qsizetype dayAt = dateAnchor(slotId);
    qsizetype dayEnd = dayAt + dayLength;
    if (dayAt < 0) {
        const qsizetype first = slotId.indexOf(QLatin1Char('_'));
        if (first < 0) return parts;
        dayAt = first + 1;
        dayEnd = slotId.indexOf(QLatin1Char('_'), dayAt);
        if (dayEnd < 0) dayEnd = slotId.size();
    }
    parts.hasDay = true;
    parts.clientId = slotId.left(dayAt - 1);
    parts.day = slotId.mid(dayAt, dayEnd - dayAt);
    // "c_Mon" has a client and a day but is not a slot.
    if (dayEnd >= slotId.size()) return parts;
    parts.isSlot = true;
    readPattern(QStringView(slotId).mid(dayEnd + 1), patterns, parts);
    return parts;
}

std::optional<QDate> readDay(const QString& text) {
    // The form every slot and document of this system uses, read without the general parser.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const int y = digitsAt(text, 0, 4), m = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0) {
            const QDate date(y, m, d);
            if (date.isValid()) return date;
        }
    }
    // Anything the quick path rejects, such as month 13, goes to dateFromJson; a std::exception
    // from it gives none.
    try {
        const OptionalDate parsed = dateFromJson(Json(toStd(text)));
        if (parsed && parsed->isValid()) return parsed->date();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The match is exact and case-sensitive, so "mon" gives weekStart.
QDate legacyDay(const QString& dayName, const QDate& weekStart) {
    for (int i = 0; i < 7; ++i)
        if (dayName == QLatin1String(weekdayNames[size_t(i)])) return weekStart.addDays(i);
    return weekStart;
}

QDate slotDate(const QString& dayText, const QDate& weekStart) {
    if (const auto date = readDay(dayText)) return *date;
    return legacyDay(dayText, weekStart);
}

// Invalid dates and years outside 1000-9999 take Qt's ISO form, which is an empty string for an
// invalid date.
QString dayText(const QDate& date) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Qt's own formatting goes through printf; the engine asks for every slot it
    // looks at, so the common four-digit years are written digit by digit.
    if (!date.isValid() || year < 1000 || year > 9999) return date.toString(Qt::ISODate);
    const char16_t text[10] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10), u'-',
                               char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'-',
                               char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString monthText(const QDate& date) { return dayText(date).left(7); }

QString weekdayName(const QDate& date) {
    const int dow = date.dayOfWeek();
    return dow >= 1 && dow <= 7 ? QLatin1String(weekdayNames[size_t(dow - 1)]) : QString();
}

std::optional<ShiftClock> readShiftClock(const ShiftPattern& pattern) {
    const auto read = [](const QString& text, int& hours, int& minutes) {
        // Parts after the second are ignored, so "09:30:00" reads. Values are not range-checked,
        // so "25:70" is kept.
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() < 2) return false;
        const auto h = wholeNumber(parts[0]);
        const auto m = wholeNumber(parts[1]);
        if (!h || !m) return false;
        hours = *h;
        minutes = *m;
        return true;
    };
    ShiftClock clock;
    if (!read(pattern.startTime, clock.startHours, clock.startMinutes)) return std::nullopt;
    if (!read(pattern.endTime, clock.endHours, clock.endMinutes)) return std::nullopt;
    return clock;
}

double clockHours(const ShiftClock& clock) {
    // 22:00 to 06:30 gives 6.5 - 22 = -15.5, plus 24 is 8.5.
    double hours = (clock.endHours + clock.endMinutes / 60.0) - (clock.startHours + clock.startMinutes / 60.0);
    if (hours < 0) hours += 24;
    return hours;
}

ShiftWindow windowMinutes(const QDate& anchor, const QDate& day, const ShiftClock& clock) {
    // Equal times make a 24-hour window, though clockHours gives 0. With anchor Monday, day
    // Tuesday and 22:00-06:00, the window runs from 2760 to 3240.
    const double d = double(anchor.daysTo(day));
    const double start = double(clock.startHours) * 60 + clock.startMinutes;
    double end = double(clock.endHours) * 60 + clock.endMinutes;
    if (end <= start) end += 1440;
    return ShiftWindow{start + d * 1440, end + d * 1440};
}

QString oneDecimal(double value) {
    // Rounds on the printed digits: 8.25 gives "82" with next digit 5, so 8.3. Only the second
    // decimal decides, so 8.249 gives 8.2.
    std::string text = shortestFixed(value);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    std::string digits = whole + (fraction.empty() ? '0' : fraction[0]);
    if (fraction.size() > 1 && fraction[1] >= '5') {
        size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            // A carry through all nines adds a new leading 1: 9.96 gives "100", read as 10.0.
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    std::string result = digits.substr(0, digits.size() - 1) + '.' + digits.back();
    // -0.04 rounds to 0.0 and loses its sign.
    if (negative && result != "0.0") result.insert(result.begin(), '-');
    return QString::fromStdString(result);
}

QString shortestReal(double value) {
    std::string text = shortestFixed(value);
    if (text.find('.') == std::string::npos) text += ".0";
    return QString::fromStdString(text);
}

}  // namespace rota
