// Store speed on a large service: bulk write of four years of rota days,
// reading one week, and the re-read a watched staff list costs after a write.
// The CPU column is the whole process (worker included); on a busy machine it
// is the better guide to what the work costs, the time column to what waits.
#include "support/bench_data.h"
#include "services/store/sqlite_store.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

std::shared_ptr<SqliteStore> openIn(const QTemporaryDir& dir) { return SqliteStore::open(dir.path()).result(); }

const BenchData::Service& service() {
    static const BenchData::Service s;
    return s;
}

const DocBatch& rotaDays() {
    static const DocBatch docs = BenchData::rotaDayDocs(service());
    return docs;
}

void BM_PutAllRotaDays(benchmark::State& state) {
    const DocBatch& docs = rotaDays();
    static const qint64 bytes = BenchData::storedBytes(docs);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto store = openIn(dir);
        state.ResumeTiming();
        store->putAll("rota_days", docs).waitForFinished();
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["documents"] = static_cast<double>(docs.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PutAllRotaDays)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// A store holding the whole large service, shared by the read benchmarks.
struct LargeStore {
    QTemporaryDir dir;
    std::shared_ptr<SqliteStore> store = openIn(dir);
    LargeStore() { store->replaceAll(BenchData::wholeStore(service())).waitForFinished(); }
};
LargeStore& largeStore() {
    static LargeStore s;
    return s;
}

void BM_GetIdRangeOneWeek(benchmark::State& state) {
    auto& store = *largeStore().store;
    int week = 0;
    for (auto _ : state) {
        const int first = (week++ * 7) % (service().days - 7);
        const DocList docs = store.getIdRange("rota_days", BenchData::dayId(service(), first),
                                              BenchData::dayId(service(), first + 6)).result();
        if (docs.size() != 7) state.SkipWithError("a week did not give seven days");
    }
}
BENCHMARK(BM_GetIdRangeOneWeek)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);

// What a watcher of the staff list waits for after one staff member is saved:
// the committed write, the re-read of all staff on the worker and the delivery
// on this thread.
void BM_WatchedEmployeesAfterOneWrite(benchmark::State& state) {
    auto& store = *largeStore().store;
    QObject context;
    QEventLoop loop;
    int delivered = 0;
    auto subscription = store.watch("employees", &context, [&](const DocListEvent& e) {
        if (e.ok() && e.docs->size() == service().staff) ++delivered;
        loop.quit();
    });
    loop.exec();
    const Json changed = BenchData::staffDoc(service(), 3);
    for (auto _ : state) {
        const int before = delivered;
        store.put("employees", BenchData::staffId(3), changed);
        loop.exec();
        if (delivered != before + 1) state.SkipWithError("the watch did not deliver the staff list");
    }
}
BENCHMARK(BM_WatchedEmployeesAfterOneWrite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The re-read alone: all 150 staff documents, decoded.
void BM_GetAllEmployees(benchmark::State& state) {
    auto& store = *largeStore().store;
    for (auto _ : state) benchmark::DoNotOptimize(store.getAll("employees").result());
}
BENCHMARK(BM_GetAllEmployees)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
