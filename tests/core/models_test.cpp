// Record types: defaults, stored forms and their key order, and the maps
// that must be refused.
#include "models/app_error.h"
#include "models/models.h"
#include "models/organization_model.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>
#include <functional>

namespace {

// Parses with exceptions on, so a typo in a literal stops the test at once instead of passing on a
// discarded value.
Json parse(const char* text) { return Json::parse(text); }

// Local-time date time, midnight unless hour and minute are given; date-only text and millisecond
// values are expected to read back as this.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// With no keys every field takes its default and the id comes only from the second argument;
// 0xFF2196F3 is 4280391411, the colour seen in the date-free round trip below.
TEST(EmployeeModel, EmptyMapGivesDefaults) {
    const EmployeeModel e = EmployeeModel::fromMap(Json::object(), QStringLiteral("e1"));
    EXPECT_EQ(e.id, "e1");
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.role, "Carer");
    EXPECT_EQ(e.contractHours, 37.5);
    EXPECT_EQ(e.minHours, 0.0);
    EXPECT_EQ(e.maxHours, 48.0);
    EXPECT_EQ(e.contractStatus, "Active");
    EXPECT_FALSE(e.serviceEndDate.has_value());
    EXPECT_TRUE(e.availability.isEmpty());
    EXPECT_TRUE(e.assignedGroups.isEmpty());
    EXPECT_TRUE(e.holidays.isEmpty());
    EXPECT_FALSE(e.dateOfBirth.has_value());
    EXPECT_EQ(e.placeOfService, "Leicester");
    EXPECT_EQ(e.colorValue, 0xFF2196F3);
    EXPECT_FALSE(e.isGeneralTeamLeader);
    EXPECT_EQ(e.username, "");
    EXPECT_TRUE(e.fcm_tokens.isEmpty());
}

// Null counts as absent for these keys and gives the default, whereas a present value of the wrong
// kind is refused, as RecordFormat shows.
TEST(EmployeeModel, NullValuesGiveDefaultsToo) {
    const EmployeeModel e = EmployeeModel::fromMap(
        parse(R"({"role":null,"contract_hours":null,"service_end_date":null,"availability":null,
                  "holidays":null,"color_value":null,"is_general_team_leader":null})"),
        QStringLiteral("e1"));
    EXPECT_EQ(e.role, "Carer");
    EXPECT_EQ(e.contractHours, 37.5);
    EXPECT_FALSE(e.serviceEndDate.has_value());
    EXPECT_TRUE(e.availability.isEmpty());
    EXPECT_TRUE(e.holidays.isEmpty());
    EXPECT_EQ(e.colorValue, 0xFF2196F3);
    EXPECT_FALSE(e.isGeneralTeamLeader);
}

// Whole numbers are accepted for hours but written back as reals, 40 as 40.0, which matters
// because stored maps are compared as text.
TEST(EmployeeModel, WholeHoursAreReadAndWrittenAsReals) {
    const EmployeeModel e = EmployeeModel::fromMap(parse(R"({"contract_hours":40,"min_hours":0,"max_hours":45})"),
                                                   QStringLiteral("e1"));
    EXPECT_EQ(e.contractHours, 40.0);
    const Json m = e.toMap();
    // Checks the kind of the number, not only its printed form.
    EXPECT_TRUE(m["contract_hours"].is_number_float());
    EXPECT_EQ(m["contract_hours"].dump(), "40.0");
    EXPECT_EQ(m["min_hours"].dump(), "0.0");
    EXPECT_EQ(m["max_hours"].dump(), "45.0");
}

// A month whose value isn't a map is dropped without error, though availability itself being a
// list, or a month entry that isn't true or false, is refused.
TEST(EmployeeModel, AvailabilityKeepsMapEntriesAndDropsOthers) {
    const EmployeeModel e = EmployeeModel::fromMap(
        parse(R"({"availability":{"2024-05":{"Mon_am":false},"2024-06":"not a map"}})"), QStringLiteral("e1"));
    ASSERT_EQ(e.availability.size(), 1);
    ASSERT_TRUE(e.availability.contains("2024-05"));
    // The kept month's entries stay as read, false included.
    EXPECT_EQ(e.availability["2024-05"], (QMap<QString, bool>{{"Mon_am", false}}));
    EXPECT_EQ(e.toMap()["availability"], parse(R"({"2024-05":{"Mon_am":false}})"));
}

// A holiday stored as milliseconds since the epoch reads as the same local moment and is written
// back as ISO text with milliseconds and no zone suffix.
TEST(EmployeeModel, HolidayStoredAsMillisecondsIsWrittenBackAsIsoText) {
    const QDateTime day = local(2024, 7, 1);
    Json map = Json::object();
    // The milliseconds come from local midnight, so the expected text holds the same wall time in
    // whatever zone the test runs.
    map["holidays"] = Json::array({day.toMSecsSinceEpoch()});
    const EmployeeModel e = EmployeeModel::fromMap(map, QStringLiteral("e1"));
    ASSERT_EQ(e.holidays.size(), 1);
    EXPECT_EQ(e.holidays[0], day);
    EXPECT_EQ(e.toMap()["holidays"], parse(R"(["2024-07-01T00:00:00.000"])"));
}

// What must hold is that 13:45 on 6 May still falls on 6 May once read.
TEST(EmployeeModel, HolidayWithTimeOfDayKeepsItsCalendarDay) {
    const EmployeeModel e =
        EmployeeModel::fromMap(parse(R"({"holidays":["2024-05-06T13:45:00.000"]})"), QStringLiteral("e1"));
    ASSERT_EQ(e.holidays.size(), 1);
    EXPECT_EQ(e.holidays[0].date(), QDate(2024, 5, 6));
}

// Each list element becomes text: a string as it is, a number in its JSON form so 7.0 keeps its
// point, true and null as words, lists and maps as compact JSON.
TEST(EmployeeModel, ListElementsAreTurnedIntoText) {
    const EmployeeModel e = EmployeeModel::fromMap(
        parse(R"({"assigned_groups":["North",7,7.5,7.0,true,null,[1,"a"],{"k":1}],"fcm_tokens":[12]})"),
        QStringLiteral("e1"));
    EXPECT_EQ(e.assignedGroups,
              (QStringList{"North", "7", "7.5", "7.0", "true", "null", R"([1,"a"])", R"({"k":1})"}));
    EXPECT_EQ(e.fcm_tokens, QStringList{"12"});
}

// Unset change fields keep the old values, id included; 4278190335 is 0xFF0000FF. The last check
// compares whole stored maps as text, so any field dropped or moved by copyWith would show.
TEST(EmployeeModel, CopyWithReplacesOnlyGivenFields) {
    EmployeeModel e = EmployeeModel::fromMap(
        parse(R"({"name":"Ann","service_end_date":"2025-01-31","date_of_birth":"1990-04-02",
                  "color_value":4278190335,"fcm_tokens":["t1"],"username":"ann"})"),
        QStringLiteral("e1"));

    EmployeeChanges changes;
    changes.name = QStringLiteral("Anne");
    changes.contractHours = 20.0;
    // A list of one date replaces the holidays as a whole.
    changes.holidays = QList<QDateTime>{local(2024, 8, 1)};
    const EmployeeModel copy = e.copyWith(changes);
    EXPECT_EQ(copy.id, "e1");
    EXPECT_EQ(copy.name, "Anne");
    EXPECT_EQ(copy.contractHours, 20.0);
    EXPECT_EQ(copy.holidays, QList<QDateTime>{local(2024, 8, 1)});
    EXPECT_EQ(copy.serviceEndDate, e.serviceEndDate);
    EXPECT_EQ(copy.dateOfBirth, e.dateOfBirth);
    EXPECT_EQ(copy.username, "ann");
    EXPECT_EQ(copy.colorValue, 4278190335);
    EXPECT_EQ(copy.fcm_tokens, QStringList{"t1"});
    // Builds the expected record by setting the same three fields directly on a copy of the
    // original.
    EXPECT_EQ(copy.toMap().dump(), [&] {
        EmployeeModel expected = e;
        expected.name = "Anne";
        expected.contractHours = 20.0;
        expected.holidays = {local(2024, 8, 1)};
        return expected.toMap().dump();
    }());
}

// Clearing wins: with clearServiceEndDate set, a new date given in the same changes is ignored,
// and with it unset the new date applies.
TEST(EmployeeModel, ClearServiceEndDateWinsOverANewDate) {
    const EmployeeModel e =
        EmployeeModel::fromMap(parse(R"({"service_end_date":"2025-01-31"})"), QStringLiteral("e1"));
    EmployeeChanges changes;
    changes.serviceEndDate = local(2025, 6, 30);
    changes.clearServiceEndDate = true;
    EXPECT_FALSE(e.copyWith(changes).serviceEndDate.has_value());

    changes.clearServiceEndDate = false;
    EXPECT_EQ(e.copyWith(changes).serviceEndDate, local(2025, 6, 30));
}

// Client defaults: both staff counts 0, location Leicester, group General, no team leader, no
// dates or staff.
TEST(ServiceUserModel, EmptyMapGivesDefaults) {
    const ServiceUserModel u = ServiceUserModel::fromMap(Json::object(), QStringLiteral("c1"));
    EXPECT_EQ(u.id, "c1");
    EXPECT_EQ(u.name, "");
    EXPECT_EQ(u.initials, "");
    EXPECT_EQ(u.address, "");
    EXPECT_EQ(u.staff_required_am, 0);
    EXPECT_EQ(u.staff_required_pm, 0);
    EXPECT_EQ(u.location, "Leicester");
    EXPECT_EQ(u.group, "General");
    EXPECT_TRUE(u.importantDates.isEmpty());
    EXPECT_FALSE(u.team_leader_id.has_value());
    EXPECT_TRUE(u.assignedStaffIds.isEmpty());
}

// The map's own id is ignored and toMap writes the document id; employee maps, by contrast, are
// written without any id, as their round trip shows.
TEST(ServiceUserModel, IdentifierComesFromTheDocumentNotTheMap) {
    const ServiceUserModel u = ServiceUserModel::fromMap(parse(R"({"id":"other"})"), QStringLiteral("c1"));
    EXPECT_EQ(u.id, "c1");
    EXPECT_EQ(u.toMap()["id"], "c1");
}

// A number among staff ids is turned into text, whereas training assignedStaffIds refuses one.
TEST(ServiceUserModel, NumberInStaffListIsReadAsText) {
    const ServiceUserModel u =
        ServiceUserModel::fromMap(parse(R"({"assigned_staff_ids":[7,"e2"]})"), QStringLiteral("c1"));
    EXPECT_EQ(u.assignedStaffIds, (QStringList{"7", "e2"}));
}

// A date-only value reads as local midnight and type defaults to Other; the span 6 to 11 May
// counts 6 days, daysTo giving 5 plus the first day.
TEST(ImportantDateModel, EndDateIsOptional) {
    const ImportantDateModel one = ImportantDateModel::fromMap(parse(R"({"date":"2024-05-06"})"));
    EXPECT_EQ(one.date, local(2024, 5, 6));
    EXPECT_FALSE(one.endDate.has_value());
    EXPECT_EQ(one.type, "Other");

    const ImportantDateModel span =
        ImportantDateModel::fromMap(parse(R"({"date":"2024-05-06","end_date":"2024-05-11"})"));
    ASSERT_TRUE(span.endDate.has_value());
    EXPECT_EQ(span.date.date().daysTo(span.endDate->date()) + 1, 6);
}

// Defaults of the smaller records: a shift named Shift from 09:00 to 17:00, shift AM, pending
// status, type dbs; the organization id, like the client's, comes from the argument and not the
// map's "x".
TEST(OtherRecords, EmptyOrPartialMapsGiveDefaults) {
    const ShiftPattern p = ShiftPattern::fromMap(Json::object(), QStringLiteral("am"));
    EXPECT_EQ(p.id, "am");
    EXPECT_EQ(p.name, "Shift");
    EXPECT_EQ(p.startTime, "09:00");
    EXPECT_EQ(p.endTime, "17:00");
    EXPECT_EQ(p.colorValue, 0xFFE0F2F1);

    const TeamLeaderAssignment a = TeamLeaderAssignment::fromMap(parse(R"({"assignment_date":"2024-05-06"})"));
    EXPECT_EQ(a.shiftId, "AM");
    EXPECT_EQ(a.service_user_id, "");
    EXPECT_EQ(a.assignmentDate, local(2024, 5, 6));

    const TimeOffRequestModel r = TimeOffRequestModel::fromMap(
        parse(R"({"startDate":"2024-05-06","endDate":"2024-05-08","requestedAt":"2024-04-01T09:15:00.000"})"),
        QStringLiteral("r1"));
    // requestedAt with a time of day reads as local 09:15, and an absent status gives pending.
    EXPECT_EQ(r.status, TimeOffRequestStatus::pending);
    EXPECT_EQ(r.requestedAt, local(2024, 4, 1, 9, 15));

    const ComplianceRecordModel c =
        ComplianceRecordModel::fromMap(parse(R"({"issueDate":"2024-01-10"})"), QStringLiteral("k1"));
    // With only issueDate given, type falls back to dbs and expiry stays empty.
    EXPECT_EQ(c.type, ComplianceRecordType::dbs);
    EXPECT_FALSE(c.expiryDate.has_value());

    const OrganizationModel o = OrganizationModel::fromMap(parse(R"({"id":"x","name":"Care Co"})"),
                                                           QStringLiteral("organization"));
    EXPECT_EQ(o.id, "organization");
    EXPECT_EQ(o.name, "Care Co");
    EXPECT_TRUE(o.directors.isEmpty());
    EXPECT_FALSE(o.logoUrl.has_value());
}

// Each status's stored name reads back as that status, so writer and reader agree; the other
// fields are filled so only status varies.
TEST(OtherRecords, TimeOffRequestReadsEveryStatusName) {
    for (auto status : {TimeOffRequestStatus::pending, TimeOffRequestStatus::approved, TimeOffRequestStatus::denied}) {
        Json map = parse(R"({"startDate":"2024-05-06","endDate":"2024-05-08","requestedAt":"2024-04-01",
                             "respondedAt":"2024-04-02","responseNote":"ok"})");
        map["status"] = toStd(timeOffRequestStatusName(status));
        EXPECT_EQ(TimeOffRequestModel::fromMap(map, QStringLiteral("r1")).status, status);
    }
}

// copyWith takes only the logo: a new one replaces it, nullopt clears it, and the stored map
// otherwise matches the original's text, directors included.
TEST(OtherRecords, OrganizationCopyWithChangesOnlyTheLogo) {
    const OrganizationModel o = OrganizationModel::fromMap(
        parse(R"({"name":"Care Co","logoUrl":"/a.png","directors":[{"name":"Bo"}]})"), QStringLiteral("organization"));
    const OrganizationModel copy = o.copyWith(QStringLiteral("/b.png"));
    EXPECT_EQ(copy.logoUrl, QStringLiteral("/b.png"));
    EXPECT_FALSE(o.copyWith(std::nullopt).logoUrl.has_value());
    OrganizationModel expected = o;
    expected.logoUrl = QStringLiteral("/b.png");
    EXPECT_EQ(copy.toMap().dump(), expected.toMap().dump());
}

// Every record read from a complete stored map writes back the same map,
// key order and whole/real numbers included (compared as JSON text).
struct RoundTrip {
    // Shown by SCOPED_TRACE so a failing case names its record.
    const char* label;
    // Reads the map into a record and writes the record back.
    std::function<Json(const Json&)> readWrite;
    // A complete map with keys in the order toMap writes them, and numbers in the form it writes
    // them, such as 37.5, 10.0 and 2.
    const char* stored;
};

// The cases cover reals written as 10.0, a holiday whose Z suffix is kept, absent dates written as
// null rather than left out, and nested important dates and directors.
TEST(RecordRoundTrip, StoredMapIsWrittenBackUnchanged) {
    const RoundTrip cases[] = {
        {"employee", [](const Json& m) { return EmployeeModel::fromMap(m, "e1").toMap(); },
         R"({"name":"Ann Lee","role":"Nurse","contract_hours":37.5,"min_hours":10.0,"max_hours":48.0,
             "contract_status":"Notice Period","service_end_date":"2025-01-31T00:00:00.000",
             "availability":{"2024-05":{"2024-05-06_am":true,"Mon_am":false},"2024-06":{}},
             "assigned_groups":["North","South"],"holidays":["2024-08-01T00:00:00.000","2024-08-02T12:00:00.000Z"],
             "date_of_birth":"1990-04-02T00:00:00.000","place_of_service":"Derby","color_value":4283215696,
             "is_general_team_leader":true,"username":"ann","fcm_tokens":["tok"]})"},
        {"employee without dates", [](const Json& m) { return EmployeeModel::fromMap(m, "e1").toMap(); },
         R"({"name":"","role":"Carer","contract_hours":37.5,"min_hours":0.0,"max_hours":48.0,
             "contract_status":"Active","service_end_date":null,"availability":{},"assigned_groups":[],
             "holidays":[],"date_of_birth":null,"place_of_service":"Leicester","color_value":4280391411,
             "is_general_team_leader":false,"username":"","fcm_tokens":[]})"},
        {"client", [](const Json& m) { return ServiceUserModel::fromMap(m, "c1").toMap(); },
         R"({"id":"c1","name":"Jo Bloggs","initials":"JB","address":"1 High St","staff_required_am":2,
             "staff_required_pm":1,"location":"Derby","group":"North",
             "important_dates":[{"id":"d1","date":"2024-05-06T00:00:00.000","end_date":"2024-05-11T00:00:00.000",
               "type":"Birthday","description":"Party","requirement":"Nurse Only","assigned_staff_ids":["e1"]},
               {"id":"d2","date":"2024-06-01T09:30:00.000","end_date":null,"type":"Other","description":"",
               "requirement":"","assigned_staff_ids":[]}],
             "team_leader_id":"e1","assigned_staff_ids":["e1","e2"]})"},
        {"client without team leader", [](const Json& m) { return ServiceUserModel::fromMap(m, "c1").toMap(); },
         R"({"id":"c1","name":"","initials":"","address":"","staff_required_am":0,"staff_required_pm":0,
             "location":"Leicester","group":"General","important_dates":[],"team_leader_id":null,
             "assigned_staff_ids":[]})"},
        {"shift pattern", [](const Json& m) { return ShiftPattern::fromMap(m, "am").toMap(); },
         R"({"name":"Morning","startTime":"07:00","endTime":"14:00","colorValue":4293980400})"},
        {"training", [](const Json& m) { return TrainingModel::fromMap(m, "t1").toMap(); },
         R"({"name":"First aid","date":"2024-05-06T00:00:00.000","end_date":"2024-05-07T00:00:00.000",
             "location":"Hall","assignedStaffIds":["e1"]})"},
        {"compliance record", [](const Json& m) { return ComplianceRecordModel::fromMap(m, "k1").toMap(); },
         R"({"employeeId":"e1","type":"rightToWork","name":"Passport","referenceNumber":"X1",
             "issueDate":"2020-01-10T00:00:00.000","expiryDate":null,"notes":"seen"})"},
        {"location", [](const Json& m) { return LocationModel::fromMap(m, "l1").toMap(); }, R"({"name":"Derby"})"},
        {"organization", [](const Json& m) { return OrganizationModel::fromMap(m, "organization").toMap(); },
         R"({"id":"organization","name":"Care Co","address":"2 Low St","field":"healthcare","email":"a@b.c",
             "phone":"0123","website":"https://care.example","logoUrl":"/logo.png",
             "directors":[{"name":"Bo","role":"Chair","photoUrl":null},{"name":"Cy","role":"","photoUrl":"/c.png"}],
             "orgCode":"CC1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Parsed once, so both sides of the comparison go through the same JSON writer.
        const Json stored = parse(c.stored);
        EXPECT_EQ(c.readWrite(stored).dump(), stored.dump());
    }
}

// Each compliance type read from its stored name gives the type back and writes the same name; the
// names are the enumerator spellings, as the last two checks show.
TEST(RecordRoundTrip, EnumerationsAreStoredByName) {
    for (auto type : {ComplianceRecordType::dbs, ComplianceRecordType::rightToWork,
                      ComplianceRecordType::drivingLicense, ComplianceRecordType::training}) {
        // issueDate is the one key a compliance record can't do without.
        Json map = parse(R"({"issueDate":"2020-01-10"})");
        map["type"] = toStd(complianceRecordTypeName(type));
        const ComplianceRecordModel c = ComplianceRecordModel::fromMap(map, "k1");
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.toMap()["type"], map["type"]);
    }
    EXPECT_EQ(complianceRecordTypeName(ComplianceRecordType::drivingLicense), "drivingLicense");
    EXPECT_EQ(timeOffRequestStatusName(TimeOffRequestStatus::denied), "denied");
}

// A map that must be refused, with the message that names what is wrong.
struct Refused {
    const char* label;
    // Reads the map and discards the record; only whether it throws matters.
    std::function<void(const Json&)> read;
    const char* stored;
    // Expected message, compared exactly.
    const char* message;
};

// Wrappers with fixed ids, so cases share one read function per record type.
void readEmployee(const Json& m) { EmployeeModel::fromMap(m, "e1"); }
void readClient(const Json& m) { ServiceUserModel::fromMap(m, "c1"); }
void readTimeOff(const Json& m) { TimeOffRequestModel::fromMap(m, "r1"); }
void readCompliance(const Json& m) { ComplianceRecordModel::fromMap(m, "k1"); }
void readOrganization(const Json& m) { OrganizationModel::fromMap(m, "organization"); }

// Any value of the wrong kind fails the whole read with RecordFormatError naming the key. Whole
// numbers refuse reals even when whole, such as 1.0 or 2.0, and text digits; list positions count
// from 1, so "soon" is holiday 2; nested faults carry their item as a prefix, as in important date
// 2: date is missing; a milliseconds value of 9e18 is refused as too large; enumeration faults
// list the accepted names.
TEST(RecordFormat, WrongKindsMakeTheWholeRecordUnreadable) {
    const Refused cases[] = {
        {"text hours", readEmployee, R"({"contract_hours":"40"})", "contract_hours must be a number"},
        {"number name", readEmployee, R"({"name":5})", "name must be text"},
        {"real colour", readEmployee, R"({"color_value":1.0})", "color_value must be a whole number"},
        {"number flag", readEmployee, R"({"is_general_team_leader":1})", "is_general_team_leader must be true or false"},
        {"text groups", readEmployee, R"({"assigned_groups":"North"})", "assigned_groups must be a list"},
        {"text tokens", readEmployee, R"({"fcm_tokens":"t"})", "fcm_tokens must be a list"},
        {"list availability", readEmployee, R"({"availability":[]})", "availability must be a map"},
        {"text availability value", readEmployee, R"({"availability":{"2024-05":{"Mon_am":"no"}}})",
         "availability 2024-05 Mon_am must be true or false"},
        {"unreadable holiday", readEmployee, R"({"holidays":["2024-05-06","soon"]})", "holiday 2 must be a date"},
        {"null holiday", readEmployee, R"({"holidays":[null]})", "holiday 1 must be a date"},
        {"text end date", readEmployee, R"({"service_end_date":"next spring"})", "service_end_date must be a date"},
        {"real birth date", readEmployee, R"({"date_of_birth":1.5})", "date_of_birth must be a date"},
        {"huge end date", readEmployee, R"({"service_end_date":9000000000000000000})",
         "service_end_date: 9000000000000000000 is too large to be a date"},
        {"not a map", readEmployee, R"([])", "The record must be a map"},
        {"real staff count", readClient, R"({"staff_required_am":2.0})", "staff_required_am must be a whole number"},
        {"text staff count", readClient, R"({"staff_required_pm":"1"})", "staff_required_pm must be a whole number"},
        {"number team leader", readClient, R"({"team_leader_id":5})", "team_leader_id must be text"},
        {"map important dates", readClient, R"({"important_dates":{}})", "important_dates must be a list"},
        {"text important date", readClient, R"({"important_dates":["x"]})", "important date 1 must be a map"},
        {"important date without date", readClient, R"({"important_dates":[{"date":"2024-05-06"},{"type":"Other"}]})",
         "important date 2: date is missing"},
        {"important date bad end", readClient, R"({"important_dates":[{"date":"2024-05-06","end_date":"x"}]})",
         "important date 1: end_date must be a date"},
        {"shift colour text", [](const Json& m) { ShiftPattern::fromMap(m, "am"); }, R"({"colorValue":"red"})",
         "colorValue must be a whole number"},
        {"assignment without date", [](const Json& m) { TeamLeaderAssignment::fromMap(m); }, R"({"shift_id":"PM"})",
         "assignment_date is missing"},
        {"training number staff", [](const Json& m) { TrainingModel::fromMap(m, "t1"); },
         R"({"date":"2024-05-06","assignedStaffIds":["e1",7]})", "assignedStaffIds must hold only text"},
        {"training without date", [](const Json& m) { TrainingModel::fromMap(m, "t1"); }, R"({"name":"x"})",
         "date is missing"},
        {"cancelled request", readTimeOff,
         R"({"startDate":"2024-05-06","endDate":"2024-05-06","requestedAt":"2024-05-01","status":"cancelled"})",
         "status \"cancelled\" is not one of pending, approved, denied"},
        {"request without start", readTimeOff, R"({"endDate":"2024-05-06","requestedAt":"2024-05-01"})",
         "startDate is missing"},
        {"unreadable answer date", readTimeOff,
         R"({"startDate":"2024-05-06","endDate":"2024-05-06","requestedAt":"2024-05-01","respondedAt":"never"})",
         "respondedAt must be a date"},
        {"number response note", readTimeOff,
         R"({"startDate":"2024-05-06","endDate":"2024-05-06","requestedAt":"2024-05-01","responseNote":5})",
         "responseNote must be text"},
        {"unknown compliance type", readCompliance, R"({"issueDate":"2024-01-10","type":"passport"})",
         "type \"passport\" is not one of dbs, rightToWork, drivingLicense, training"},
        {"unreadable expiry", readCompliance, R"({"issueDate":"2024-01-10","expiryDate":"n/a"})",
         "expiryDate must be a date"},
        {"compliance without issue date", readCompliance, R"({})", "issueDate is missing"},
        {"location number name", [](const Json& m) { LocationModel::fromMap(m, "l1"); }, R"({"name":5})",
         "name must be text"},
        {"map directors", readOrganization, R"({"directors":{}})", "directors must be a list"},
        {"number director", readOrganization, R"({"directors":[1]})", "director 1 must be a map"},
        {"director photo", readOrganization, R"({"directors":[{"name":"Bo","photoUrl":5}]})",
         "director 1: photoUrl must be text"},
        {"number logo", readOrganization, R"({"logoUrl":3})", "logoUrl must be text"},
    };
    // An exception of any other type isn't caught here, so gtest reports it as a failure of the
    // whole test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            // Parsing succeeds for every case, "[]" included, so the refusal must come from the
            // read.
            c.read(parse(c.stored));
            // Reached only when the read returned normally.
            ADD_FAILURE() << "read without error";
        } catch (const RecordFormatError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

}  // namespace
