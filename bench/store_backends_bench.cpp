// The local data file and the PostgreSQL server side by side, on the large
// service: a week's read and save (the rota screen), a year's read (the
// custom rota view: 365 days x 600 slots, about 220,000 rows) and a restore
// of the whole service (1,460 days, about 70 MB). The server is the one
// $COBALUNE_BENCH_POSTGRES names; each run makes a database of its own there.
// Start one as durable as the file (fsync on) with
//   tests/postgres/test_server.sh start /tmp/cobalune-pg-bench
//   COBALUNE_BENCH_POSTGRES='postgresql://cobalune_test@/postgres?host=/tmp/cobalune-pg-bench' \
//     cobalune_bench --benchmark_filter=Backend
// Without the variable the server's rows fail with that reason.
#include "services/store/postgres_store.h"
#include "services/store/sqlite_store.h"
#include "support/bench_data.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace {

const BenchData::Service& service() {
    static const BenchData::Service s;
    return s;
}

// Runs one statement as the server's administrator; gives the error, if any.
QString adminSql(const QString& url, const QString& sql) {
    PGconn* conn = PQconnectdb(url.toUtf8().constData());
    QString error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(conn));
    } else {
        PGresult* result = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(result);
    }
    PQfinish(conn);
    return error;
}

// A new, empty store of either kind, and what to remove afterwards.
struct FileBackend {
    QTemporaryDir dir;
    std::shared_ptr<DocumentStore> store = SqliteStore::open(dir.path()).result();
    QString error;
};

struct ServerBackend {
    QString server = qEnvironmentVariable("COBALUNE_BENCH_POSTGRES");
    QString name = QStringLiteral("cobalune_bench_%1_%2").arg(getpid()).arg(++count());
    std::shared_ptr<DocumentStore> store;
    QString error;

    ServerBackend() {
        if (server.isEmpty()) {
            error = QStringLiteral("COBALUNE_BENCH_POSTGRES is not set");
            return;
        }
        error = adminSql(server, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(name));
        if (!error.isEmpty()) return;
        const QString url = QString(server).replace(QRegularExpression(QStringLiteral("^(postgres(?:ql)?://[^/?]*)/[^?]*")),
                                                    QStringLiteral("\\1/") + name);
        store = PostgresStore::open(url).result();
    }
    ~ServerBackend() {
        if (store) store->waitForQueuedJobs();
        store.reset();
        if (error.isEmpty()) adminSql(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    static int& count() {
        static int n = 0;
        return n;
    }
};

// One store of each kind holding the whole large service, for the reads and saves.
template <class Backend>
Backend& filled() {
    static Backend backend;
    static const bool loaded = [] {
        if (backend.store) backend.store->replaceAll(BenchData::wholeStore(service())).waitForFinished();
        return true;
    }();
    (void)loaded;
    return backend;
}

template <class Backend>
bool ready(benchmark::State& state, const Backend& backend) {
    if (backend.error.isEmpty()) return true;
    state.SkipWithError(backend.error.toStdString().c_str());
    return false;
}

template <class Backend>
void BM_BackendWeekRead(benchmark::State& state) {
    Backend& backend = filled<Backend>();
    if (!ready(state, backend)) return;
    int week = 0;
    for (auto _ : state) {
        const int first = (week++ * 7) % (service().days - 7);
        const DocList docs = backend.store->getIdRange("rota_days", BenchData::dayId(service(), first),
                                                       BenchData::dayId(service(), first + 6)).result();
        if (docs.size() != 7) state.SkipWithError("a week did not give seven days");
    }
}

// A week saved as the rota screen saves it: each day checked, in the write's
// transaction, to be as it was read.
template <class Backend>
void BM_BackendWeekSave(benchmark::State& state) {
    Backend& backend = filled<Backend>();
    if (!ready(state, backend)) return;
    const DocList read = backend.store->getIdRange("rota_days", BenchData::dayId(service(), 0),
                                                   BenchData::dayId(service(), 6)).result();
    DocBatch week(read.begin(), read.end());
    ReadChecks checks;
    for (const StoredDoc& day : read)
        checks.emplace_back(day.id, [](const std::optional<Json>& stored) { return stored.has_value(); });
    for (auto _ : state) backend.store->putAllIfStillAsRead("rota_days", week, checks).waitForFinished();
    state.counters["days"] = 7;
}

template <class Backend>
void BM_BackendYearRead(benchmark::State& state) {
    Backend& backend = filled<Backend>();
    if (!ready(state, backend)) return;
    qint64 rows = 0;
    for (auto _ : state) {
        const DocList days = backend.store->getIdRange("rota_days", BenchData::dayId(service(), 0),
                                                       BenchData::dayId(service(), 364)).result();
        rows = 0;
        for (const StoredDoc& day : days) rows += qint64(day.data["assignments"].size());
    }
    state.counters["rows"] = double(rows);
}

// The whole service into an empty store, as a restore writes it.
template <class Backend>
void BM_BackendRestore(benchmark::State& state) {
    static const qint64 bytes = BenchData::storedBytes(BenchData::rotaDayDocs(service()));
    for (auto _ : state) {
        state.PauseTiming();
        auto backend = std::make_unique<Backend>();
        if (!ready(state, *backend)) return;
        CollectionBatch everything = BenchData::wholeStore(service());
        state.ResumeTiming();
        backend->store->replaceAll(std::move(everything)).waitForFinished();
        state.PauseTiming();
        backend.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

#define BACKENDS(bm, ...)                                                                       \
    BENCHMARK_TEMPLATE(bm, FileBackend)->Name(#bm "/file")->Unit(benchmark::kMillisecond) __VA_ARGS__;   \
    BENCHMARK_TEMPLATE(bm, ServerBackend)->Name(#bm "/server")->Unit(benchmark::kMillisecond) __VA_ARGS__

BACKENDS(BM_BackendWeekRead, ->Repetitions(5)->ReportAggregatesOnly(true));
BACKENDS(BM_BackendWeekSave, ->Repetitions(5)->ReportAggregatesOnly(true));
BACKENDS(BM_BackendYearRead, ->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true));
BACKENDS(BM_BackendRestore, ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true));

}  // namespace
