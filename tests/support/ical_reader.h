#pragma once
// An iCalendar file read back with libical, its events as plain values, so
// tests compare what a calendar program would show.
#include <libical/ical.h>

#include <QByteArray>
#include <QString>
#include <vector>

namespace icaltest {

struct Event {
    QString uid, summary, location, description;
    QString start, end;  // as written: 20251025T200000, or 20250106 for a day
    QString tzid;        // of DTSTART; empty for UTC or a day
    qint64 seconds = 0;  // the real length, the zone's clock changes counted
    bool allDay = false;
};

struct Calendar {
    bool parsed = false;
    QStringList zones;  // TZIDs of the VTIMEZONEs the file defines
    std::vector<Event> events;
};

inline Calendar read(const QByteArray& text) {
    Calendar out;
    icalcomponent* root = icalparser_parse_string(text.constData());
    if (!root || icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        if (root) icalcomponent_free(root);
        return out;
    }
    out.parsed = true;
    for (icalcomponent* z = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); z;
         z = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT))
        out.zones << QString::fromUtf8(icalproperty_get_tzid(icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY)));
    const auto text_ = [](const char* value) { return QString::fromUtf8(value ? value : ""); };
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const icaltimetype end = icalcomponent_get_dtend(e);
        icalparameter* tzid = icalproperty_get_first_parameter(
            icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY), ICAL_TZID_PARAMETER);
        Event event;
        event.uid = text_(icalcomponent_get_uid(e));
        event.summary = text_(icalcomponent_get_summary(e));
        event.location = text_(icalcomponent_get_location(e));
        event.description = text_(icalcomponent_get_description(e));
        event.start = text_(icaltime_as_ical_string(start));
        event.end = text_(icaltime_as_ical_string(end));
        event.tzid = tzid ? text_(icalparameter_get_tzid(tzid)) : QString();
        event.seconds =
            qint64(icaltime_as_timet_with_zone(end, end.zone) - icaltime_as_timet_with_zone(start, start.zone));
        event.allDay = start.is_date;
        out.events.push_back(event);
    }
    icalcomponent_free(root);
    return out;
}

}  // namespace icaltest
