/*
 * Checks the pure calculations behind the dashboard. It covers how a compliance record's expiry
 * date maps to a status level, and which records count as expiring and in what order. It also
 * covers which rota slots are unfilled, which client important dates still need staff, and which
 * staff service end dates are coming up. Each test builds plain models with fixture helpers and
 * calls a static function directly, so no store or service object is involved.
 */
#include "support/engine_fixtures.h"
#include "services/engine/compliance_display.h"
#include "services/engine/dashboard_service.h"

#include <gtest/gtest.h>

using namespace fixture;

TEST(ComplianceStatusTest, LevelsAroundTheExpiryDate) {
    const QDate today(2024, 5, 6);
    // Each case puts the expiry a number of days from today at 18:00. Day 0 still counts as
    // expiringSoon rather than expired, -1 is expired, 30 is the last expiringSoon day and 31 is
    // valid; no expiry date gives noExpiry.
    struct Case {
        std::optional<int> daysAhead;
        ComplianceStatusLevel level;
    } cases[] = {{0, ComplianceStatusLevel::expiringSoon}, {-1, ComplianceStatusLevel::expired},
                 {30, ComplianceStatusLevel::expiringSoon}, {31, ComplianceStatusLevel::valid},
                 {std::nullopt, ComplianceStatusLevel::noExpiry}};
    for (const auto& c : cases) {
        ComplianceRecordModel r;
        if (c.daysAhead) r.expiryDate = QDateTime(today.addDays(*c.daysAhead), QTime(18, 0));
        // The streamed 999 only labels the noExpiry case in a failure message.
        EXPECT_EQ(ComplianceStatus::computeStatus(today, r), c.level) << c.daysAhead.value_or(999);
    }
    EXPECT_EQ(ComplianceDisplay::levelLabel(ComplianceStatusLevel::expiringSoon), "Expiring Soon");
    EXPECT_EQ(ComplianceDisplay::typeLabel(ComplianceRecordType::rightToWork), "Right to Work");
    EXPECT_EQ(complianceStatusLevelName(ComplianceStatusLevel::noExpiry), "noExpiry");
}

TEST(ComplianceStatusTest, ExpiringRecordsSoonestFirst) {
    const QDate today(2024, 5, 6);
    const auto record = [](const char* id, std::optional<QDate> expiry) {
        ComplianceRecordModel r;
        r.id = id;
        if (expiry) r.expiryDate = QDateTime(*expiry, QTime());
        return r;
    };
    // Of the four records, only the one a year past expiry and the one due in seven days are kept.
    // The 90-day one is valid and the undated one has no expiry, so both are dropped; the past one
    // comes first because results are ordered by expiry date, earliest first.
    const auto kept = ComplianceStatus::computeExpiringRecords(
        today, {record("next-week", today.addDays(7)), record("none", std::nullopt), record("valid", today.addDays(90)),
                record("last-year", today.addYears(-1))});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].id, "last-year");
    EXPECT_EQ(kept[1].id, "next-week");
}

TEST(DashboardServiceTest, UnfilledShifts) {
    ServiceUserModel c = client("C", 2, 0);
    const QList<ShiftPattern> patterns = {pattern("am", "07:00", "14:00", "AM")};
    AssignmentMap rota;
    // The first AM slot is filled and the second (suffix _1) is set explicitly to no one. A null
    // assignment counts as unfilled, and so does a slot with no entry at all, which is why 6 May,
    // absent from the rota, yields two entries.
    rota.set("C_2024-05-07_am", person("a"));
    rota.set("C_2024-05-07_am_1", std::nullopt);
    const auto unfilled = DashboardService::computeUnfilledShifts({c}, rota, patterns, {QDate(2024, 5, 7), QDate(2024, 5, 6)});
    // Three results in date order, although 7 May was passed first, so the output is sorted by
    // date.
    ASSERT_EQ(unfilled.size(), 3);
    EXPECT_EQ(unfilled[0].date, QDate(2024, 5, 6));
    EXPECT_EQ(unfilled[1].date, QDate(2024, 5, 6));
    EXPECT_EQ(unfilled[2].date, QDate(2024, 5, 7));
    EXPECT_EQ(unfilled[2].clientName, "Client C");
    EXPECT_EQ(unfilled[2].shiftName, "AM");
}

TEST(DashboardServiceTest, UpcomingDatesAndEndings) {
    const QDate today(2024, 5, 6);
    ServiceUserModel c = client("C");
    const auto date = [&](int days, bool nominated) {
        ImportantDateModel d;
        d.id = QString::number(days);
        d.date = QDateTime(today.addDays(days), QTime(9, 0));
        if (nominated) d.assignedStaffIds = {"x"};
        return d;
    };
    // Offsets 14 and 15 sit either side of the upper edge of the window, 3 already has a staff
    // member nominated, and 0 and -1 sit either side of today.
    c.importantDates = {date(14, false), date(15, false), date(3, true), date(0, false), date(-1, false)};
    const auto needing = DashboardService::computeUpcomingImportantDatesNeedingStaff({c}, today);
    // Only days 0 and 14 remain. The window runs from today to 14 days ahead inclusive, drops
    // dates that already have assigned staff, and returns them in date order.
    ASSERT_EQ(needing.size(), 2);
    EXPECT_EQ(needing[0].importantDate.id, "0");
    EXPECT_EQ(needing[1].importantDate.id, "14");

    EmployeeModel yesterday = person("y"), todayEnd = person("t"), later = person("l");
    yesterday.serviceEndDate = QDateTime(today.addDays(-1), QTime());
    todayEnd.serviceEndDate = QDateTime(today, QTime(17, 0));
    later.serviceEndDate = QDateTime(today.addDays(10), QTime());
    // The input is shuffled and includes one person with no end date. The result keeps today's end
    // and the 10-day one, drops yesterday's and the undated one, and orders by end date.
    const auto ending = DashboardService::computeUpcomingServiceEndDates({later, yesterday, todayEnd, person("n")}, today);
    ASSERT_EQ(ending.size(), 2);
    EXPECT_EQ(ending[0].employee.id, "t");
    // endDate is a date, so the 17:00 end time plays no part when it is compared with today.
    EXPECT_EQ(ending[0].endDate, today);
    EXPECT_EQ(ending[1].employee.id, "l");
}
