/*
 * Exercises RotaRulesEngine::validateAssignment and computeConflicts. validateAssignment checks
 * one employee against one slot key of the form client_date_shift and returns validity, severity
 * and a prefixed message. computeConflicts runs the same checks over a whole rota and adds hours
 * findings for each employee. The fixture keeps the rota, shift patterns and ValidationInputs as
 * members, and check() and message() always validate ann, so each test changes only what it needs.
 * Message prefixes show how serious each rule is: P1 and P2 blocks, Conflict, Rest Block, and P3
 * warnings.
 */
#include "support/engine_fixtures.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

class Validation : public ::testing::Test {
protected:
    // Times are hours of the day. "night" ends before it starts, so it runs into the next date,
    // and "odd" has a start time that cannot be read.
    QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM"), pattern("pm", "14:00", "22:00", "PM"),
                                    pattern("night", "22:00", "07:00", "Night"), pattern("early", "06:00", "14:00", "Early"),
                                    pattern("eve", "14:00", "22:00", "Evening"), pattern("day", "07:00", "15:00", "Day"),
                                    pattern("odd", "9am", "17:00", "Odd")};
    EmployeeModel ann = person("ann");
    ServiceUserModel c1 = client("C1");
    AssignmentMap rota;
    ValidationInputs inputs;

    ValidationResult check(const QString& slot, const ServiceUserModel* c) {
        return RotaRulesEngine::validateAssignment(ann, rota, patterns, c, slot, monday, inputs);
    }
    QString message(const QString& slot) { return check(slot, &c1).message; }
};

}  // namespace

TEST_F(Validation, CleanWhenNothingApplies) {
    EXPECT_EQ(check("C1_2024-05-06_am", &c1), ValidationResult::clean());
    ann.contractStatus = "EXPIRED";
    // A key with only a client and a date names no shift, so it is clean even for an expired
    // contract.
    EXPECT_EQ(check("C1_2024-05-06", &c1), ValidationResult::clean());
}

TEST_F(Validation, ContractChecks) {
    ann.contractStatus = "EXPIRED";
    const ValidationResult r = check("C1_2024-05-06_am", &c1);
    EXPECT_FALSE(r.isValid);
    EXPECT_EQ(r.severity, ValidationSeverity::block);
    EXPECT_EQ(r.message, "P1 Block: Contract Expired");
    // Making contract_compliance the only config, and switched off, removes the block entirely.
    inputs.priorityConfigs = {setting("contract_compliance", 0, false)};
    EXPECT_EQ(check("C1_2024-05-06_am", &c1), ValidationResult::clean());

    inputs.priorityConfigs.clear();
    ann.contractStatus = "Active";
    // The service ends at 10:00 on 6 May, yet that day's shift still passes and only later dates
    // are blocked. Dates are compared, not times.
    ann.serviceEndDate = at(2024, 5, 6, 10);
    EXPECT_EQ(message("C1_2024-05-06_am"), "");
    EXPECT_EQ(message("C1_2024-05-07_am"), "P1 Block: Service ended before this date");
}

TEST_F(Validation, ComplianceOnlyWhenSwitchedOn) {
    ComplianceRecordModel dbs;
    dbs.employeeId = "ann";
    dbs.name = "DBS";
    dbs.expiryDate = at(2024, 5, 10);
    inputs.complianceRecords = {dbs};
    // compliance_check is off by default, so an expired record is ignored until a config turns it
    // on.
    EXPECT_EQ(message("C1_2024-05-11_am"), "");
    inputs.priorityConfigs = {setting("compliance_check", 0, true)};
    // The record is still valid on its expiry date and blocks from the day after.
    EXPECT_EQ(message("C1_2024-05-10_am"), "");
    EXPECT_EQ(message("C1_2024-05-11_am"), "P1 Block: Expired compliance record (DBS)");
}

TEST_F(Validation, TrainingHolidayAndAvailability) {
    TrainingModel course;
    course.name = "Moving";
    course.date = at(2024, 5, 6);
    course.endDate = at(2024, 5, 8);
    course.assignedStaffIds = {"ann"};
    TrainingModel oneDay = course;
    oneDay.name = "Day";
    oneDay.date = at(2024, 5, 10);
    oneDay.endDate.reset();
    inputs.allTraining = {course, oneDay};
    // A course with an end date blocks every day from its start to its end inclusive. A course
    // with no end date blocks only its start day.
    for (const char* day : {"2024-05-06", "2024-05-07", "2024-05-08"})
        EXPECT_EQ(message(QString("C1_%1_am").arg(day)), "P1 Block: Employee on Training (Moving)");
    EXPECT_EQ(message("C1_2024-05-09_am"), "");
    EXPECT_EQ(message("C1_2024-05-10_am"), "P1 Block: Employee on Training (Day)");
    EXPECT_EQ(message("C1_2024-05-11_am"), "");
    inputs.allTraining.clear();

    // A holiday at 13:00 blocks the whole date.
    ann.holidays = {at(2024, 5, 9, 13)};
    EXPECT_EQ(message("C1_2024-05-09_pm"), "P2 Block: On Holiday");

    // Availability is looked up under the month key. On 6 May the date entry outranks the Monday
    // entry. The weekday entry still blocks 13 May, and a date entry set to false blocks with its
    // own message.
    ann.availability["2024-05"] = {{"2024-05-06_am", true}, {"Mon_am", false}, {"2024-05-07_pm", false}};
    EXPECT_EQ(message("C1_2024-05-06_am"), "");
    EXPECT_EQ(message("C1_2024-05-13_am"), "P2 Block: Unavailable (Mon_am)");
    EXPECT_EQ(message("C1_2024-05-07_pm"), "P2 Block: Unavailable on this date (pm)");
    EXPECT_EQ(message("C1_2024-06-03_am"), "");  // no entry for June
}

TEST_F(Validation, RoleRequirements) {
    ImportantDateModel appt;
    appt.type = "Appointment";
    appt.requirement = "Senior Carer Only";
    appt.date = at(2024, 5, 6);
    c1.importantDates = {appt};
    // The requirement comes from an important date on the slot's day, and the message names the
    // date's type.
    EXPECT_EQ(message("C1_2024-05-06_am"), "P2 Block: Appointment requires Senior Carer Only");
    // Role matching ignores case and surrounding spaces.
    ann.role = "  senior CARER ";
    EXPECT_EQ(message("C1_2024-05-06_am"), "");
    // With no client there are no important dates, so the same slot is clean.
    EXPECT_EQ(check("C1_2024-05-06_am", nullptr), ValidationResult::clean());

    // A requirement naming several roles is met by any one of them.
    c1.importantDates[0].requirement = "Nurse or Senior Carer";
    ann.role = "Nurse";
    EXPECT_EQ(message("C1_2024-05-06_am"), "");
    ann.role = "Carer";
    EXPECT_EQ(message("C1_2024-05-06_am"), "P2 Block: Appointment requires Nurse or Senior Carer");
    // "Senior Carer Only" yields the single lower-case role "senior carer". A comma list splits
    // into its roles, and an empty requirement names none.
    EXPECT_EQ(RotaRulesEngine::rolesMentionedIn("Senior Carer Only"), QStringList{"senior carer"});
    EXPECT_EQ(RotaRulesEngine::rolesMentionedIn("nurse, carer"), QStringList({"nurse", "carer"}));
    EXPECT_TRUE(RotaRulesEngine::rolesMentionedIn("").isEmpty());
}

TEST_F(Validation, DoubleBookingAndOverlaps) {
    // The same date and shift for another client counts as a double booking.
    rota.set("C1_2024-05-06_am", ann);
    EXPECT_EQ(message("C2_2024-05-06_am"), "Conflict: Busy on another shift");
    rota = AssignmentMap();
    // A key with a numeric suffix is a second position in the same shift, and it also counts as
    // busy.
    rota.set("C1_2024-05-06_am_1", ann);
    EXPECT_EQ(message("C1_2024-05-06_am"), "Conflict: Busy on another shift");

    rota = AssignmentMap();
    // The night of 5 May runs 22:00 to 07:00 into 6 May, so it overlaps the early shift starting
    // at 06:00.
    rota.set("C2_2024-05-05_night", ann);
    EXPECT_EQ(message("C1_2024-05-06_early"), "Conflict: Overlaps with Night shift");
    // The validated slot itself is passed over, wherever it stands in the map.
    rota.set("C1_2024-05-06_early", ann);
    EXPECT_EQ(message("C1_2024-05-06_early"), "Conflict: Overlaps with Night shift");

    rota = AssignmentMap();
    rota.set("C1_2024-05-06_am", ann);
    EXPECT_EQ(message("C1_2024-05-06_pm"), "");  // touching shifts on one day

    // A pattern whose times cannot be read has no window.
    rota = AssignmentMap();
    rota.set("C2_2024-05-06_odd", ann);
    EXPECT_EQ(message("C1_2024-05-06_am"), "");
}

TEST_F(Validation, RestPeriodsAndConsecutiveDays) {
    // The evening shift ends at 22:00 on 5 May and the day shift starts at 07:00 on 6 May. That
    // leaves 9 hours against the default minimum of 11.
    rota.set("C2_2024-05-05_eve", ann);
    EXPECT_EQ(message("C1_2024-05-06_day"), "Rest Block: Only 9.0h rest around Evening shift (min 11h)");
    // A rest_period config with minRestHours 8 lowers the minimum, so 9 hours passes.
    inputs.priorityConfigs = {setting("rest_period", 0, true, Json::parse(R"({"minRestHours":8})"))};
    EXPECT_EQ(message("C1_2024-05-06_day"), "");
    inputs.priorityConfigs.clear();

    rota = AssignmentMap();
    // These are six working days, 6 to 11 May. Adding either the 12th or the 5th makes a run of
    // seven, over the default limit of six.
    for (int d = 0; d < 6; ++d) rota.set(QString("C1_2024-05-%1_am").arg(6 + d, 2, 10, QChar('0')), ann);
    EXPECT_EQ(message("C1_2024-05-12_am"), "Rest Block: 7 consecutive working days (max 6)");
    EXPECT_EQ(message("C1_2024-05-05_am"), "Rest Block: 7 consecutive working days (max 6)");

    rota = AssignmentMap();
    // There are runs of three on each side of 4 May, and filling the gap joins them into seven
    // days.
    for (int d : {1, 2, 3, 5, 6, 7}) rota.set(QString("C1_2024-05-0%1_pm").arg(d), ann);
    EXPECT_EQ(message("C1_2024-05-04_pm"), "Rest Block: 7 consecutive working days (max 6)");
}

TEST_F(Validation, Warnings) {
    c1.group = "North";
    ann.assignedGroups = {"South"};
    c1.team_leader_id = "ann";
    TeamLeaderAssignment bob;
    bob.service_user_id = "C1";
    bob.employeeId = "bob";
    bob.assignmentDate = at(2024, 5, 6, 9);
    inputs.teamLeaders = {bob};
    // The client's own team_leader_id names ann, so bob's assignment raises no leader warning. A
    // warning still leaves isValid false, with severity warning.
    ValidationResult r = check("C1_2024-05-06_am", &c1);
    EXPECT_EQ(r, (ValidationResult{false, "P3 Warning: Group mismatch", ValidationSeverity::warning}));

    c1.team_leader_id.reset();
    r = check("C1_2024-05-06_am", &c1);
    // With the client's field cleared, bob's assignment for this slot applies. Several warnings
    // are joined with ". ".
    EXPECT_EQ(r.message, "P3 Warning: Group mismatch. P3 Warning: Not the assigned Team Leader");
    EXPECT_EQ(r.severity, ValidationSeverity::warning);
    EXPECT_EQ(message("C1_2024-05-06_pm"), "P3 Warning: Group mismatch");  // "AM" leads am only
    EXPECT_TRUE(RotaRulesEngine::_tlMatchesSlot(bob, "C1", monday, "am"));
    // With an empty shiftId the assignment matches any shift of its client on that date, but never
    // another client.
    bob.shiftId = "";
    EXPECT_TRUE(RotaRulesEngine::_tlMatchesSlot(bob, "C1", monday, "pm"));
    EXPECT_FALSE(RotaRulesEngine::_tlMatchesSlot(bob, "C2", monday, "pm"));
}

// Hours findings come from the staff list and carry an empty slot key. Bo has no minimum and no
// shifts and yields nothing. Ann, with a 16-hour minimum and no shifts, is under by the full 16.
TEST(ConflictsTest, SlotAndHoursFindings) {
    const QList<ShiftPattern> patterns = {pattern("ten", "08:00", "18:00"), pattern("n", "22:00", "07:00")};
    EmployeeModel ann = person("Ann");
    ann.minHours = 16;
    EXPECT_TRUE(RotaRulesEngine::computeConflicts({}, {}, patterns, {person("Bo")}, monday).isEmpty());
    EXPECT_EQ(RotaRulesEngine::computeConflicts({}, {}, patterns, {ann}, monday),
              QList<SchedulerWarning>({{"Ann", "P4: Under Min Hours (0.0 < 16.0)", ""}}));

    // Each "ten" shift lasts 10 hours. Five days give 50, over the 48 maximum. Four give 40, over
    // the 37.5 contract. Three give 30, which raises nothing.
    struct Case {
        int days;
        const char* hoursFinding;
    } cases[] = {{5, "P5: Over Max Hours (50.0 > 48.0)"}, {4, "P6: Above Contract (40.0 > 37.5)"}, {3, nullptr}};
    for (const auto& c : cases) {
        const EmployeeModel cy = person("Cy");
        AssignmentMap rota;
        for (int d = 0; d < c.days; ++d) rota.set(QString("X_2024-05-%1_ten").arg(6 + d, 2, 10, QChar('0')), cy);
        rota.set("X_2024-05-20", cy);  // two parts: no hours, no finding
        QList<SchedulerWarning> expected;
        // The slots' client no longer exists: the stand-by client's group "?" is nobody's.
        for (int d = 0; d < c.days; ++d)
            expected.append({"Cy", "P3 Warning: Group mismatch", QString("X_2024-05-%1_ten").arg(6 + d, 2, 10, QChar('0'))});
        if (c.hoursFinding) expected.append({"Cy", c.hoursFinding, ""});
        // Slot warnings come first in slot order, followed by the hours finding.
        EXPECT_EQ(RotaRulesEngine::computeConflicts({}, rota, patterns, {cy}, monday), expected) << c.days;
    }
}

// computeConflicts takes no priority configs, so the catalogue defaults decide which rules run.
TEST(ConflictsTest, UsesCatalogueDefaultsAndReportsEachDoubleBooking) {
    const QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00")};
    ServiceUserModel c = client("C");
    EmployeeModel ann = person("Ann");
    // A holiday at midnight on 6 May blocks that date's shift.
    ann.holidays = {at(2024, 5, 6)};
    AssignmentMap rota;
    rota.set("C_2024-05-06_am", ann);
    EXPECT_EQ(RotaRulesEngine::computeConflicts({c}, rota, patterns, {}, monday),
              QList<SchedulerWarning>({{"Ann", "P2 Block: On Holiday", "C_2024-05-06_am"}}));

    const EmployeeModel bo = person("Bo");
    rota = AssignmentMap();
    rota.set("C_2024-05-07_am", bo);
    rota.set("C_2024-05-07_am_1", bo);
    rota.set("C_2024-05-08_am", std::nullopt);
    // Both positions of the double-booked shift are reported, each under its own key. The empty
    // slot on 8 May yields nothing.
    EXPECT_EQ(RotaRulesEngine::computeConflicts({c}, rota, patterns, {}, monday),
              QList<SchedulerWarning>({{"Bo", "Conflict: Busy on another shift", "C_2024-05-07_am"},
                                       {"Bo", "Conflict: Busy on another shift", "C_2024-05-07_am_1"}}));
}
