#pragma once
// A staff member's live shifts as an iCalendar document (RFC 5545) that phone
// and desktop calendars import: one event per filled slot, in the local time
// of a named zone whose definition travels in the file, so a calendar in any
// zone shows the real hours, clock changes included.
#include "models/date_range.h"
#include "services/engine/assignment_map.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

struct ShiftCalendar {
    QByteArray text;
    int events = 0;
};

// What a calendar is made from: the live rota and the records it names.
struct ShiftCalendarSource {
    const AssignmentMap& live;
    const QList<ServiceUserModel>& clients;
    const QList<ShiftPattern>& patterns;
};

// The events of the slots of days (both ends included) that staffId holds,
// earliest first. A slot's event is its day from the pattern's start to its
// end, on the next day when the end is not after the start; a pattern gone or
// with times that are not clock times gives an all-day event. Each event's
// UID comes from the slot and the staff member alone, so a later export of
// the same shift replaces the imported one. stamp is the DTSTAMP of every event.
ShiftCalendar shiftCalendar(const QString& staffId, const ShiftCalendarSource& source, const DateRange& days,
                            const QTimeZone& zone, const QDateTime& stamp);
