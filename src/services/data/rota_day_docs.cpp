/*
 * Converts between the rota's stored day documents and the in-memory AssignmentMap.
 * rotaAssignmentsOf reads each day's slot-to-staff-id map back into slots filled with staff
 * models. rotaDayDocs does the reverse, building one document per day of the range with its
 * assignments and a shared save stamp.
 */
#include "services/data/rota_day_docs.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/data/data_service_support.h"
#include "services/engine/rota_slots.h"

#include <QHash>

namespace {
const QString dayFormat = QStringLiteral("yyyy-MM-dd");
}  // namespace

AssignmentMap rotaAssignmentsOf(const DocList& days, const QString& collection, const QList<EmployeeModel>& staff) {
    // Indexing by id means each slot's staff id is found without scanning the staff list.
    QHash<QString, qsizetype> staffIndex;
    for (qsizetype i = 0; i < staff.size(); ++i) staffIndex.insert(staff[i].id, i);

    AssignmentMap rota;
    for (const auto& day : days) {
        const auto assignments = day.data.find("assignments");
        // A missing or null assignments entry adds nothing, but any other value that is not a map
        // fails the whole read.
        if (assignments == day.data.end() || assignments->is_null()) continue;
        if (!assignments->is_object())
            throw AppError(DataServiceSupport::unreadableDocument(collection, day.id,
                                                                  QStringLiteral("\"assignments\" is not a map")));
        for (const auto& [slot, staffId] : assignments->items()) {
            // Non-string values and ids not among the staff are skipped, which leaves those slots
            // empty.
            if (!staffId.is_string()) continue;
            const auto found = staffIndex.constFind(fromStd(staffId.get<std::string>()));
            if (found == staffIndex.constEnd()) continue;
            rota.set(fromStd(slot), staff[*found]);
        }
    }
    return rota;
}

DocBatch rotaDayDocs(const QDate& first, const QDate& last, const AssignmentMap& assignments) {
    // Slots filed under their day; a slot whose day is unreadable or outside
    // the range is not saved anywhere.
    QHash<QString, Json> byDay;
    for (const auto& [slotId, employee] : assignments) {
        if (!employee) continue;
        // Only the day part of the slot id is used here.
        const rota::SlotParts parts = rota::splitSlot(slotId, {});  // the day is all that is needed
        if (!parts.hasDay) continue;
        const QDate day = QDate::fromString(parts.day, dayFormat);
        if (!day.isValid() || day < first || day > last) continue;
        // byDay creates a null Json on first use, which is then made an empty map.
        Json& dayAssignments = byDay[day.toString(dayFormat)];
        if (dayAssignments.is_null()) dayAssignments = Json::object();
        dayAssignments[toStd(slotId)] = toStd(employee->id);
    }

    // Every day of one save shares the same timestamp and actor.
    const Json savedAt = dateToJson(QDateTime::currentDateTime());
    const std::string savedBy = toStd(DataService::localActor());
    DocBatch days;
    // Every day in the range gets a document, even one with an empty assignments map. So saving
    // overwrites a day whose slots were all emptied.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        const QString id = day.toString(dayFormat);
        Json doc = Json::object();
        doc["assignments"] = byDay.value(id, Json::object());
        doc["lastUpdated"] = savedAt;
        doc["lastUpdatedBy"] = savedBy;
        days.push_back({id, std::move(doc)});
    }
        return days;
}
