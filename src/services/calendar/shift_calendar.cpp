/*
 * Builds the iCalendar text of one staff member's shifts with libical. shiftsOf picks the live
 * slots that staffId holds inside the days, fills in client and pattern details, and sorts them by
 * day and start. event turns each one into a VEVENT, with times from wallTime in the named zone,
 * or all-day dates from dateValue. shiftCalendar wraps the events in a VCALENDAR, adds the zone
 * definition from namedZone when there is one, and serialises the result. The top calendar and the
 * zone are held by Component and Zone, so libical frees them on every return path.
 */
#include "services/calendar/shift_calendar.h"

#include "services/engine/rota_slots.h"
#include "services/engine/text_hash.h"
#include "services/platform/app_paths.h"

#include <libical/ical.h>

#include <QTime>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Frees the whole calendar when its unique_ptr goes, including the events and the zone copy added
// to it as children.
struct ComponentDeleter {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The 1 makes libical free the zone structure itself as well as its contents; icaltimezone_new
// allocates that structure.
struct ZoneDeleter {
    void operator()(icaltimezone* zone) const { icaltimezone_free(zone, 1); }
};
using Zone = std::unique_ptr<icaltimezone, ZoneDeleter>;

// Fixed forever: every UID ever exported is made under it, and a changed one
// would make each calendar hold every shift twice.
const QUuid uidNamespace(QStringLiteral("45432d9f-0bc7-43a7-af6e-24d248503aee"));
// Appended to every UID, so it is fixed for the same reason as the namespace above.
constexpr const char* uidDomain = "@cobalune.penderak.com";

// One exported shift, with the client and pattern details already looked up; unknown records leave
// defaults, and a missing window gives an all-day event.
struct Shift {
    QString slotId;
    QDate day;
    QString clientName;
    // Left empty for an unknown client, and then the event gets no LOCATION.
    QString address;
    QString patternName;
    QStringList notes;
    std::optional<rota::ShiftWindow> window;  // minutes after the day's midnight
};

// Whole seconds only: toSecsSinceEpoch drops any milliseconds.
icaltimetype utcTime(const QDateTime& moment) {
    return icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
}

// The zone's definition from the system's time zone data, under the zone's own
// name ("Europe/London", which calendars recognise) and only from the day
// before the first exported day on; none when libical does not know the zone.
Zone namedZone(const QTimeZone& zone, const QDate& first) {
    // A zone without an id, or one libical has no built-in data for, gives no definition. The
    // caller then writes UTC times.
    const QByteArray id = zone.id();
    icaltimezone* builtin = id.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(id.constData());
    icalcomponent* definition = builtin ? icaltimezone_get_component(builtin) : nullptr;
    if (!definition) return nullptr;
    // The built-in definition belongs to libical, so only a clone is renamed and truncated.
    icalcomponent* copy = icalcomponent_new_clone(definition);
    // The TZID becomes the system id, so the definition matches the TZID parameter that wallTime's
    // times carry.
    icalproperty_set_tzid(icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY), id.constData());
    // Starting a day early still covers the first day's local midnight, which falls on the
    // previous UTC day in zones ahead of UTC. The null end time keeps every later transition.
    icaltimezone_truncate_vtimezone(copy, utcTime(first.addDays(-1).startOfDay(QTimeZone::utc())), icaltime_null_time(),
                                    0);
    Zone named(icaltimezone_new());
    // When set_component fails, the new zone has not taken the copy, so the copy is freed here.
    if (!icaltimezone_set_component(named.get(), copy)) {
        icalcomponent_free(copy);
        return nullptr;
    }
    return named;
}

// A wall-clock time minutes after the day's midnight: in the named zone, or as
// the same moment in UTC when the zone has no definition to write.
icaltimetype wallTime(const QDate& day, int minutes, icaltimezone* named, const QTimeZone& zone) {
    // Minutes can pass 1440 for a shift that ends the next day. For example, 1560 gives the next
    // date at 02:00.
    const QDate date = day.addDays(minutes / 1440);
    const QTime time(minutes % 1440 / 60, minutes % 60);
    // The instant is worked out in the Qt zone, clock changes included, and written as UTC.
    if (!named) return utcTime(QDateTime(date, time, zone));
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    // Attaching the zone makes the time serialise with its TZID instead of as a floating time.
    return icaltime_set_timezone(&t, named);
}

// icaltime_null_date marks the value as a DATE, so an all-day event carries no time of day.
icaltimetype dateValue(const QDate& day) {
    icaltimetype t = icaltime_null_date();
    t.year = day.year();
    t.month = day.month();
    t.day = day.day();
    return t;
}

// A pattern's window when both its times are clock times.
std::optional<rota::ShiftWindow> clockWindow(const ShiftPattern* pattern, const QDate& day) {
    const std::optional<rota::ShiftClock> clock = pattern ? rota::readShiftClock(*pattern) : std::nullopt;
    // A clock time such as 25:00 fails QTime's check, so the shift becomes all-day instead of
    // getting a wrong window.
    if (!clock || !QTime(clock->startHours, clock->startMinutes).isValid() ||
        !QTime(clock->endHours, clock->endMinutes).isValid())
        return std::nullopt;
    // Both dates are the shift's day, so the window is counted from that day's midnight.
    return rota::windowMinutes(day, day, *clock);
}

QString clockText(double minutes) {
    // Wraps a next-day end back onto the clock. For example, 1560 gives 120, shown as "02:00".
    const int m = int(minutes) % 1440;
    return QTime(m / 60, m % 60).toString(QStringLiteral("HH:mm"));
}

QString description(const Shift& shift) {
    QString times = QStringLiteral("times not set");
    if (shift.window) {
        times = clockText(shift.window->start) + QStringLiteral("–") + clockText(shift.window->end);
        // An end of 1440 or more can only come from a shift that crosses midnight.
        if (shift.window->end >= 1440) times += QStringLiteral(" (ends the next day)");
    }
    // The first line holds the pattern and its times, and each important-date note follows on its
    // own line.
    return (QStringList{shift.patternName + QStringLiteral(", ") + times} + shift.notes).join(u'\n');
}

QStringList notesOf(const ServiceUserModel& client, const QDate& day) {
    QStringList notes;
    // The date's type is shown alone when it has no description; otherwise the text is "type:
    // description".
    for (const ImportantDateModel& date : client.importantDates)
        if (date.covers(day))
            notes << (date.description.isEmpty() ? date.type : date.type + QStringLiteral(": ") + date.description);
    return notes;
}

std::vector<Shift> shiftsOf(const QString& staffId, const ShiftCalendarSource& source, const DateRange& days) {
    TextMap<const ServiceUserModel*> clients;
    TextMap<const ShiftPattern*> patterns;
    // Pointers into source, which must outlive the returned shifts' lookups; only the copied
    // values are kept in each Shift.
    for (const ServiceUserModel& c : source.clients) clients.emplace(c.id, &c);
    for (const ShiftPattern& p : source.patterns) patterns.emplace(p.id, &p);
    const rota::KnownPatterns known(source.patterns);

    std::vector<Shift> shifts;
    for (const auto& [slotId, staff] : source.live) {
        // Skips unfilled slots, which have no staff, and slots held by anyone else.
        if (!staff || staff->id != staffId) continue;
        const rota::SlotParts parts = rota::splitSlot(slotId, known);
        const std::optional<QDate> day = parts.isSlot ? rota::readDay(parts.day) : std::nullopt;
        // Skips slot ids that do not split into a readable day, and days outside the range; both
        // ends of the range count.
        if (!day || *day < days.start || *day > days.end) continue;
        const auto client = clients.find(parts.clientId);
        const auto pattern = patterns.find(parts.patternId);
        const ShiftPattern* shiftPattern = pattern == patterns.end() ? nullptr : pattern->second;
        // Defaults stand for a client no longer stored. The pattern's id stands in as its name
        // when the pattern is gone.
        Shift shift{slotId,
                    *day,
                    QStringLiteral("Unknown Client"),
                    {},
                    shiftPattern ? shiftPattern->name : parts.patternId,
                    {},
                    clockWindow(shiftPattern, *day)};
        if (client != clients.end()) {
            shift.clientName = client->second->name;
            shift.address = client->second->address;
            shift.notes = notesOf(*client->second, *day);
        }
        shifts.push_back(std::move(shift));
    }
    // Shifts without a window get start -1, so they sort first on their day. The stable sort keeps
    // the live map's order for ties.
    std::stable_sort(shifts.begin(), shifts.end(), [](const Shift& a, const Shift& b) {
        const double startA = a.window ? a.window->start : -1, startB = b.window ? b.window->start : -1;
        return a.day != b.day ? a.day < b.day : startA < startB;
    });
    return shifts;
}

QByteArray uid(const QString& slotId, const QString& staffId) {
    // The newline keeps different pairs apart: "ab" with "c" and "a" with "bc" would join to the
    // same text without it. The same pair always gives the same UID.
    return QUuid::createUuidV5(uidNamespace, slotId + u'\n' + staffId).toByteArray(QUuid::WithoutBraces) + uidDomain;
}

// Returns a new VEVENT that the caller must add to the calendar, which then owns it.
icalcomponent* event(const Shift& shift, const QString& staffId, icaltimetype stamp, icaltimezone* named,
                     const QTimeZone& zone) {
    icalcomponent* e = icalcomponent_new_vevent();
    icalcomponent_set_uid(e, uid(shift.slotId, staffId).constData());
    icalcomponent_set_dtstamp(e, stamp);
    if (shift.window) {
        icalcomponent_set_dtstart(e, wallTime(shift.day, int(shift.window->start), named, zone));
        icalcomponent_set_dtend(e, wallTime(shift.day, int(shift.window->end), named, zone));
    } else {
        icalcomponent_set_dtstart(e, dateValue(shift.day));
        // DTEND of a DATE is exclusive, so the next day makes a one-day event.
        icalcomponent_set_dtend(e, dateValue(shift.day.addDays(1)));
    }
    icalcomponent_set_summary(e, (shift.clientName + QStringLiteral(" — ") + shift.patternName).toUtf8().constData());
    if (!shift.address.isEmpty()) icalcomponent_set_location(e, shift.address.toUtf8().constData());
    icalcomponent_set_description(e, description(shift).toUtf8().constData());
    return e;
}

}  // namespace

ShiftCalendar shiftCalendar(const QString& staffId, const ShiftCalendarSource& source, const DateRange& days,
                            const QTimeZone& zone, const QDateTime& stamp) {
    // An invalid zone falls back to UTC. That zone then goes through namedZone like any other.
    const QTimeZone effective = zone.isValid() ? zone : QTimeZone::utc();
    const Zone named = namedZone(effective, days.start);
    const QByteArray productId = QByteArrayLiteral("-//Penderak//Cobalune ") + AppPaths::appVersion + "//EN";
    Component calendar(icalcomponent_vanew(
        ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"), icalproperty_new_prodid(productId.constData()),
        icalproperty_new_calscale("GREGORIAN"), icalproperty_new_method(ICAL_METHOD_PUBLISH), nullptr));
    if (named)
        icalcomponent_add_component(calendar.get(), icalcomponent_new_clone(icaltimezone_get_component(named.get())));

    ShiftCalendar out;
    const icaltimetype stampTime = utcTime(stamp);
    for (const Shift& shift : shiftsOf(staffId, source, days)) {
        icalcomponent_add_component(calendar.get(), event(shift, staffId, stampTime, named.get(), effective));
        ++out.events;
    }
    // The _r form returns a buffer the caller owns, so it is copied into the QByteArray and then
    // freed.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    out.text = QByteArray(text);
    icalmemory_free_buffer(text);
    return out;
}
