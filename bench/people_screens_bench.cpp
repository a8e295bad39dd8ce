// The staff and client screens on a large service: 500 staff, each with two
// years of availability, and 300 clients. Times a search keystroke with its
// repaint, a whole-collection delivery to the staff list, an availability
// toggle, a month switch, a twelve-month sync with its write, and opening the
// client assignments tab (300 clients x 500 staff choices; its CPU time is the
// window thread's share, the records being read on a pool thread).
#include "models/await.h"
#include "services/data/data_service.h"
#include "services/engine/availability_month.h"
#include "services/store/sqlite_store.h"
#include "ui/screens/availability/availability_grid_model.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/screens/clients/client_assignments_tab.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"

#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int staffCount = 500;
constexpr int clientCount = 300;
const QDate firstMonth(2025, 1, 1);

// The id is zero-padded to four digits, so n = 7 gives "staff-0007". Every fifth member is a
// Nurse. Availability covers 24 months, January 2025 to December 2026. For n = 1 on day 3: am is
// false because 4 % 4 == 0, and pm is true.
EmployeeModel staffMember(int n) {
    EmployeeModel e;
    e.id = QStringLiteral("staff-%1").arg(n, 4, 10, QChar('0'));
    e.name = QStringLiteral("Staff Member %1").arg(n);
    e.role = n % 5 == 0 ? QStringLiteral("Nurse") : QStringLiteral("Carer");
    e.assignedGroups = {QStringLiteral("General")};
    for (int m = 0; m < 24; ++m) {
        const QDate month = firstMonth.addMonths(m);
        AvailabilityMonth::MonthMap map;
        for (const QDate& day : AvailabilityMonth::datesInMonth(month)) {
            map.insert(AvailabilityMonth::dayKey(day, QStringLiteral("am")), (n + day.day()) % 4 != 0);
            map.insert(AvailabilityMonth::dayKey(day, QStringLiteral("pm")), (n + day.day()) % 5 != 0);
        }
        e.availability.insert(AvailabilityMonth::monthKey(month), map);
    }
    return e;
}

const QList<EmployeeModel>& staff() {
    // Built once, on the first call. Every caller shares this one const list.
    static const QList<EmployeeModel> list = [] {
        QList<EmployeeModel> all;
        for (int n = 0; n < staffCount; ++n) all.append(staffMember(n));
        return all;
    }();
    return list;
}

// A store holding the whole service, opened once.
struct Service {
    QTemporaryDir dir;
    // result() blocks until the store has opened.
    std::shared_ptr<SqliteStore> store = SqliteStore::open(dir.path()).result();
    DataService data{store};
    // Client n gets staff member n as team leader; n < 300 stays within the 500 staff. Shift
    // patterns are fetched after both collections are written.
    Service() {
        DocBatch staffDocs, clientDocs;
        for (const EmployeeModel& e : staff()) staffDocs.push_back({e.id, e.toMap()});
        for (int n = 0; n < clientCount; ++n) {
            ServiceUserModel c;
            c.id = QStringLiteral("client-%1").arg(n, 4, 10, QChar('0'));
            c.name = QStringLiteral("Client %1").arg(n);
            c.team_leader_id = staff()[n].id;
            clientDocs.push_back({c.id, c.toMap()});
        }
        await(store->putAll(Collections::employees, staffDocs));
        await(store->putAll(Collections::serviceUsers, clientDocs));
        await(data.fetchShiftPatterns());
    }
};

Service& service() {
    // Built on the first call, so the first benchmark that uses it also pays for writing the
    // store.
    static Service s;
    return s;
}

// The staff screen's list: model, search proxy and card view, shown.
struct StaffList {
    // The proxy filters the model and the view shows the proxy. Members are destroyed in reverse
    // order, so the view goes before the proxy and the proxy before the model.
    EmployeeListModel model;
    RecordFilterProxy proxy;
    CardListView view;
    StaffList() {
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.resize(900, 700);
        view.show();
        model.setRecords(staff());
        QCoreApplication::processEvents();
    }
    void repaint() { view.viewport()->repaint(); }
};

// Cycles through six search texts; the last one is empty and clears the search. Each iteration
// sets the text and repaints at once.
void BM_StaffSearchKeystroke(benchmark::State& state) {
    StaffList list;
    const QStringList typed{QStringLiteral("s"), QStringLiteral("st"), QStringLiteral("staff member 1"),
                            QStringLiteral("staff member 12"), QStringLiteral("staff member 1"), QString()};
    int i = 0;
    for (auto _ : state) {
        list.proxy.setSearchText(typed[i++ % typed.size()]);
        list.repaint();
    }
}
BENCHMARK(BM_StaffSearchKeystroke)->Unit(benchmark::kMillisecond);

// Row 250 is made current and scrolled into view, and the scroll value is saved. After all
// deliveries, the run fails if either has moved.
void BM_StaffWholeCollectionDelivery(benchmark::State& state) {
    StaffList list;
    list.view.setCurrentIndex(list.proxy.index(250, 0));
    list.view.scrollTo(list.proxy.index(250, 0));
    const int scroll = list.view.verticalScrollBar()->value();
    // This copy detaches when it is first written, so the renames never touch the shared staff()
    // list.
    QList<EmployeeModel> next = staff();
    int n = 0;
    for (auto _ : state) {
        // Renaming one member per iteration is left out of the timing. Only setRecords and the
        // repaint are measured.
        state.PauseTiming();
        next[n % staffCount].name = QStringLiteral("Renamed %1").arg(n);
        ++n;
        state.ResumeTiming();
        list.model.setRecords(next);
        list.repaint();
    }
    if (list.view.currentIndex().row() != 250 || list.view.verticalScrollBar()->value() != scroll)
        state.SkipWithError("the delivery lost the scroll position or the current row");
}
BENCHMARK(BM_StaffWholeCollectionDelivery)->Unit(benchmark::kMillisecond);

// The grid page of staff member 0, loaded and shown.
struct Grid {
    AvailabilityGridScreen screen{service().data, staff()[0]};
    // Processes events for at most 5 ms per pass until loading ends, then does one more pass so
    // that pending work settles before timing starts.
    Grid() {
        screen.resize(800, 1000);
        screen.show();
        while (screen.isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    }
};

void BM_AvailabilityToggle(benchmark::State& state) {
    Grid grid;
    const QModelIndex cell = grid.screen.model()->index(10, 1);
    for (auto _ : state) {
        // The same cell is toggled in every iteration, so its value flips back and forth instead
        // of drifting.
        grid.screen.model()->toggle(cell);
        grid.screen.grid()->viewport()->repaint();
    }
}
BENCHMARK(BM_AvailabilityToggle)->Unit(benchmark::kMillisecond);

void BM_AvailabilityMonthSwitch(benchmark::State& state) {
    Grid grid;
    int step = 1;
    for (auto _ : state) {
        // The step alternates between +1 and -1. The screen therefore switches between the
        // starting month and the one after it.
        grid.screen.showMonth(grid.screen.selectedMonth().addMonths(step));
        step = -step;
        grid.screen.grid()->viewport()->repaint();
    }
}
BENCHMARK(BM_AvailabilityMonthSwitch)->Unit(benchmark::kMillisecond);

void BM_SyncForwardTwelveMonths(benchmark::State& state) {
    Service& s = service();
    const EmployeeModel& person = staff()[1];
    const AvailabilityMonth::MonthMap source = person.availability.value(AvailabilityMonth::monthKey(firstMonth));
    const QStringList patterns{QStringLiteral("am"), QStringLiteral("pm")};
    for (auto _ : state) {
        // Each iteration builds the months from staff member 1's January 2025 map and waits until
        // the write has finished.
        const AvailabilityMap months = AvailabilityMonth::syncForward(source, firstMonth, patterns);
        await(s.data.updateEmployeeAvailability(person.id, months));
    }
}
BENCHMARK(BM_SyncForwardTwelveMonths)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientAssignmentsOpen(benchmark::State& state) {
    Service& s = service();
    for (auto _ : state) {
        // A new tab is built in each iteration, so its opening, the load and the first paint are
        // all timed.
        ClientAssignmentsTab tab(s.data);
        tab.resize(900, 700);
        tab.show();
        // Sleeps between events, so the CPU time is what the window's thread spent.
        while (tab.area()->page() == RecordListArea::Page::loading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tab.view()->viewport()->repaint();
        // Fails the run unless all 300 clients were loaded.
        if (tab.model()->rowCount() != clientCount) state.SkipWithError("clients missing");
    }
}
BENCHMARK(BM_ClientAssignmentsOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
