// Kills cobalune-cli with SIGKILL at random moments of its bulk writes, and
// runs them against a file-size limit as a full disk, then checks the store
// each time: it opens, SQLite finds it intact, and it holds the whole state
// before the operation or the whole state after it, never a mixture. A killed
// export leaves the previous file or the complete new one.
#include "services/store/collections.h"
#include "services/store/sqlite_store.h"
#include "support/store_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <regex>
#include <signal.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

constexpr unsigned kSeed = 20261215;
constexpr int kKillsPerOperation = 55;
constexpr int kExportKills = 30;
const QStringList kRange{"--from", "2026-12-14", "--to", "2026-12-20"};

struct CliRun {
    int exitCode = -1;  // -1 when killed
    bool killed = false;
    QByteArray err;
    qint64 ms = 0;
};

// Runs the CLI on a data folder. killAfterMs: SIGKILL after that long unless
// it ended first. fileLimit: the largest file it may write (RLIMIT_FSIZE),
// with SIGXFSZ ignored so a write past it fails instead of ending the process.
CliRun runCli(const QString& dataDir, const QStringList& args, std::optional<int> killAfterMs = {},
              std::optional<rlim_t> fileLimit = {}) {
    QProcess process;
    if (fileLimit) {
        const rlim_t limit = *fileLimit;
        process.setChildProcessModifier([limit] {
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            signal(SIGXFSZ, SIG_IGN);
        });
    }
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(COBALUNE_CLI), QStringList{"--data-dir", dataDir} + args);
    EXPECT_TRUE(process.waitForStarted()) << args.join(' ').toStdString();
    CliRun run;
    if (killAfterMs && !process.waitForFinished(*killAfterMs)) {
        ::kill(pid_t(process.processId()), SIGKILL);
        run.killed = true;
    }
    // Gives false for a process that ended between the wait and the kill.
    process.waitForFinished(180000);
    EXPECT_EQ(process.state(), QProcess::NotRunning) << args.join(' ').toStdString();
    run.ms = clock.elapsed();
    run.err = process.readAllStandardError();
    if (!run.killed && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
    return run;
}

void runOk(const QString& dataDir, const QStringList& args) {
    const CliRun run = runCli(dataDir, args);
    ASSERT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.err.toStdString();
}

// Every known collection as the store reads it (what store dump prints),
// each document as its text with the values that differ between two runs of
// one operation made alike: new identifiers and time stamps. Documents are
// sorted, since new identifiers decide their order.
using StoreState = std::map<QString, std::vector<std::string>>;

std::string comparable(std::string text) {
    static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    static const std::regex stamp(R"("lastUpdated":"[^"]*")");
    static const std::regex importantDateId(R"(imp_[0-9]+_)");
    text = std::regex_replace(text, uuid, "<id>");
    text = std::regex_replace(text, stamp, R"("lastUpdated":"<time>")");
    return std::regex_replace(text, importantDateId, "imp_<time>_");
}

// The integrity check's verdict ("ok" for a sound file).
QString integrityCheck(const QString& dataDir) {
    sqlite3* db = nullptr;
    QString verdict = QStringLiteral("could not open");
    if (sqlite3_open(AppPaths::databasePath(dataDir).toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            QStringList lines;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            verdict = lines.join(u'\n');
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

StoreState readState(const QString& dataDir) {
    EXPECT_EQ(integrityCheck(dataDir), "ok") << dataDir.toStdString();
    auto store = await(SqliteStore::open(dataDir));
    StoreState state;
    for (const QString& collection : await(store->collections())) {
        EXPECT_TRUE(Collections::isKnown(collection)) << collection.toStdString();
        auto& docs = state[collection];
        for (const StoredDoc& doc : await(store->getAll(collection)))
            docs.push_back(comparable(toStd(doc.id) + " " + doc.data.dump()));
        std::sort(docs.begin(), docs.end());
    }
    return state;
}

void copyStore(const QString& fromDir, const QString& toDir) {
    QDir().mkpath(toDir);
    for (const QString& name : QDir(fromDir).entryList({"cobalune.db*"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(fromDir).filePath(name), QDir(toDir).filePath(name))) << name.toStdString();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook of shift patterns, staff and clients: an import of several
// sheets, the staff in several batches.
void writeWorkbook(const QString& path, int staff, int clients) {
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    lxw_worksheet* shifts = workbook_add_worksheet(workbook, "Shifts");
    const char* shiftRows[][4] = {{"ID", "Name", "Start", "End"}, {"early", "Early", "07:00", "12:00"},
                                  {"late", "Late", "16:00", "21:00"}};
    for (lxw_row_t r = 0; r < 3; ++r)
        for (lxw_col_t c = 0; c < 4; ++c) worksheet_write_string(shifts, r, c, shiftRows[r][c], nullptr);
    lxw_worksheet* people = workbook_add_worksheet(workbook, "Staff");
    const char* staffHeader[] = {"Full Name", "Role", "Location", "Contract Hours", "Min Hours", "Max Hours", "Groups"};
    for (lxw_col_t c = 0; c < 7; ++c) worksheet_write_string(people, 0, c, staffHeader[c], nullptr);
    for (int r = 1; r <= staff; ++r) {
        worksheet_write_string(people, lxw_row_t(r), 0, ("Crash Staff " + std::to_string(r)).c_str(), nullptr);
        worksheet_write_string(people, lxw_row_t(r), 1, r % 3 ? "Carer" : "Senior Carer", nullptr);
        worksheet_write_string(people, lxw_row_t(r), 2, "Leicester", nullptr);
        worksheet_write_number(people, lxw_row_t(r), 3, 37.5, nullptr);
        worksheet_write_number(people, lxw_row_t(r), 4, 20, nullptr);
        worksheet_write_number(people, lxw_row_t(r), 5, 48, nullptr);
        worksheet_write_string(people, lxw_row_t(r), 6, "General", nullptr);
    }
    lxw_worksheet* served = workbook_add_worksheet(workbook, "Clients");
    const char* clientHeader[] = {"Client Name", "Initials", "Location", "AM", "PM", "Group"};
    for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(served, 0, c, clientHeader[c], nullptr);
    for (int r = 1; r <= clients; ++r) {
        worksheet_write_string(served, lxw_row_t(r), 0, ("Crash Client " + std::to_string(r)).c_str(), nullptr);
        worksheet_write_string(served, lxw_row_t(r), 1, "CC", nullptr);
        worksheet_write_string(served, lxw_row_t(r), 2, "Leicester", nullptr);
        worksheet_write_number(served, lxw_row_t(r), 3, 2, nullptr);
        worksheet_write_number(served, lxw_row_t(r), 4, 1, nullptr);
        worksheet_write_string(served, lxw_row_t(r), 5, "General", nullptr);
    }
    workbook_close(workbook);
}

// One operation under test: the store it starts from and its arguments.
struct Operation {
    const char* name;
    QString beforeDir;
    QStringList args;
};

// The stores every operation starts from, made once through the CLI itself.
struct Fixtures {
    QTemporaryDir root;
    QString base, imported, drafted, workbook, backup, previousExport;

    QString path(const QString& name) const { return QDir(root.path()).filePath(name); }

    void make() {
        base = path("base");
        const QString sample = path("sample.xlsx");
        runOk(base, {"template", sample, "--today", "2026-12-14"});
        runOk(base, {"import", "workbook", sample});

        workbook = path("crash.xlsx");
        writeWorkbook(workbook, 600, 30);
        imported = path("imported");
        copyStore(base, imported);
        runOk(imported, {"import", "workbook", workbook});

        drafted = path("drafted");
        copyStore(imported, drafted);
        runOk(drafted, QStringList{"rota", "autofill", "--apply"} + kRange);

        // The restore brings back the drafted store over the base one.
        backup = path("drafted-backup.json");
        runOk(drafted, {"backup", "export", backup});
        previousExport = path("base-export.json");
        runOk(base, {"backup", "export", previousExport});
    }

    std::vector<Operation> operations() const {
        return {
            {"backup restore", base, {"backup", "restore", backup}},
            {"import workbook", base, {"import", "workbook", workbook}},
            {"rota autofill --apply", imported, QStringList{"rota", "autofill", "--apply"} + kRange},
            {"rota publish", drafted, QStringList{"rota", "publish"} + kRange},
        };
    }
};

class CliCrashTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fixtures = new Fixtures;
        fixtures->make();
    }
    static void TearDownTestSuite() {
        delete fixtures;
        fixtures = nullptr;
    }
    void SetUp() override {
        if (HasFatalFailure() || !fixtures) GTEST_SKIP();
    }

    // A fresh copy of a store in a folder of its own.
    static QString trialDir(const QString& from, int n) {
        const QString dir = fixtures->path(QStringLiteral("trial-%1").arg(n));
        QDir(dir).removeRecursively();
        copyStore(from, dir);
        return dir;
    }

    static inline Fixtures* fixtures = nullptr;
};

TEST_F(CliCrashTest, AKilledBulkWriteLeavesTheWholeStateBeforeOrAfter) {
    std::mt19937 random(kSeed);
    int trial = 0;
    int faults = 0;
    for (const Operation& op : fixtures->operations()) {
        const StoreState before = readState(op.beforeDir);
        const QString referenceDir = trialDir(op.beforeDir, trial++);
        const CliRun reference = runCli(referenceDir, op.args);
        ASSERT_EQ(reference.exitCode, 0) << op.name << ": " << reference.err.toStdString();
        const StoreState after = readState(referenceDir);
        ASSERT_NE(before, after) << op.name << " changed nothing";

        std::uniform_int_distribution<int> moment(0, int(reference.ms));
        std::map<QString, int> outcomes;
        for (int i = 0; i < kKillsPerOperation; ++i) {
            const QString dir = trialDir(op.beforeDir, trial++);
            const int killAfter = moment(random);
            const CliRun run = runCli(dir, op.args, killAfter);
            const StoreState now = readState(dir);
            QString outcome;
            if (!run.killed) outcome = run.exitCode == 0 && now == after ? "complete" : "failed";
            else if (now == before) outcome = "killed-before";
            else if (now == after) outcome = "killed-after";
            else outcome = "mixture";
            ++outcomes[outcome];
            if (outcome == "mixture" || outcome == "failed") {
                ++faults;
                ADD_FAILURE() << op.name << " killed after " << killAfter << " ms: " << outcome.toStdString() << " "
                              << run.err.toStdString();
            }
            QDir(dir).removeRecursively();
        }
        std::printf("[ crash    ] %-22s %3lld ms; kills %d:", op.name, reference.ms, kKillsPerOperation);
        for (const auto& [outcome, count] : outcomes) std::printf(" %s %d", qPrintable(outcome), count);
        std::printf("\n");
        QDir(referenceDir).removeRecursively();
    }
    EXPECT_EQ(faults, 0);
}

TEST_F(CliCrashTest, AKilledExportLeavesThePreviousFileOrTheCompleteNewOne) {
    std::mt19937 random(kSeed + 1);
    const QByteArray previous = readFile(fixtures->previousExport);
    const QString dir = trialDir(fixtures->drafted, 1000);
    const QString target = QDir(dir).filePath("export.json");
    QFile::copy(fixtures->previousExport, target);
    const CliRun reference = runCli(dir, {"backup", "export", fixtures->path("reference-export.json")});
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    // Two exports of one store differ only in their creation time.
    const auto withoutTime = [](const QByteArray& text) {
        static const QRegularExpression createdAt(R"("createdAt": "[^"]*")");
        return QString::fromUtf8(text).replace(createdAt, QString());
    };
    const QString complete = withoutTime(readFile(fixtures->path("reference-export.json")));

    std::uniform_int_distribution<int> moment(0, int(reference.ms));
    std::map<QString, int> outcomes;
    for (int i = 0; i < kExportKills; ++i) {
        const CliRun run = runCli(dir, {"backup", "export", target}, moment(random));
        const QByteArray now = readFile(target);
        QString outcome = now == previous ? "previous" : withoutTime(now) == complete ? "new" : "half";
        if (!run.killed) outcome = "complete-" + outcome;
        ++outcomes[outcome];
        EXPECT_TRUE(outcome != "half" && outcome != "complete-half" && outcome != "complete-previous")
            << outcome.toStdString() << " " << run.err.toStdString();
        if (outcome != "previous") QFile::remove(target), QFile::copy(fixtures->previousExport, target);
    }
    std::printf("[ crash    ] %-22s %3lld ms; kills %d:", "backup export", reference.ms, kExportKills);
    for (const auto& [outcome, count] : outcomes) std::printf(" %s %d", qPrintable(outcome), count);
    std::printf("\n");
}

TEST_F(CliCrashTest, AFullDiskFailsEveryWriteWithAMessageAndLosesNothing) {
    // Limits from nothing at all to more than the smaller writes need.
    const rlim_t limits[] = {0, 16 * 1024, 256 * 1024, 2 * 1024 * 1024};
    int trial = 2000;
    int refused = 0;
    for (const Operation& op : fixtures->operations()) {
        const StoreState before = readState(op.beforeDir);
        const QString referenceDir = trialDir(op.beforeDir, trial++);
        ASSERT_EQ(runCli(referenceDir, op.args).exitCode, 0);
        const StoreState after = readState(referenceDir);
        for (const rlim_t limit : limits) {
            const QString dir = trialDir(op.beforeDir, trial++);
            const CliRun run = runCli(dir, op.args, {}, limit);
            const StoreState now = readState(dir);
            const std::string what = std::string(op.name) + " with files up to " + std::to_string(limit) + " bytes";
            // Far too little room for any of them.
            if (limit <= 16 * 1024) EXPECT_NE(run.exitCode, 0) << what;
            if (run.exitCode == 0) {
                EXPECT_EQ(now, after) << what;
            } else {
                ++refused;
                EXPECT_EQ(run.exitCode, 1) << what;
                EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.err.toStdString();
                EXPECT_EQ(now, before) << what << ": " << run.err.toStdString();
                std::printf("[ full     ] %s: %s", what.c_str(), run.err.constData());
            }
            QDir(dir).removeRecursively();
        }
        QDir(referenceDir).removeRecursively();
    }

    const QString dir = trialDir(fixtures->drafted, trial++);
    const QString target = QDir(dir).filePath("export.json");
    QFile::copy(fixtures->previousExport, target);
    const CliRun full = runCli(dir, {"backup", "export", target}, {}, 64 * 1024);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err.count('\n'), 1) << full.err.toStdString();
    EXPECT_EQ(readFile(target), readFile(fixtures->previousExport));
    std::printf("[ full     ] backup export with files up to 65536 bytes: %s", full.err.constData());
    EXPECT_GT(refused, 0);
}

}  // namespace
