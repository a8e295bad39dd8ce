// The dashboard, the custom rota view and the bulk data screen on large
// services, driven as a manager would: open to painted cards; a year's range
// loaded, filtered and scrolled; and the longest stall of the UI thread while
// an import or a restore runs (the window must keep painting).
#include "services/backup/backup_service.h"
#include "services/data/data_service.h"
#include "services/platform/app_paths.h"
#include "services/store/sqlite_store.h"
#include "ui/screens/bulk_upload/bulk_upload_screen.h"
#include "ui/screens/custom_rota_view/custom_rota_list_model.h"
#include "ui/screens/custom_rota_view/custom_rota_view_screen.h"
#include "ui/screens/dashboard/dashboard_card.h"
#include "ui/screens/dashboard/dashboard_screen.h"
#include "support/bench_data.h"
#include "support/bench_workbooks.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Members are built in declaration order, so the temporary directory exists before the store opens
// inside it, and the store is set before the DataService is made from it. They are destroyed in
// reverse, so the directory goes last.
struct Store {
    QTemporaryDir dir;
    std::shared_ptr<SqliteStore> store = await(SqliteStore::open(dir.path()));
    DataService data{store, dir.path()};
};

// 500 staff, 300 clients, 1,000 compliance records and this week's live rota.
Store& dashboardStore() {
    // The static is filled once, on the first call. Every iteration, and any benchmark that calls
    // this, reuses the same store. The benchmark calls this before its timed loop, so filling the
    // store is never timed.
    static Store s = [] {
        Store made;
        BenchData::Service service;
        service.staff = 500;
        service.clients = 300;
        const QDate today = QDate::currentDate();
        // Moves back to the Monday of the current week: dayOfWeek is 1 for Monday and 7 for
        // Sunday. On a Thursday (4) this adds -3 days, so the seven days cover this week whenever
        // the benchmark runs.
        service.firstDay = today.addDays(1 - today.dayOfWeek());
        service.days = 7;
        service.assignmentsPerDay = 1500;
        DocBatch compliance;
        // Uses n % 500, so each of the 500 staff gets two records. Expiry is n % 90 - 30 days from
        // today, which runs from 30 days past (n = 0) to 59 days ahead (n = 89). For example, n =
        // 45 expires 15 days from today.
        for (int n = 0; n < 1000; ++n)
            compliance.push_back({BenchData::uuid(0xd, n),
                                  Json{{"employeeId", toStd(BenchData::staffId(n % 500))},
                                       {"type", "dbs"},
                                       {"name", "Enhanced DBS"},
                                       {"issueDate", "2023-01-01T00:00:00.000"},
                                       {"expiryDate", toStd(today.addDays(n % 90 - 30).toString(Qt::ISODate) +
                                                            "T00:00:00.000")}}});
        // The compliance collection joins the generated batch, so the whole store is written by a
        // single replaceAll call.
        CollectionBatch all = BenchData::wholeStore(service);
        all.push_back({"compliance_records", compliance});
        await(made.store->replaceAll(all));
        return std::move(made);
    }();
    return s;
}

// A new screen is built in each iteration, so the whole opening path is timed. The loop waits
// until the screen and its first card have stopped loading; only the first card is checked. grab()
// then paints the screen into a pixmap.
void BM_DashboardOpenToPaintedCards(benchmark::State& state) {
    Store& s = dashboardStore();
    for (auto _ : state) {
        DashboardScreen screen(ScreenContext{.data = s.data});
        screen.resize(1200, 900);
        screen.show();
        spinUntil([&] { return !screen.isLoading() && !screen.cards().first()->isLoading(); });
        benchmark::DoNotOptimize(screen.grab());
    }
}
BENCHMARK(BM_DashboardOpenToPaintedCards)->Unit(benchmark::kMillisecond)->Iterations(5);

// A year of a 300-client service: about 200,000 filled slots.
Store& yearStore() {
    // 365 days × 548 assignments gives 200,020 slots. Starting on 1 January 2026, a non-leap year,
    // the data ends on 31 December 2026.
    static Store s = [] {
        Store made;
        BenchData::Service service;
        service.staff = 400;
        service.clients = 300;
        service.days = 365;
        service.assignmentsPerDay = 548;
        service.firstDay = QDate(2026, 1, 1);
        await(made.store->replaceAll(BenchData::wholeStore(service)));
        return std::move(made);
    }();
    return s;
}

// The date picker is replaced by a lambda that returns pick, so a tile click takes a preset date
// without a dialog. pick must be set before each click.
struct YearView {
    CustomRotaViewScreen screen{ScreenContext{.data = yearStore().data}};
    QDate pick;

    // Waits for the first load, then sets the range start to 1 January 2026 and waits again. The
    // benchmarks therefore begin from a known start date.
    YearView() {
        screen.setDatePicker([this](const QDate&, const QDate&, const QDate&, const QString&) { return pick; });
        screen.resize(1000, 800);
        screen.show();
        loaded();
        pick = QDate(2026, 1, 1);
        screen.startTile()->click();
        loaded();
    }
    // Sleeps between events, so the CPU time is what the window's thread spent.
    void loaded() {
        while (screen.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The picker lambda reads pick when the tile is clicked, so pick is assigned before the click.
    void setEnd(const QDate& end) {
        pick = end;
        screen.endTile()->click();
        loaded();
    }
};

// flip % 2 gives an end of 31 December, then 30 December, and so on. Each click therefore picks a
// different end date from the one before, and the whole range is loaded each time. The rows
// counter reports the last range loaded.
void BM_CustomViewYearRangeLoad(benchmark::State& state) {
    YearView view;
    int flip = 0;
    for (auto _ : state) view.setEnd(QDate(2026, 12, 31).addDays(-(flip++ % 2)));
    state.counters["rows"] = view.screen.model()->rowCount();
}
BENCHMARK(BM_CustomViewYearRangeLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CustomViewFilterChange(benchmark::State& state) {
    YearView view;
    view.setEnd(QDate(2026, 12, 31));
    QComboBox* staff = view.screen.staffFilter();
    int flip = 0;
    // The first iteration (flip 0) selects index 5, the next selects index 0, and so on. After the
    // loop the filter is reset to index 0, so the counted rows are those for index 0.
    for (auto _ : state) staff->setCurrentIndex(flip++ % 2 ? 0 : 5);
    staff->setCurrentIndex(0);
    state.counters["rows"] = view.screen.model()->rowCount();
}
BENCHMARK(BM_CustomViewFilterChange)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CustomViewScrollFrame(benchmark::State& state) {
    YearView view;
    view.setEnd(QDate(2026, 12, 31));
    QListView* list = view.screen.list();
    QScrollBar* bar = list->verticalScrollBar();
    const int step = list->viewport()->height();
    for (auto _ : state) {
        // Moves one viewport height per iteration and wraps to 0 once the next step would pass the
        // maximum. With a maximum of 1000 and a step of 800: 0, 800, then 0. repaint() paints at
        // once, so the paint falls inside the timed iteration.
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
        list->viewport()->repaint();
    }
    state.counters["rows"] = view.screen.model()->rowCount();
}
BENCHMARK(BM_CustomViewScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

// Runs start() on a bulk data screen and records the longest gap between
// ticks of a 16 ms timer on the UI thread until the screen is idle again.
template <class Start>
double longestStallMs(BulkUploadScreen& screen, Start start) {
    // The clock starts before the ticker and start() runs after both. A synchronous stall in
    // start() therefore shows up in the first gap. With ticks at 16, 32 and 250 ms, the result is
    // 218. A thread that never blocks still gives about 16. A gap after the last tick is not
    // recorded.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    // The ticker is the last local declared, so it is destroyed first, and its lambda never runs
    // once the locals it captures by reference are gone.
    QTimer ticker;
    ticker.setInterval(16);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    start();
    spinUntil([&] { return !screen.isBusy(); }, 600000);
    return double(longest);
}

// The 20,000-row workbook is written once, outside the loop. Each iteration imports into a new,
// empty Store through a new screen. The openFile prompt returns the workbook path, so no dialog
// opens. The worst stall over all iterations becomes the counter.
void BM_BulkImport20000StaffStall(benchmark::State& state) {
    QTemporaryDir files;
    const QString workbook = BenchData::writeStaffWorkbook(files.filePath("staff.xlsx"), 20000);
    double worst = 0;
    for (auto _ : state) {
        Store s;
        BulkUploadScreen screen(ScreenContext{.data = s.data});
        screen.prompts().openFile = [&](const QString&, const QString&) { return workbook; };
        screen.show();
        worst = std::max(worst, longestStallMs(screen, [&] { screen.importStaff(); }));
    }
    state.counters["longest_stall_ms"] = worst;
}
BENCHMARK(BM_BulkImport20000StaffStall)->Unit(benchmark::kMillisecond)->Iterations(1);

// The source store holds a generated service with 200 clients, exported to a JSON file inside the
// source directory. The file lasts as long as source does. Each iteration restores it into a new
// Store. Both prompts are answered in code, and confirmRestore always agrees.
void BM_BulkRestoreLargeBackupStall(benchmark::State& state) {
    Store source;
    BenchData::Service service;
    service.clients = 200;
    await(source.store->replaceAll(BenchData::wholeStore(service)));
    const QString file = QDir(source.dir.path()).filePath("large.json");
    await(BackupService(source.store, "1.2.0", AppPaths::backupsDirectory(source.dir.path())).exportToFile(file));
    double worst = 0;
    for (auto _ : state) {
        Store s;
        BulkUploadScreen screen(ScreenContext{.data = s.data});
        screen.prompts().openFile = [&](const QString&, const QString&) { return file; };
        screen.prompts().confirmRestore = [](const BackupInfo&) { return true; };
        screen.show();
        worst = std::max(worst, longestStallMs(screen, [&] { screen.restoreBackup(); }));
    }
    state.counters["longest_stall_ms"] = worst;
    // The file size is reported in megabytes of 10^6 bytes.
    state.counters["fileMB"] = double(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_BulkRestoreLargeBackupStall)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
