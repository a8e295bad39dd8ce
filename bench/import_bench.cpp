// Workbook import into an empty store and template generation. Peak memory
// is the process's high-water mark, reset once the workbook is written (its
// writer holds every cell), so run one import benchmark per process:
//   cobalune_bench --benchmark_filter=ImportStaffSheet/200000
#include "services/data/data_service.h"
#include "services/workbook/excel_service.h"
#include "services/store/sqlite_store.h"
#include "support/bench_workbooks.h"
#include "support/test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// Starts the process's high-water mark afresh at its present size, with the
// heap freed so far given back first.
void resetPeakRss() {
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

// VmHWM, the most resident memory since the start or the last reset.
double peakRssMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}

// A new, empty store with the services an import runs through.
struct EmptyStore {
    QTemporaryDir data;
    std::shared_ptr<SqliteStore> store = await(SqliteStore::open(data.path()));
    DataService service{store, data.path()};
    ExcelService excel{service};
};

void ImportStaffSheet(benchmark::State& state) {
    const int rows = int(state.range(0));
    QTemporaryDir files;
    const QString path = BenchData::writeStaffWorkbook(files.filePath(QStringLiteral("staff.xlsx")), rows);
    resetPeakRss();
    for (auto _ : state) {
        state.PauseTiming();
        EmptyStore fresh;
        state.ResumeTiming();
        const int created = await(fresh.excel.importEmployees(path)).count;
        state.PauseTiming();
        if (created != rows) state.SkipWithError("not every row was imported");
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(ImportStaffSheet)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportStaffSheet)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// 3,000 clients, each naming three regular staff, into a store that already
// holds the given number of staff: the name lookup must not grow with them.
void ImportClientsSheet(benchmark::State& state) {
    const int staff = int(state.range(0));
    constexpr int clients = 3000;
    QTemporaryDir files;
    const QString staffPath = BenchData::writeStaffWorkbook(files.filePath(QStringLiteral("staff.xlsx")), staff);
    const QString clientsPath =
        BenchData::writeClientsWorkbook(files.filePath(QStringLiteral("clients.xlsx")), clients, staff);
    for (auto _ : state) {
        state.PauseTiming();
        EmptyStore fresh;
        await(fresh.excel.importEmployees(staffPath));
        state.ResumeTiming();
        const int created = await(fresh.excel.importServiceUsers(clientsPath)).count;
        state.PauseTiming();
        if (created != clients) state.SkipWithError("not every row was imported");
        state.ResumeTiming();
    }
    state.counters["staff"] = staff;
    state.counters["clients"] = clients;
}
BENCHMARK(ImportClientsSheet)->Arg(30)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(1);

void GenerateBulkUploadTemplate(benchmark::State& state) {
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("bulk_upload_template.xlsx"));
    for (auto _ : state) benchmark::DoNotOptimize(ExcelService::writeBulkUploadTemplate(path, QDate(2026, 1, 10)));
}
BENCHMARK(GenerateBulkUploadTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
