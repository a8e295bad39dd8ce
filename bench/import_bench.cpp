// Workbook import into an empty store and template generation. Peak memory
// is the process's high-water mark, so run one import benchmark per process:
//   cobalune_bench --benchmark_filter=ImportStaffSheet/20000
#include "services/data/data_service.h"
#include "services/workbook/excel_service.h"
#include "services/store/sqlite_store.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

double peakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A staff sheet laid out as the template's, with distinct names.
QString writeStaffWorkbook(const QString& path, int rows) {
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Staff");
    const char* header[] = {"Full Name", "Role", "Location", "Contract Status", "Contract Expiry Date",
                            "Contract Hours", "Min Hours", "Max Hours", "Date of Birth", "Username", "Groups",
                            "Holiday Dates"};
    for (lxw_col_t c = 0; c < 12; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    for (int r = 1; r <= rows; ++r) {
        const std::string name = "Staff Member " + std::to_string(r);
        worksheet_write_string(sheet, lxw_row_t(r), 0, name.c_str(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, r % 3 ? "Carer" : "Nurse", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, "Leicester", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 3, "Active", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 4, "2027-06-30", nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 5, 37.5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 6, 20, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 7, 48, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 8, "1990-04-12", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 9, ("user" + std::to_string(r)).c_str(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 10, "General; Leicester Team", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 11, "2026-08-01; 2026-08-02", nullptr);
    }
    workbook_close(workbook);
    return path;
}

void ImportStaffSheet(benchmark::State& state) {
    const int rows = int(state.range(0));
    QTemporaryDir files;
    const QString path = writeStaffWorkbook(files.filePath(QStringLiteral("staff.xlsx")), rows);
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
