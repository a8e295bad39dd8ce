#pragma once
// Deterministic documents of a large service, for benchmarks: staff with a
// year of availability, clients, and rota day documents of several years.
// Identifiers look like the real ones (version-4 UUID text, "yyyy-MM-dd").
//
//   BenchData::Service s;                         // 150 staff, 100 clients, ...
//   DocBatch staff = BenchData::staffDocs(s);
//   DocBatch days  = BenchData::rotaDayDocs(s);   // 1,460 days x 600 slots
//   CollectionBatch all = BenchData::wholeStore(s);
#include "services/store/local_store.h"

#include <QDate>
#include <QString>

namespace BenchData {

struct Service {
    int staff = 150;
    int clients = 100;
    int days = 1460;               // four years of rota days
    int assignmentsPerDay = 600;   // filled slots per day
    QDate firstDay = QDate(2023, 1, 2);
};

// A stable UUID-shaped identifier: kind picks the leading digit group.
inline QString uuid(int kind, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(kind, 8, 16, QChar('0'))
        .arg(n, 12, 16, QChar('0'));
}
inline QString staffId(int n) { return uuid(0x5, n); }
inline QString clientId(int n) { return uuid(0xc, n); }
inline QString dayId(const Service& s, int day) { return s.firstDay.addDays(day).toString(Qt::ISODate); }

inline Json staffDoc(const Service& s, int n) {
    Json availability = Json::object();
    for (int m = 0; m < 12; ++m) {
        const QDate month = s.firstDay.addMonths(m);
        Json entries = Json::object();
        for (int d = 1; d <= 28; d += 3) {
            const QString day = QDate(month.year(), month.month(), d).toString(Qt::ISODate);
            entries[toStd(day + "_am")] = (n + d) % 4 != 0;
            entries[toStd(day + "_pm")] = (n + d) % 5 != 0;
        }
        availability[toStd(month.toString("yyyy-MM"))] = entries;
    }
    Json holidays = Json::array();
    for (int h = 0; h < 10; ++h) holidays.push_back(toStd(s.firstDay.addDays(n * 7 + h).toString(Qt::ISODate) + "T00:00:00.000"));
    return Json{{"name", toStd(QStringLiteral("Staff Member %1").arg(n))},
                {"role", n % 5 == 0 ? "Nurse" : "Carer"},
                {"contract_hours", 37.5},
                {"min_hours", 16.0},
                {"max_hours", 48.0},
                {"contract_status", "Active"},
                {"service_end_date", nullptr},
                {"availability", availability},
                {"assigned_groups", Json::array({"North", "Day team"})},
                {"holidays", holidays},
                {"date_of_birth", "1985-04-12T00:00:00.000"},
                {"place_of_service", "Leicester"},
                {"color_value", 4280391411},
                {"is_general_team_leader", n % 20 == 0},
                {"username", toStd(QStringLiteral("staff%1").arg(n))},
                {"fcm_tokens", Json::array()}};
}

inline DocBatch staffDocs(const Service& s) {
    DocBatch docs;
    docs.reserve(s.staff);
    for (int n = 0; n < s.staff; ++n) docs.push_back({staffId(n), staffDoc(s, n)});
    return docs;
}

inline DocBatch clientDocs(const Service& s) {
    DocBatch docs;
    docs.reserve(s.clients);
    for (int n = 0; n < s.clients; ++n) {
        docs.push_back({clientId(n), Json{{"id", toStd(clientId(n))},
                                          {"name", toStd(QStringLiteral("Client %1").arg(n))},
                                          {"initials", "CL"},
                                          {"staff_required_am", 3},
                                          {"staff_required_pm", 3}}});
    }
    return docs;
}

// One day's slots: every client's morning and afternoon shift, each with as
// many places as needed to reach assignmentsPerDay.
inline Json rotaDayDoc(const Service& s, int day) {
    const QString date = dayId(s, day);
    Json assignments = Json::object();
    for (int slot = 0; slot < s.assignmentsPerDay; ++slot) {
        const int client = slot % s.clients;
        const int shift = slot / s.clients;  // 0, 1, 2 ... over am/pm and extra places
        QString key = clientId(client) + "_" + date + (shift % 2 == 0 ? "_am" : "_pm");
        if (shift >= 2) key += "_" + QString::number(shift / 2 + 1);
        assignments[toStd(key)] = toStd(staffId((slot * 7 + day) % s.staff));
    }
    return Json{{"assignments", assignments},
                {"lastUpdated", toStd(date + "T17:30:00.000")},
                {"lastUpdatedBy", "manager"}};
}

inline DocBatch rotaDayDocs(const Service& s) {
    DocBatch docs;
    docs.reserve(s.days);
    for (int day = 0; day < s.days; ++day) docs.push_back({dayId(s, day), rotaDayDoc(s, day)});
    return docs;
}

inline CollectionBatch wholeStore(const Service& s) {
    return {{"employees", staffDocs(s)}, {"service_users", clientDocs(s)}, {"rota_days", rotaDayDocs(s)}};
}

// The size of the documents as stored (compact JSON text), in bytes.
inline qint64 storedBytes(const DocBatch& docs) {
    qint64 bytes = 0;
    for (const auto& d : docs) bytes += static_cast<qint64>(d.data.dump().size());
    return bytes;
}

}  // namespace BenchData
