// Backup of a large service (150 staff, 200 clients, four years of rota days
// with 600 filled slots each): export of the whole store to a file, and a
// restore of that file (inspect, safety backup, replaceAll). Peak memory is
// best seen from outside, on a store of the same size:
//   /usr/bin/time -v build/cobalune-cli --data-dir DIR backup restore FILE
#include "support/bench_data.h"
#include "services/backup/backup_service.h"
#include "services/store/sqlite_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct LargeService {
    QTemporaryDir dir;
    std::shared_ptr<SqliteStore> store;
    QString exportPath;
    qint64 fileBytes = 0;

    LargeService() {
        BenchData::Service service;
        service.clients = 200;
        store = SqliteStore::open(dir.path()).result();
        store->replaceAll(BenchData::wholeStore(service)).waitForFinished();
        exportPath = QDir(dir.path()).filePath("export.json");
        BackupService(store, "1.2.0", backupsDir()).exportToFile(exportPath).waitForFinished();
        fileBytes = QFileInfo(exportPath).size();
    }
    QString backupsDir() const { return QDir(dir.path()).filePath("backups"); }
};

LargeService& large() {
    static LargeService s;
    return s;
}

template <class Run>
void measure(benchmark::State& state, Run run) {
    for (auto _ : state) {
        run();
        state.PauseTiming();
        QDir(large().backupsDir()).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["fileMB"] = double(large().fileBytes) / 1e6;
}

void BM_ExportWholeStore(benchmark::State& state) {
    auto& service = large();
    BackupService backups(service.store, "1.2.0", service.backupsDir());
    const QString path = QDir(service.dir.path()).filePath("bench-export.json");
    measure(state, [&] { benchmark::DoNotOptimize(backups.exportToFile(path).result()); });
}
BENCHMARK(BM_ExportWholeStore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RestoreWholeStore(benchmark::State& state) {
    auto& service = large();
    BackupService backups(service.store, "1.2.0", service.backupsDir());
    measure(state, [&] { benchmark::DoNotOptimize(backups.restoreFile(service.exportPath).result()); });
}
BENCHMARK(BM_RestoreWholeStore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
