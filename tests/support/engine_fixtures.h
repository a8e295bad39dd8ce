/*
 * Builders for engine test inputs: shift patterns, employees, clients, priority settings and
 * dates. Each fills only the fields tests vary and leaves the rest at the model's defaults.
 */
#pragma once
// Small builders for engine tests.
#include "services/engine/auto_scheduler.h"

namespace fixture {

inline ShiftPattern pattern(const QString& id, const QString& start, const QString& end, const QString& name = {}) {
    ShiftPattern p;
    p.id = id;
    // An empty name falls back to the id.
    p.name = name.isEmpty() ? id : name;
    p.startTime = start;
    p.endTime = end;
    return p;
}

// Staff are placed in the "General" group unless a test names other groups.
inline EmployeeModel person(const QString& id, const QStringList& groups = {"General"}) {
    EmployeeModel e;
    e.id = id;
    e.name = id;
    e.assignedGroups = groups;
    return e;
}

inline EmployeeModel namedPerson(const QString& id, const QString& name) {
    EmployeeModel e = person(id);
    e.name = name;
    return e;
}

// The seven days from that Monday.
inline QList<QDate> weekFrom(QDate monday) {
    QList<QDate> dates;
    for (int i = 0; i < 7; ++i) dates << monday.addDays(i);
    return dates;
}

inline ServiceUserModel client(const QString& id, qint64 am = 1, qint64 pm = 1) {
    ServiceUserModel c;
    c.id = id;
    c.name = "Client " + id;
    c.staff_required_am = am;
    c.staff_required_pm = pm;
    return c;
}

// Whole hours only; minutes and seconds are zero.
inline QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

inline PriorityConfig setting(const QString& key, qint64 level, bool enabled, Json params = Json::object()) {
    // The key must be one that SchedulingRuleCatalog::byKey finds, since its result is
    // dereferenced. The given params replace the default ones entirely.
    PriorityConfig c = PriorityConfig::defaultFor(*SchedulingRuleCatalog::byKey(key), level);
    c.isEnabled = enabled;
    c.params = std::move(params);
    return c;
}

// 6 May 2024 is a Monday.
inline const QDate monday{2024, 5, 6};

}  // namespace fixture
