// dateFromJson and dateToJson: stored dates are ISO-8601 text of local time.
// QDateTime keeps milliseconds, so finer fractions of a second are cut off
// when read and dateToJson never writes microseconds.
#include "models/app_error.h"
#include "models/models.h"

#include <QDate>
#include <QTime>
#include <string>

namespace {

constexpr qint64 kMsPerDay = 86'400'000;
// Dates reach 100,000,000 days either side of 1970-01-01; beyond that a
// number cannot be a date.
constexpr qint64 kMaxDateMs = 100'000'000 * kMsPerDay;
// Julian day of 1970-01-01.
constexpr qint64 kEpochJulianDay = 2'440'588;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of an ISO (proleptic Gregorian, year 0 = 1 BC) date
// whose month is 1..12; the day may run past the month's end.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day) {
    year -= month <= 2;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Reads the ISO-8601 grammar over ASCII text, one element at a time.
class IsoReader {
public:
    explicit IsoReader(const std::string& text) : m_s(text) {}

    bool atEnd() const { return m_pos == m_s.size(); }
    bool accept(char c) {
        if (atEnd() || m_s[m_pos] != c) return false;
        ++m_pos;
        return true;
    }
    bool acceptAnyOf(const char* chars, char& which) {
        if (atEnd()) return false;
        for (const char* c = chars; *c; ++c) {
            if (m_s[m_pos] == *c) {
                which = *c;
                ++m_pos;
                return true;
            }
        }
        return false;
    }
    bool nextIsDigit() const { return !atEnd() && m_s[m_pos] >= '0' && m_s[m_pos] <= '9'; }
    // Exactly n digits.
    bool digits(int n, qint64& out) {
        out = 0;
        for (int i = 0; i < n; ++i) {
            if (!nextIsDigit()) return false;
            out = out * 10 + (m_s[m_pos++] - '0');
        }
        return true;
    }
    // One or more digits of a fraction of a second, as milliseconds (cut, not rounded).
    bool fractionMs(qint64& out) {
        if (!nextIsDigit()) return false;
        out = 0;
        int count = 0;
        while (nextIsDigit()) {
            if (count < 3) out = out * 10 + (m_s[m_pos] - '0');
            ++count;
            ++m_pos;
        }
        for (; count < 3; ++count) out *= 10;
        return true;
    }

private:
    const std::string& m_s;
    std::size_t m_pos = 0;
};

QDateTime wallClock(qint64 wallMs) {
    const qint64 day = floorDiv(wallMs, kMsPerDay);
    return QDateTime(QDate::fromJulianDay(day + kEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(int(wallMs - day * kMsPerDay)), Qt::LocalTime);
}

// A local wall-clock time, in milliseconds as if it were UTC. A time that the
// clocks skip (a daylight-saving gap) is moved forward by the gap, rather than
// becoming an invalid date that would be written back as null.
QDateTime localFromWallClock(qint64 wallMs) {
    const QDateTime exact = wallClock(wallMs);
    if (exact.isValid()) return exact;
    const int offsetBefore = wallClock(wallMs - kMsPerDay).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(offsetBefore) * 1000, Qt::LocalTime);
}

OptionalDate parseIso(const std::string& text) {
    IsoReader r(text);
    qint64 year = 0, month = 0, day = 0;
    char sign = 0;
    if (r.acceptAnyOf("+-", sign)) {
        // The expanded year form dateToJson writes for years outside 0000..9999.
        if (!r.digits(6, year)) return std::nullopt;
        if (sign == '-') year = -year;
    } else if (!r.digits(4, year)) {
        return std::nullopt;
    }
    r.accept('-');
    if (!r.digits(2, month)) return std::nullopt;
    r.accept('-');
    if (!r.digits(2, day)) return std::nullopt;

    qint64 hour = 0, minute = 0, second = 0, ms = 0;
    bool utc = false;
    qint64 offsetMinutes = 0;
    char separator = 0;
    if (r.acceptAnyOf("T ", separator)) {
        if (!r.digits(2, hour)) return std::nullopt;
        if (r.accept(':') || r.nextIsDigit()) {
            if (!r.digits(2, minute)) return std::nullopt;
            if (r.accept(':') || r.nextIsDigit()) {
                if (!r.digits(2, second)) return std::nullopt;
                char point = 0;
                if (r.acceptAnyOf(".,", point) && !r.fractionMs(ms)) return std::nullopt;
            }
        }
        char offsetSign = 0;
        if (r.accept('Z')) {
            utc = true;
        } else if (r.acceptAnyOf("+-", offsetSign)) {
            qint64 offsetHours = 0, offsetMins = 0;
            if (!r.digits(2, offsetHours)) return std::nullopt;
            if ((r.accept(':') || r.nextIsDigit()) && !r.digits(2, offsetMins)) return std::nullopt;
            utc = true;
            offsetMinutes = (offsetHours * 60 + offsetMins) * (offsetSign == '-' ? -1 : 1);
        }
    }
    if (!r.atEnd()) return std::nullopt;

    // Out-of-range parts roll over: month 13 is January of the next year,
    // 30 February is in March, hour 24 is the next day.
    year += floorDiv(month - 1, 12);
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    const qint64 days = daysFromCivil(year, month, 1) + day - 1;
    const qint64 wallMs = days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * 1000 + ms;
    if (utc) {
        const qint64 epochMs = wallMs - offsetMinutes * 60'000;
        if (epochMs > kMaxDateMs || epochMs < -kMaxDateMs) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::UTC);
    }
    // The limit is on the instant, not on the wall clock, which lies up to a
    // day from it: the first instant, written as London's local time of then
    // (75 seconds behind), must read back.
    if (wallMs > kMaxDateMs + kMsPerDay || wallMs < -kMaxDateMs - kMsPerDay) return std::nullopt;
    const QDateTime local = localFromWallClock(wallMs);
    const qint64 instant = local.toMSecsSinceEpoch();
    if (!local.isValid() || instant > kMaxDateMs || instant < -kMaxDateMs) return std::nullopt;
    return local;
}

[[noreturn]] void tooLarge(const Json& value) {
    throw RecordFormatError(QStringLiteral("%1 is too large to be a date").arg(fromStd(value.dump())));
}

QString isoYear(int qtYear) {
    // QDate has no year 0: its year -1 is ISO year 0.
    const int year = qtYear < 0 ? qtYear + 1 : qtYear;
    if (year >= 0 && year <= 9999) return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return QStringLiteral("%1%2").arg(year < 0 ? '-' : '+').arg(qAbs(year), 6, 10, QLatin1Char('0'));
}

}  // namespace

OptionalDate dateFromJson(const Json& value) {
    if (value.is_string()) return parseIso(value.get_ref<const std::string&>());
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(kMaxDateMs)) tooLarge(value);
    if (value.is_number_integer()) {
        const auto ms = value.get<qint64>();
        if (ms > kMaxDateMs || ms < -kMaxDateMs) tooLarge(value);
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    }
    return std::nullopt;
}

Json dateToJson(const OptionalDate& date) {
    if (!date || !date->isValid()) return nullptr;
    // Local dates are written as they are; any other zone as its UTC instant.
    const bool local = date->timeSpec() == Qt::LocalTime;
    const QDateTime dt = local ? *date : date->toUTC();
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7%8")
                             .arg(isoYear(d.year()))
                             .arg(d.month(), 2, 10, QLatin1Char('0'))
                             .arg(d.day(), 2, 10, QLatin1Char('0'))
                             .arg(t.hour(), 2, 10, QLatin1Char('0'))
                             .arg(t.minute(), 2, 10, QLatin1Char('0'))
                             .arg(t.second(), 2, 10, QLatin1Char('0'))
                             .arg(t.msec(), 3, 10, QLatin1Char('0'))
                             .arg(local ? QString() : QStringLiteral("Z"));
    return toStd(text);
}
