/*
 * Maps each record type to and from its stored JSON map. Every fromMap first requires a map, then
 * reads each field through the jsonread helpers; a missing or null key gets the field's default,
 * and a RecordFormatError naming the bad key escapes to the caller. toMap writes every field back,
 * with dates going through dateToJson and absent optionals written as null. Enumerations are
 * stored as their names and read back by matching each name in turn. EmployeeModel::copyWith
 * builds an edited copy from a set of optional changes.
 */
#include "models/models.h"

#include "models/app_error.h"
#include "models/json_read.h"

namespace {

// The name requireMap uses when a whole stored document is not a map, giving "The record must be a
// map".
const QString kRecord = QStringLiteral("The record");

// Availability maps month keys to maps of entry keys to true/false; a missing or null availability
// gives an empty map, and a non-map throws.
AvailabilityMap readAvailability(const Json& map) {
    AvailabilityMap out;
    const Json* months = jsonread::map(map, "availability");
    if (!months) return out;
    for (const auto& [month, entries] : months->items()) {
        // Entries that are not maps carry nothing readable and are dropped.
        if (!entries.is_object()) continue;
        // out[...] creates the month even when its entries are an empty map, so an empty month
        // survives a read and a write.
        QMap<QString, bool>& inner = out[fromStd(month)];
        for (const auto& [key, available] : entries.items()) {
            // Unlike a month whose entries are not a map, a wrong-kind value inside a month is an
            // error, e.g. "availability M K must be true or false".
            if (!available.is_boolean())
                throw RecordFormatError(QStringLiteral("availability %1 %2 must be true or false")
                                            .arg(fromStd(month), fromStd(key)));
            inner.insert(fromStd(key), available.get<bool>());
        }
    }
    return out;
}

// The entries within a month come out in the inner QMap's key order, not necessarily in the order
// they were stored.
Json availabilityToJson(const AvailabilityMap& availability) {
    Json out = Json::object();
    for (auto month = availability.cbegin(); month != availability.cend(); ++month) {
        Json inner = Json::object();
        for (auto entry = month->cbegin(); entry != month->cend(); ++entry) inner[toStd(entry.key())] = entry.value();
        out[toStd(month.key())] = std::move(inner);
    }
    return out;
}

}  // namespace

// ---- Staff ----

EmployeeModel EmployeeModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    EmployeeModel e;
    e.id = id;
    // Fields read without a fallback become empty text when missing; the others keep the default
    // that EmployeeModel gives them.
    e.name = jsonread::text(map, "name");
    e.role = jsonread::text(map, "role", e.role);
    // Hours are reals, so a stored 40 and a stored 40.0 both read, and toMap writes them back as
    // reals.
    e.contractHours = jsonread::real(map, "contract_hours", e.contractHours);
    e.minHours = jsonread::real(map, "min_hours", e.minHours);
    e.maxHours = jsonread::real(map, "max_hours", e.maxHours);
    e.contractStatus = jsonread::text(map, "contract_status", e.contractStatus);
    e.serviceEndDate = jsonread::optionalDate(map, "service_end_date");
    e.availability = readAvailability(map);
    // Elements of any kind are kept in their text form, so a number stored here reads as its JSON
    // spelling instead of failing.
    e.assignedGroups = jsonread::textList(map, "assigned_groups");
    // Each holiday must be a readable date; its 1-based position names it in the message, e.g.
    // "holiday 3 must be a date".
    if (const Json* holidays = jsonread::list(map, "holidays")) {
        int n = 0;
        for (const Json& holiday : *holidays)
            e.holidays << jsonread::readableDate(holiday, QStringLiteral("holiday %1").arg(++n));
    }
    e.dateOfBirth = jsonread::optionalDate(map, "date_of_birth");
    e.placeOfService = jsonread::text(map, "place_of_service", e.placeOfService);
    // whole refuses a real, so a colour stored as 4.0 makes the whole record unreadable.
    e.colorValue = jsonread::whole(map, "color_value", e.colorValue);
    e.isGeneralTeamLeader = jsonread::boolean(map, "is_general_team_leader", e.isGeneralTeamLeader);
    e.username = jsonread::text(map, "username");
    e.fcm_tokens = jsonread::textList(map, "fcm_tokens");
    return e;
}

// Every field is written, with null for an absent service end date or date of birth, so the stored
// map always has the same keys. The id is not written; fromMap takes it separately.
Json EmployeeModel::toMap() const {
    Json m = Json::object();
    m["name"] = toStd(name);
    m["role"] = toStd(role);
    m["contract_hours"] = contractHours;
    m["min_hours"] = minHours;
    m["max_hours"] = maxHours;
    m["contract_status"] = toStd(contractStatus);
    m["service_end_date"] = dateToJson(serviceEndDate);
    m["availability"] = availabilityToJson(availability);
    m["assigned_groups"] = jsonread::textArray(assignedGroups);
    Json days = Json::array();
    for (const QDateTime& holiday : holidays) days.push_back(dateToJson(holiday));
    m["holidays"] = std::move(days);
    m["date_of_birth"] = dateToJson(dateOfBirth);
    m["place_of_service"] = toStd(placeOfService);
    m["color_value"] = colorValue;
    m["is_general_team_leader"] = isGeneralTeamLeader;
    m["username"] = toStd(username);
    m["fcm_tokens"] = jsonread::textArray(fcm_tokens);
    return m;
}

// A change left empty keeps the current value. clearServiceEndDate wins over a new service end
// date given at the same time. The date of birth is replaced only when a change gives one, and no
// flag clears it. colorValue, fcm_tokens and id always stay as they were.
EmployeeModel EmployeeModel::copyWith(const EmployeeChanges& c) const {
    EmployeeModel e = *this;
    e.name = c.name.value_or(name);
    e.role = c.role.value_or(role);
    e.contractHours = c.contractHours.value_or(contractHours);
    e.minHours = c.minHours.value_or(minHours);
    e.maxHours = c.maxHours.value_or(maxHours);
    e.contractStatus = c.contractStatus.value_or(contractStatus);
    if (c.clearServiceEndDate)
        e.serviceEndDate.reset();
    else if (c.serviceEndDate)
        e.serviceEndDate = c.serviceEndDate;
    if (c.dateOfBirth) e.dateOfBirth = c.dateOfBirth;
    e.placeOfService = c.placeOfService.value_or(placeOfService);
    e.availability = c.availability.value_or(availability);
    e.assignedGroups = c.assignedGroups.value_or(assignedGroups);
    e.holidays = c.holidays.value_or(holidays);
    e.isGeneralTeamLeader = c.isGeneralTeamLeader.value_or(isGeneralTeamLeader);
    e.username = c.username.value_or(username);
    return e;
}

// ---- Important dates and clients ----

bool ImportantDateModel::covers(const QDate& day) const {
    // Only calendar days are compared, so times of day are ignored. Without an end date the span
    // is the start day alone, and an end before the start covers no day.
    const QDate first = date.date();
    const QDate last = endDate ? endDate->date() : first;
    return first <= day && day <= last;
}

ImportantDateModel ImportantDateModel::fromMap(const Json& map) {
    jsonread::requireMap(map, kRecord);
    ImportantDateModel d;
    // Important dates sit nested inside a client, so unlike the top-level records their id is read
    // from the map itself.
    d.id = jsonread::text(map, "id");
    // The date is required: a missing or null date throws "date is missing".
    d.date = jsonread::requiredDate(map, "date");
    d.endDate = jsonread::optionalDate(map, "end_date");
    d.type = jsonread::text(map, "type", d.type);
    d.description = jsonread::text(map, "description");
    d.requirement = jsonread::text(map, "requirement");
    d.assignedStaffIds = jsonread::textList(map, "assigned_staff_ids");
    return d;
}

Json ImportantDateModel::toMap() const {
    Json m = Json::object();
    m["id"] = toStd(id);
    m["date"] = dateToJson(date);
    m["end_date"] = dateToJson(endDate);
    m["type"] = toStd(type);
    m["description"] = toStd(description);
    m["requirement"] = toStd(requirement);
    m["assigned_staff_ids"] = jsonread::textArray(assignedStaffIds);
    return m;
}

ServiceUserModel ServiceUserModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    ServiceUserModel u;
    u.id = id;
    u.name = jsonread::text(map, "name");
    u.initials = jsonread::text(map, "initials");
    u.address = jsonread::text(map, "address");
    // Staff counts must be whole numbers; a missing count is 0.
    u.staff_required_am = jsonread::whole(map, "staff_required_am", 0);
    u.staff_required_pm = jsonread::whole(map, "staff_required_pm", 0);
    u.location = jsonread::text(map, "location", u.location);
    u.group = jsonread::text(map, "group", u.group);
    if (const Json* dates = jsonread::list(map, "important_dates")) {
        int n = 0;
        // A non-map element or a failing field stops the whole client from reading, with the
        // element's 1-based position put in front of the message.
        for (const Json& item : *dates)
            u.importantDates << jsonread::element(QStringLiteral("important date %1").arg(++n), item,
                                            [](const Json& m) { return ImportantDateModel::fromMap(m); });
    }
    // team_leader_id stays absent when missing or null, and toMap writes it back as null.
    u.team_leader_id = jsonread::optionalText(map, "team_leader_id");
    u.assignedStaffIds = jsonread::textList(map, "assigned_staff_ids");
    return u;
}

Json ServiceUserModel::toMap() const {
    Json m = Json::object();
    // Unlike the other records, id is written into the stored map here, even though fromMap takes
    // the id from its caller.
    m["id"] = toStd(id);
    m["name"] = toStd(name);
    m["initials"] = toStd(initials);
    m["address"] = toStd(address);
    m["staff_required_am"] = staff_required_am;
    m["staff_required_pm"] = staff_required_pm;
    m["location"] = toStd(location);
    m["group"] = toStd(group);
    Json dates = Json::array();
    for (const ImportantDateModel& d : importantDates) dates.push_back(d.toMap());
    m["important_dates"] = std::move(dates);
    m["team_leader_id"] = jsonread::optionalText(team_leader_id);
    m["assigned_staff_ids"] = jsonread::textArray(assignedStaffIds);
    return m;
}

// ---- Shift patterns and team leader assignments ----

ShiftPattern ShiftPattern::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    ShiftPattern p;
    p.id = id;
    p.name = jsonread::text(map, "name", p.name);
    // Start and end times are kept as stored text and not parsed; a missing one keeps the
    // ShiftPattern default.
    p.startTime = jsonread::text(map, "startTime", p.startTime);
    p.endTime = jsonread::text(map, "endTime", p.endTime);
    p.colorValue = jsonread::whole(map, "colorValue", p.colorValue);
    return p;
}

Json ShiftPattern::toMap() const {
    Json m = Json::object();
    m["name"] = toStd(name);
    m["startTime"] = toStd(startTime);
    m["endTime"] = toStd(endTime);
    m["colorValue"] = colorValue;
    return m;
}

// The record carries no id of its own; assignment_date is required, and shift_id falls back to the
// type's default.
TeamLeaderAssignment TeamLeaderAssignment::fromMap(const Json& map) {
    jsonread::requireMap(map, kRecord);
    TeamLeaderAssignment a;
    a.service_user_id = jsonread::text(map, "service_user_id");
    a.employeeId = jsonread::text(map, "employee_id");
    a.assignmentDate = jsonread::requiredDate(map, "assignment_date");
    a.shiftId = jsonread::text(map, "shift_id", a.shiftId);
    return a;
}

// ---- Trainings ----

TrainingModel TrainingModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    TrainingModel t;
    t.id = id;
    t.name = jsonread::text(map, "name");
    t.date = jsonread::requiredDate(map, "date");
    t.endDate = jsonread::optionalDate(map, "end_date");
    t.location = jsonread::text(map, "location");
    // This list must hold only text. Unlike the staff and client lists, a number stored here fails
    // the record instead of being turned into text.
    t.assignedStaffIds = jsonread::strictTextList(map, "assignedStaffIds");
    return t;
}

Json TrainingModel::toMap() const {
    Json m = Json::object();
    m["name"] = toStd(name);
    m["date"] = dateToJson(date);
    m["end_date"] = dateToJson(endDate);
    m["location"] = toStd(location);
    m["assignedStaffIds"] = jsonread::textArray(assignedStaffIds);
    return m;
}

// ---- Time off ----

QString timeOffRequestStatusName(TimeOffRequestStatus status) {
    // These are the stored status spellings; timeOffRequestStatusFromName needs each enumerator to
    // have a distinct name here.
    switch (status) {
    case TimeOffRequestStatus::pending: return QStringLiteral("pending");
    case TimeOffRequestStatus::approved: return QStringLiteral("approved");
    case TimeOffRequestStatus::denied: return QStringLiteral("denied");
    }
    // Reached only for a value outside the three enumerators, which gives empty text.
    return {};
}

// The match is exact and case-sensitive, so "Pending" is not a status.
std::optional<TimeOffRequestStatus> timeOffRequestStatusFromName(const QString& name) {
    for (auto s : {TimeOffRequestStatus::pending, TimeOffRequestStatus::approved, TimeOffRequestStatus::denied})
        if (timeOffRequestStatusName(s) == name) return s;
    return std::nullopt;
}

TimeOffRequestModel TimeOffRequestModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    TimeOffRequestModel r;
    r.id = id;
    r.employeeId = jsonread::text(map, "employeeId");
    r.startDate = jsonread::requiredDate(map, "startDate");
    r.endDate = jsonread::requiredDate(map, "endDate");
    r.note = jsonread::text(map, "note");
    // A missing or null status reads as the default status's name, so it always parses; any other
    // unknown text throws.
    const QString status = jsonread::text(map, "status", timeOffRequestStatusName(r.status));
    const auto parsed = timeOffRequestStatusFromName(status);
    if (!parsed)
        throw RecordFormatError(
            QStringLiteral("status \"%1\" is not one of pending, approved, denied").arg(status));
    r.status = *parsed;
    r.requestedAt = jsonread::requiredDate(map, "requestedAt");
    // Not kept, but a stored answer must still be readable.
    jsonread::optionalDate(map, "respondedAt");
    // The return value is dropped; the call only makes a responseNote that is not text fail the
    // record.
    jsonread::text(map, "responseNote");
    return r;
}

// ---- Compliance ----

QString complianceRecordTypeName(ComplianceRecordType type) {
    switch (type) {
    case ComplianceRecordType::dbs: return QStringLiteral("dbs");
    case ComplianceRecordType::rightToWork: return QStringLiteral("rightToWork");
    case ComplianceRecordType::drivingLicense: return QStringLiteral("drivingLicense");
    case ComplianceRecordType::training: return QStringLiteral("training");
    }
    return {};
}

// As with the status names, the match is exact, so a type must be spelled exactly as
// complianceRecordTypeName writes it.
std::optional<ComplianceRecordType> complianceRecordTypeFromName(const QString& name) {
    for (auto t : {ComplianceRecordType::dbs, ComplianceRecordType::rightToWork, ComplianceRecordType::drivingLicense,
                   ComplianceRecordType::training})
        if (complianceRecordTypeName(t) == name) return t;
    return std::nullopt;
}

ComplianceRecordModel ComplianceRecordModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    ComplianceRecordModel c;
    c.id = id;
    c.employeeId = jsonread::text(map, "employeeId");
    // A missing type falls back to the default type's name; an unknown spelling throws with a
    // message listing the allowed ones.
    const QString type = jsonread::text(map, "type", complianceRecordTypeName(c.type));
    const auto parsed = complianceRecordTypeFromName(type);
    if (!parsed)
        throw RecordFormatError(
            QStringLiteral("type \"%1\" is not one of dbs, rightToWork, drivingLicense, training").arg(type));
    c.type = *parsed;
    c.name = jsonread::text(map, "name");
    c.referenceNumber = jsonread::text(map, "referenceNumber");
    // issueDate is required; expiryDate may be absent, and toMap then writes it back as null.
    c.issueDate = jsonread::requiredDate(map, "issueDate");
    c.expiryDate = jsonread::optionalDate(map, "expiryDate");
    c.notes = jsonread::text(map, "notes");
    return c;
}

Json ComplianceRecordModel::toMap() const {
    Json m = Json::object();
    m["employeeId"] = toStd(employeeId);
    m["type"] = toStd(complianceRecordTypeName(type));
    m["name"] = toStd(name);
    m["referenceNumber"] = toStd(referenceNumber);
    m["issueDate"] = dateToJson(issueDate);
    m["expiryDate"] = dateToJson(expiryDate);
    m["notes"] = toStd(notes);
    return m;
}

// ---- Locations ----

LocationModel LocationModel::fromMap(const Json& map, const QString& id) {
    jsonread::requireMap(map, kRecord);
    // Only a name is stored; the id comes from the caller.
    return LocationModel{id, jsonread::text(map, "name")};
}

Json LocationModel::toMap() const {
    Json m = Json::object();
    m["name"] = toStd(name);
    return m;
}
