// The management screens over a large service (500 staff, 300 clients,
// 1,000 compliance records, 200 trainings): opening each screen to painted
// data, a change-stream delivery reaching the compliance list, and a
// 50-member group change stored in one transaction.
#include "services/data/data_service.h"
#include "services/data/group_membership.h"
#include "services/store/sqlite_store.h"
#include "support/bench_data.h"
#include "support/test_support.h"
#include "ui/screens/compliance/compliance_screen.h"
#include "ui/screens/contracts_list/contracts_list_screen.h"
#include "ui/screens/groups/groups_screen.h"
#include "ui/screens/holidays_list/holidays_list_screen.h"
#include "ui/screens/organization_profile/organization_profile_screen.h"
#include "ui/screens/services/services_screen.h"
#include "ui/screens/team_leaders/general_team_leaders_tab.h"
#include "ui/screens/team_leaders/team_leaders_screen.h"
#include "ui/screens/training_management/training_management_screen.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/staff_list_widget.h"

#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// Record counts of the large service; complianceCount is also the row count the stream benchmark
// waits for.
constexpr int complianceCount = 1000;
constexpr int trainingCount = 200;
// Size of each member set in the group benchmark: staff 0 to 49 and staff 50 to 99 take turns.
constexpr int groupSize = 50;

const BenchData::Service& service() {
    // Only the staff and client documents are taken from this service below.
    static const BenchData::Service s{.staff = 500, .clients = 300, .days = 0};
    return s;
}

DocBatch complianceDocs() {
    // Record types cycle over these four in order.
    static const char* types[] = {"dbs", "rightToWork", "drivingLicense", "training"};
    DocBatch docs;
    for (int n = 0; n < complianceCount; ++n) {
        // Issue dates step one day per record and wrap after 700 days. Expiry is two years after
        // issue, except that every fifth record has a null expiry.
        const QDate issued = QDate(2024, 1, 1).addDays(n % 700);
        Json expiry = n % 5 == 0 ? Json() : Json(toStd(issued.addYears(2).toString(Qt::ISODate) + "T00:00:00.000"));
        // Record n belongs to staff n % 500, so each of the 500 staff holds two records: staff 3
        // holds records 3 and 503, both of type training.
        docs.push_back({BenchData::uuid(0xa, n),
                        Json{{"employeeId", toStd(BenchData::staffId(n % service().staff))},
                             {"type", types[n % 4]},
                             {"name", toStd(QStringLiteral("Certificate %1").arg(n))},
                             {"referenceNumber", toStd(QStringLiteral("REF-%1").arg(n))},
                             {"issueDate", toStd(issued.toString(Qt::ISODate) + "T00:00:00.000")},
                             {"expiryDate", expiry},
                             {"notes", ""}}});
    }
    return docs;
}

DocBatch trainingDocs() {
    DocBatch docs;
    for (int n = 0; n < trainingCount; ++n) {
        Json staff = Json::array();
        // Each course names eight consecutive staff, wrapping past the last: course 0 takes staff
        // 0 to 7, and course 62 takes 496 to 499 and then 0 to 3.
        for (int k = 0; k < 8; ++k) staff.push_back(toStd(BenchData::staffId((n * 8 + k) % service().staff)));
        // Courses start three days apart. Every third course also has an end date two days after
        // its start, and the rest have a null end_date.
        const QDate day = QDate(2025, 1, 6).addDays(n * 3);
        docs.push_back({BenchData::uuid(0xb, n),
                        Json{{"name", toStd(QStringLiteral("Training %1").arg(n))},
                             {"date", toStd(day.toString(Qt::ISODate) + "T00:00:00.000")},
                             {"end_date", n % 3 == 0 ? Json(toStd(day.addDays(2).toString(Qt::ISODate) + "T00:00:00.000")) : Json()},
                             {"location", "Training room"},
                             {"assignedStaffIds", staff}}});
    }
    return docs;
}

// The large service in a store of its own, shared by the benchmarks.
struct LargeService {
    // Members initialise in declared order: the folder before the store opened in it, and the
    // store before the data service built on it, so this order must stay.
    QTemporaryDir dir;
    std::shared_ptr<SqliteStore> store = await(SqliteStore::open(dir.path()));
    DataService data{store, dir.path()};
    LargeService() {
        DocBatch locations;
        // Twelve locations, named in turn.
        for (int n = 0; n < 12; ++n) locations.push_back({BenchData::uuid(0xd, n), Json{{"name", toStd(QStringLiteral("Hub %1").arg(n))}}});
        // All five collections are written in one replaceAll call.
        await(store->replaceAll({{Collections::employees, BenchData::staffDocs(service())},
                                 {Collections::serviceUsers, BenchData::clientDocs(service())},
                                 {Collections::complianceRecords, complianceDocs()},
                                 {Collections::trainings, trainingDocs()},
                                 {Collections::locations, locations}}));
    }
};
// Built on first use, before the first benchmark's timed loop, and kept for every later benchmark;
// saves made by the stream and group benchmarks stay in the store.
LargeService& large() {
    static LargeService s;
    return s;
}

// A list counts only if it is visible within the screen and its model has a row, so lists on
// hidden pages or tabs do not satisfy it.
bool hasRows(const QWidget& screen) {
    for (auto* list : screen.findChildren<QListView*>())
        if (list->isVisibleTo(&screen) && list->model() && list->model()->rowCount() > 0) return true;
    return false;
}

// Builds the screen, waits until a list shows rows (or the form shows), then paints it once.
void openScreen(benchmark::State& state, const std::function<QWidget*(DataService&)>& build,
                const std::function<bool(QWidget&)>& ready = hasRows) {
    // large() is reached before the loop, so the store's first build is not timed.
    DataService& data = large().data;
    for (auto _ : state) {
        // Each iteration builds a new screen, owned here and destroyed when the iteration ends, so
        // its teardown falls in the timed region too.
        std::unique_ptr<QWidget> screen(build(data));
        // The same size every run, so each run lays out and paints the same area.
        screen->resize(1200, 800);
        screen->show();
        // On timeout the run is marked with an error, but the screen is still grabbed.
        if (!spinUntil([&] { return ready(*screen); }, 30000)) state.SkipWithError("screen never showed its data");
        // grab renders the widget into a pixmap; this is the one paint measured.
        benchmark::DoNotOptimize(screen->grab());
    }
}

void BM_OpenCompliance(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new ComplianceScreen(d); });
}
void BM_OpenTraining(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new TrainingManagementScreen(d); });
}
void BM_OpenGroups(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new GroupsScreen(d); });
}
void BM_OpenTeamLeaders(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new TeamLeadersScreen(d); });
}
void BM_OpenGeneralTeamLeaders(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new GeneralTeamLeadersTab(d); });
}
void BM_OpenHolidays(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new HolidaysListScreen(d); });
}
void BM_OpenContracts(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new ContractsListScreen(d); });
}
void BM_OpenServices(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new ServicesScreen(d); });
}
void BM_OpenOrganizationProfile(benchmark::State& state) {
    openScreen(state, [](DataService& d) { return new OrganizationProfileScreen(d); },
               [](QWidget& w) {
                   return static_cast<OrganizationProfileScreen&>(w).page() == OrganizationProfileScreen::Page::form;
               });
}
// Five iterations each, every one a fresh screen over the same store.
BENCHMARK(BM_OpenCompliance)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenTraining)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenGroups)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenTeamLeaders)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenGeneralTeamLeaders)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenHolidays)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenContracts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenServices)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenOrganizationProfile)->Unit(benchmark::kMillisecond)->Iterations(5);

// One record saved while the compliance list shows the other 999: from the
// write to the list updated (the store's re-read, reading the records, the
// model's update), with the scroll position kept.
void BM_ComplianceStreamDelivery(benchmark::State& state) {
    DataService& data = large().data;
    ComplianceScreen screen(data);
    screen.resize(1200, 800);
    screen.show();
    // Setup before the loop is untimed. The list must hold all 1,000 rows before the scroll is
    // set, or the maximum used to find the middle would be smaller.
    spinUntil([&] { return screen.model()->rowCount() >= complianceCount; }, 30000);
    QScrollBar* scroll = screen.view()->verticalScrollBar();
    // Half the maximum puts the view mid-list, away from row 0, the record being saved.
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    int deliveries = 0;
    // Counts each recordsChanged, the signal taken as the delivery reaching the list.
    QObject::connect(screen.model(), &ComplianceListModel::recordsChanged, [&] { ++deliveries; });
    ComplianceRecordModel record = screen.model()->record(0);
    int n = 0;
    for (auto _ : state) {
        // A new notes value each iteration, so every save writes a different record.
        record.notes = QString::number(++n);
        const int before = deliveries;
        await(data.saveComplianceRecord(record));
        // Waits for a delivery after this save, with spinUntil's default limit.
        spinUntil([&] { return deliveries > before; });
    }
    // Only the position after the last iteration is compared: 1 if it is unchanged, 0 otherwise.
    state.counters["scroll kept"] = scroll->value() == position ? 1 : 0;
}
BENCHMARK(BM_ComplianceStreamDelivery)->Unit(benchmark::kMillisecond)->Iterations(20);

// The 50 members of a group replaced by 50 others: the fresh staff read,
// working out the change and one transaction for the client and 100 staff.
void BM_GroupMembershipChange(benchmark::State& state) {
    DataService& data = large().data;
    // The first client in whatever order fetchServiceUsers returns them.
    ServiceUserModel client = await(data.fetchServiceUsers()).first();
    QStringList first, second;
    for (int n = 0; n < groupSize; ++n) {
        first << BenchData::staffId(n);
        second << BenchData::staffId(groupSize + n);
    }
    // Untimed: sets the first fifty, so every timed call swaps a full set for the other.
    client = await(updateGroupMembers(data, client, first));
    bool useSecond = true;
    for (auto _ : state) {
        // The returned client is kept, so the next call starts from the stored membership.
        client = await(updateGroupMembers(data, client, useSecond ? second : first));
        // The sets alternate, second, first, second, and so on, over the ten iterations.
        useSecond = !useSecond;
    }
}
BENCHMARK(BM_GroupMembershipChange)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
