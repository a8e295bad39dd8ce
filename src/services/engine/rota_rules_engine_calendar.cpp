// Slots, the rota calendar and shift lengths.
#include "services/engine/auto_scheduler.h"

#include <QHash>

namespace {

// First match wins when ids repeat; nullptr when none matches. The pointer points into patterns,
// so it is only good while that list is unchanged.
const ShiftPattern* firstPattern(const QList<ShiftPattern>& patterns, const QString& id) {
    for (const auto& p : patterns)
        if (p.id == id) return &p;
    return nullptr;
}

// No pattern and an unreadable clock both give defaultShiftHours; a 22:00-07:00 clock gives 9
// through the wrap in clockHours.
double patternHours(const ShiftPattern* pattern) {
    if (!pattern) return rota::defaultShiftHours;
    const auto clock = rota::readShiftClock(*pattern);
    return clock ? rota::clockHours(*clock) : rota::defaultShiftHours;
}

// Only "am" and "pm" use the client's staffing numbers; every other pattern gets one place. A
// count of zero or less yields no slot for that pattern.
qint64 slotCount(const ServiceUserModel& client, const QString& patternId) {
    if (patternId == QLatin1String("am")) return client.staff_required_am;
    if (patternId == QLatin1String("pm")) return client.staff_required_pm;
    return 1;
}

}  // namespace

// Built once, on the first call.
const QMap<QString, int>& RotaRulesEngine::_dayOffsets() {
    static const QMap<QString, int> offsets = {
        {QStringLiteral("Mon"), 0}, {QStringLiteral("Tue"), 1}, {QStringLiteral("Wed"), 2}, {QStringLiteral("Thu"), 3},
        {QStringLiteral("Fri"), 4}, {QStringLiteral("Sat"), 5}, {QStringLiteral("Sun"), 6},
    };
    return offsets;
}

// Both ends are inclusive, so no range gives seven days. Invalid ends, or an end before the start,
// give an empty list because the loop never runs.
QList<QDate> RotaRulesEngine::getVisibleDates(const std::optional<DateRange>& range, const QDate& weekStart) {
    const QDate start = range ? range->start : weekStart;
    const QDate end = range ? range->end : weekStart.addDays(6);
    QList<QDate> days;
    if (!start.isValid() || !end.isValid()) return days;
    for (QDate d = start; d <= end; d = d.addDays(1)) days.append(d);
    return days;
}

// Empty when either time of the pattern cannot be read.
std::optional<rota::ShiftWindow> RotaRulesEngine::_windowMinutes(const QDate& anchor, const QDate& day,
                                                                 const ShiftPattern& pattern) {
    const auto clock = rota::readShiftClock(pattern);
    if (!clock) return std::nullopt;
    return rota::windowMinutes(anchor, day, *clock);
}

// Skips unheld keys, other staff's keys and non-slot keys; each pattern's hours are looked up once
// and kept in hoursByPattern. Three 7.5-hour slots plus one slot of an unknown pattern give 3 *
// 7.5 + 7 = 29.5.
double RotaRulesEngine::calculateWeeklyHours(const QString& staffId, const AssignmentMap& assignments,
                                             const QList<ShiftPattern>& patterns) {
    QHash<QString, double> hoursByPattern;
    const rota::KnownPatterns known(patterns);
    double total = 0;
    for (const auto& [slotId, staff] : assignments) {
        if (!staff || staff->id != staffId) continue;
        const rota::SlotParts parts = rota::splitSlot(slotId, known);
        if (!parts.isSlot) continue;
        auto it = hoursByPattern.constFind(parts.patternId);
        if (it == hoursByPattern.constEnd())
            it = hoursByPattern.insert(parts.patternId, patternHours(firstPattern(patterns, parts.patternId)));
        total += *it;
    }
    return total;
}

// The order is client, then day in the given order, then pattern, then place. The first place is
// the bare base and later ones add _1, _2: two am staff give "{id}_{day}_am" and
// "{id}_{day}_am_1".
QStringList AutoScheduler::buildAllSlotIds(const QList<ServiceUserModel>& clients, const QList<ShiftPattern>& patterns,
                                           const QList<QDate>& days) {
    QStringList dayTexts;
    for (const auto& d : days) dayTexts.append(rota::dayText(d));
    QStringList slotIds;
    for (const auto& client : clients) {
        for (const auto& day : dayTexts) {
            for (const auto& pattern : patterns) {
                const QString base = client.id + QLatin1Char('_') + day + QLatin1Char('_') + pattern.id;
                const qint64 count = slotCount(client, pattern.id);
                for (qint64 k = 0; k < count; ++k)
                    slotIds.append(k == 0 ? base : base + QLatin1Char('_') + QString::number(k));
            }
        }
    }
    return slotIds;
}

// Non-slot keys are worth 0 hours; a pattern not in the list gets defaultShiftHours.
double AutoScheduler::calculateSlotHours(const QString& slotId, const QList<ShiftPattern>& patterns) {
    const rota::SlotParts parts = rota::splitSlot(slotId, rota::KnownPatterns(patterns));
    if (!parts.isSlot) return 0;
    return patternHours(firstPattern(patterns, parts.patternId));
}

// candidatesForSlot scores against this client when it is given none.
ServiceUserModel AutoScheduler::standByClient() {
    ServiceUserModel client;
    client.id = client.name = client.initials = client.address = QStringLiteral("?");
    client.staff_required_am = 1;
    client.staff_required_pm = 1;
    client.location = QStringLiteral("Leicester");
    client.group = QStringLiteral("General");
    return client;
}
