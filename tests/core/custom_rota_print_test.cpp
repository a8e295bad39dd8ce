/*
 * These tests check customRotaPrintInput, which turns a loaded assignment map, clients, patterns,
 * a date range and filters into the lists a printed custom rota uses. The client and shift filters
 * narrow the client and pattern lists but pass every assignment through. The staff filter keeps
 * every client and pattern and drops other people's slots. The dates run day by day from start to
 * end inclusive, and the list is empty when start is after end.
 */
#include "services/print/custom_rota_print.h"

#include <gtest/gtest.h>

namespace {

EmployeeModel staff(const QString& id) {
    EmployeeModel e;
    e.id = id;
    // The name is the upper-cased id, so a name and an id are never equal.
    e.name = id.toUpper();
    return e;
}

QStringList ids(const auto& records) {
    QStringList out;
    for (const auto& r : records) out << r.id;
    return out;
}

QStringList slotList(const AssignmentMap& map) {
    QStringList out;
    // Each entry is flattened to "slot=staffId" in the map's own order. Dereferencing who assumes
    // that every slot is filled.
    for (const auto& [slot, who] : map) out << slot + u'=' + who->id;
    return out;
}

struct Fixture {
    // Three filled slots spread over two clients, two patterns and two days.
    AssignmentMap loaded = {{"c1_2025-01-06_am", staff("s1")}, {"c2_2025-01-06_pm", staff("s2")},
                      {"c1_2025-01-07_pm", staff("s1")}};
    QList<ServiceUserModel> clients;
    QList<ShiftPattern> patterns;
    Fixture() {
        for (const char* id : {"c1", "c2"}) {
            ServiceUserModel c;
            c.id = id;
            clients << c;
        }
        for (const char* id : {"am", "pm"}) {
            ShiftPattern p;
            p.id = id;
            patterns << p;
        }
    }
};

}  // namespace

TEST(CustomRotaPrint, FiltersNarrowWhatIsPrinted) {
    const Fixture f;
    struct Case {
        const char* name;
        CustomRotaFilters filters;
        // Filters are given in the order staff, client, shift.
        QStringList clients, patterns, assignments;
    } cases[] = {
        {"no filter", {}, {"c1", "c2"}, {"am", "pm"}, slotList(f.loaded)},
        // The staff filter keeps every client and pattern, only that person's slots.
        {"staff", {"s1", {}, {}}, {"c1", "c2"}, {"am", "pm"}, {"c1_2025-01-06_am=s1", "c1_2025-01-07_pm=s1"}},
        {"client", {{}, "c2", {}}, {"c2"}, {"am", "pm"}, slotList(f.loaded)},
        {"shift", {{}, {}, "pm"}, {"c1", "c2"}, {"pm"}, slotList(f.loaded)},
        {"unknown client", {{}, "gone", {}}, {}, {"am", "pm"}, slotList(f.loaded)},
    };
    for (const Case& c : cases) {
        const CustomRotaPrintInput input =
            customRotaPrintInput(f.loaded, f.clients, f.patterns, QDate(2025, 1, 6), QDate(2025, 1, 7), c.filters);
        EXPECT_EQ(ids(input.clients), c.clients) << c.name;
        EXPECT_EQ(ids(input.patterns), c.patterns) << c.name;
        EXPECT_EQ(slotList(input.assignments), c.assignments) << c.name;
    }
}

TEST(CustomRotaPrint, DatesRunFromStartToEndInclusive) {
    const Fixture f;
    struct Case {
        QDate start, end;
        qsizetype count;
    } cases[] = {
        {QDate(2025, 1, 6), QDate(2025, 1, 6), 1},
        {QDate(2025, 3, 28), QDate(2025, 4, 2), 6},  // across the change to summer time
        {QDate(2025, 1, 1), QDate(2025, 1, 31), 31},
        {QDate(2025, 1, 7), QDate(2025, 1, 6), 0},  // start after end: nothing to print
    };
    for (const Case& c : cases) {
        const QList<QDate> dates = customRotaPrintInput(f.loaded, f.clients, f.patterns, c.start, c.end, {}).dates;
        ASSERT_EQ(dates.size(), c.count) << c.start.toString().toStdString();
        // Each date must be the start plus its index, which rules out gaps and repeats.
        for (qsizetype i = 0; i < dates.size(); ++i) EXPECT_EQ(dates[i], c.start.addDays(i));
    }
}
