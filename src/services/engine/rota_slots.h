#pragma once
// Reading slot identifiers, days and shift times, and the number formats of
// the engine's messages. Shared by every engine operation.
#include "models/models.h"

#include <QDate>
#include <QString>
#include <optional>

namespace rota {

// The shift pattern identifiers that slot identifiers are read against. An
// identifier may hold "_" itself (a workbook's "Long Day" was once stored as
// "long_day", a "Shift 2" as "shift_2"), so where the pattern ends and the
// position begins depends on which patterns exist.
class KnownPatterns {
public:
    KnownPatterns() = default;
    explicit KnownPatterns(const QList<ShiftPattern>& patterns);
    const QStringList& ids() const { return m_ids; }

private:
    QStringList m_ids;
};

// "{clientId}_{yyyy-MM-dd}_{patternId}[_{n}]"; isSlot is false below three
// parts. Two parts already give the client and the day (hasDay).
//
// The parts are found by their shapes, not by splitting at every "_": the day
// is the first "_yyyy-MM-dd" followed by "_" or the end, so a client
// identifier may hold "_"; after it comes the longest known pattern
// identifier that the rest is or begins with (followed by "_"), and a whole
// number after that is the position. A pattern nobody knows any more is the
// rest without a trailing "_{n}". A day that is not a date (older data's
// weekday names) ends at the first "_" after the client's, which ends at the
// first "_".
struct SlotParts {
    bool isSlot = false;
    bool hasDay = false;
    QString clientId;
    QString day;
    QString patternId;
    int position = 0;  // 0 for the first place of the shift
};
SlotParts splitSlot(const QString& slotId, const KnownPatterns& patterns);

// A day text read as a date (the date-and-time grammar of stored dates), without time of day.
std::optional<QDate> readDay(const QString& text);
// An English three-letter weekday name as that many days after the week start;
// an unknown name is the week start itself.
QDate legacyDay(const QString& dayName, const QDate& weekStart);
// The slot's day: its own text read as a date, else through the weekday names.
QDate slotDate(const QString& dayText, const QDate& weekStart);

QString dayText(const QDate& date);    // yyyy-MM-dd
QString monthText(const QDate& date);  // yyyy-MM
QString weekdayName(const QDate& date);  // Mon ... Sun, whatever the locale

// A shift pattern's times in minutes after midnight.
//
// The pattern editor stores times as typed, so a time may not be "H:mm" or
// "HH:mm". A time is read by splitting at ":" and reading the first two parts
// as whole numbers; when either time of a pattern cannot be read that way the
// pattern has no clock. Such a pattern is treated like one that no longer
// exists: its shift counts as the 09:00-16:00 default (7 hours) wherever hours
// are added up, and it has no window, so the overlap and rest checks pass over
// it. No operation fails because of a shift time.
struct ShiftClock {
    int startHours = 0, startMinutes = 0, endHours = 0, endMinutes = 0;
};
std::optional<ShiftClock> readShiftClock(const ShiftPattern& pattern);

inline constexpr double defaultShiftHours = 7.0;  // 09:00-16:00
// End minus start in hours, plus 24 when negative; 0 when they are equal.
double clockHours(const ShiftClock& clock);

// Minutes after the anchor day's midnight; a shift whose end is not after its
// start runs past midnight.
struct ShiftWindow {
    double start = 0;
    double end = 0;
};
ShiftWindow windowMinutes(const QDate& anchor, const QDate& day, const ShiftClock& clock);

// Exactly one decimal, half away from zero on the shortest decimal form (8.25 -> 8.3).
QString oneDecimal(double value);
// The shortest decimal that reads back as the value, always with a fraction (48.0, 37.5).
QString shortestReal(double value);

}  // namespace rota
