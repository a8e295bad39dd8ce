// The custom rota view's rows: read once from the loaded rota, then picked by
// range and filters.
#include "services/engine/custom_rota_rows.h"

#include <gtest/gtest.h>

namespace {

EmployeeModel staff(const QString& id, const QString& name) {
    EmployeeModel e;
    e.id = id;
    e.name = name;
    // A fixed colour lets the test see that a staff member's colour is carried into the row.
    e.colorValue = 0xFF112233;
    return e;
}

class CustomRotaRowsTest : public ::testing::Test {
protected:
    CustomRotaRowsTest() {
        ServiceUserModel cara;
        cara.id = "cara";
        cara.name = "Cara";
        clients = {cara};
        ShiftPattern am;
        am.id = "am";
        am.name = "AM";
        patterns = {am};
        // The entries cover dates out of order, a client not in the list, a pattern not in the
        // list, an empty slot, an unreadable day, a two-part identifier, and a place with an index
        // suffix.
        map = AssignmentMap{
            {"cara_2026-05-06_am", staff("ann", "Ann")},
            {"cara_2026-05-04_am", staff("bo", "Bo")},
            {"gone_2026-05-05_am", staff("ann", "Ann")},
            {"cara_2026-05-05_night", staff("bo", "Bo")},
            {"cara_2026-05-05_am_2", std::nullopt},
            {"cara_notaday_am", staff("ann", "Ann")},
            {"cara_2026-05-07", staff("ann", "Ann")},
            {"cara_2026-05-04_am_2", staff("ann", "Ann")},
        };
    }
    QStringList describe(const std::vector<CustomRotaRow>& rows, const std::vector<int>& picked) {
        QStringList out;
        // Each picked index is shown as day of month, client, shift and staff, so the check covers
        // both the order and the resolved names.
        for (int i : picked)
            out << rows[size_t(i)].date.toString("dd") + " " + rows[size_t(i)].clientName + " - " +
                       rows[size_t(i)].shiftName + " " + rows[size_t(i)].staffName;
        return out;
    }

    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    AssignmentMap map;
    const QDate first{2026, 5, 4}, last{2026, 5, 6};
};

TEST_F(CustomRotaRowsTest, ReadsFilledSlotsEarliestFirstWithFallbackNames) {
    const auto rows = customRotaRows(map, clients, patterns);
    std::vector<int> all(rows.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    // An unknown client is shown as "Unknown Client", while an unknown pattern falls back to its
    // own id, "night". The suffixed slot on the 4th is kept as its own row.
    EXPECT_EQ(describe(rows, all), (QStringList{"04 Cara - AM Bo", "04 Cara - AM Ann", "05 Unknown Client - AM Ann",
                                                "05 Cara - night Bo", "06 Cara - AM Ann"}))
        << "empty slots, unreadable days and two-part identifiers are left out";
    EXPECT_EQ(rows[0].colorValue, 0xFF112233);
}

TEST_F(CustomRotaRowsTest, PicksByRangeAndEachFilter) {
    const auto rows = customRotaRows(map, clients, patterns);
    struct Case {
        const char* name;
        QDate from, to;
        CustomRotaFilters filters;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"one day", {2026, 5, 5}, {2026, 5, 5}, {}, {"05 Unknown Client - AM Ann", "05 Cara - night Bo"}},
        {"staff", first, last, {.staffId = "bo"}, {"04 Cara - AM Bo", "05 Cara - night Bo"}},
        {"client", first, last, {.clientId = "gone"}, {"05 Unknown Client - AM Ann"}},
        {"shift", first, last, {.shiftId = "night"}, {"05 Cara - night Bo"}},
        {"all three", first, last, {.staffId = "ann", .clientId = "cara", .shiftId = "am"},
         {"04 Cara - AM Ann", "06 Cara - AM Ann"}},
        {"reversed range", last, first, {}, {}},
        {"outside", {2027, 1, 1}, {2027, 2, 1}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(rows, filterCustomRotaRows(rows, c.from, c.to, c.filters)), c.expected) << c.name;
}

}  // namespace
