// Workbook import into an empty store and template generation. Peak memory
// is the process's high-water mark, so run one import benchmark per process:
//   cobalune_bench --benchmark_filter=ImportStaffSheet/20000
#include "services/data/data_service.h"
#include "services/workbook/excel_service.h"
#include "services/store/sqlite_store.h"
#include "support/bench_workbooks.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void ImportStaffSheet(benchmark::State& state) {
    const int rows = int(state.range(0));
    QTemporaryDir files;
    const QString path = BenchData::writeStaffWorkbook(files.filePath(QStringLiteral("staff.xlsx")), rows);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        auto store = await(SqliteStore::open(data.path()));
        DataService service(store, data.path());
        ExcelService excel(service);
        state.ResumeTiming();
        const int created = await(excel.importEmployees(path));
        state.PauseTiming();
        if (created != rows) state.SkipWithError("not every row was imported");
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(ImportStaffSheet)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportStaffSheet)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void GenerateBulkUploadTemplate(benchmark::State& state) {
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("bulk_upload_template.xlsx"));
    for (auto _ : state) benchmark::DoNotOptimize(ExcelService::writeBulkUploadTemplate(path, QDate(2026, 1, 10)));
}
BENCHMARK(GenerateBulkUploadTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
