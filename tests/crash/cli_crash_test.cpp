// Kills cobalune-cli with SIGKILL at random moments of its bulk writes, and
// runs them against a file-size limit as a full disk, then checks the store
// each time: it opens, SQLite finds it intact, and it holds the whole state
// before the operation or the whole state after it, never a mixture. A killed
// export leaves the previous file or the complete new one.
#include "crash/crash_support.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

// A fixed seed makes every run pick the same kill moments.
constexpr unsigned kSeed = 20261215;
constexpr int kKillsPerOperation = 55;
constexpr int kExportKills = 30;
// The week passed to every rota command.
const QStringList kRange{"--from", "2026-12-14", "--to", "2026-12-20"};

using CliRun = crash::ProgramRun;
using namespace crash;

// Runs the CLI on a data folder, as runProgram.
CliRun runCli(const QString& dataDir, const QStringList& args, std::optional<int> killAfterMs = {},
              std::optional<rlim_t> fileLimit = {}) {
    return runProgram(QStringLiteral(COBALUNE_CLI), QStringList{"--data-dir", dataDir} + args, killAfterMs, fileLimit);
}

// ASSERT returns only from this helper, so the caller carries on after a failed run with the
// failure recorded.
void runOk(const QString& dataDir, const QStringList& args) {
    const CliRun run = runCli(dataDir, args);
    ASSERT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.err.toStdString();
}

// One operation under test: the store it starts from and its arguments.
struct Operation {
    const char* name;
    QString beforeDir;
    QStringList args;
};

// The stores every operation starts from, made once through the CLI itself.
struct Fixtures {
    // Removed with every store and file in it when the Fixtures are deleted.
    QTemporaryDir root;
    QString base, imported, drafted, workbook, backup, previousExport;

    QString path(const QString& name) const { return QDir(root.path()).filePath(name); }

    // The order matters: each store is a copy of the one before plus one more step. Base is the
    // template workbook imported, imported adds the crash workbook, and drafted adds an applied
    // autofill; both exports need their stores finished.
    void make() {
        base = path("base");
        const QString sample = path("sample.xlsx");
        runOk(base, {"template", sample, "--today", "2026-12-14"});
        runOk(base, {"import", "workbook", sample});

        workbook = path("crash.xlsx");
        // 600 staff and 30 clients, enough that the import writes the staff in several batches.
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

    // Each operation starts from the store just before it in make(): a restore of the drafted
    // backup over base, the big import onto base, autofill onto imported and publish onto drafted.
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
        // Skips every test when the suite fixtures were not made.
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
        // An uninterrupted run gives the after state and how long the operation takes.
        const CliRun reference = runCli(referenceDir, op.args);
        ASSERT_EQ(reference.exitCode, 0) << op.name << ": " << reference.err.toStdString();
        const StoreState after = readState(referenceDir);
        // Without a difference, before and after could not be told apart and every kill would
        // pass.
        ASSERT_NE(before, after) << op.name << " changed nothing";

        // Kill moments spread evenly from 0 to the reference time, so a 340 ms operation is killed
        // anywhere from 0 to 340 ms.
        std::uniform_int_distribution<int> moment(0, int(reference.ms));
        std::map<QString, int> outcomes;
        for (int i = 0; i < kKillsPerOperation; ++i) {
            const QString dir = trialDir(op.beforeDir, trial++);
            const int killAfter = moment(random);
            const CliRun run = runCli(dir, op.args, killAfter);
            const StoreState now = readState(dir);
            QString outcome;
            // A run that ends by itself counts as complete only with exit 0 and the after state;
            // anything else is failed. A killed run must show exactly the before or the after
            // state, or it is a mixture.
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
    // A different seed from the bulk test gives other kill moments.
    std::mt19937 random(kSeed + 1);
    const QByteArray previous = readFile(fixtures->previousExport);
    // The target starts as the base store's export, so it differs from what this drafted store
    // exports.
    const QString dir = trialDir(fixtures->drafted, 1000);
    const QString target = QDir(dir).filePath("export.json");
    QFile::copy(fixtures->previousExport, target);
    // Written elsewhere, so the target keeps the previous file; the run gives the timing and the
    // complete content.
    const CliRun reference = runCli(dir, {"backup", "export", fixtures->path("reference-export.json")});
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    // Two exports of one store differ only in their creation time.
    const auto withoutTime = [](const QByteArray& text) {
        // Removing the whole field leaves the rest of the two texts equal character for character.
        static const QRegularExpression createdAt(R"("createdAt": "[^"]*")");
        return QString::fromUtf8(text).replace(createdAt, QString());
    };
    const QString complete = withoutTime(readFile(fixtures->path("reference-export.json")));

    std::uniform_int_distribution<int> moment(0, int(reference.ms));
    std::map<QString, int> outcomes;
    for (int i = 0; i < kExportKills; ++i) {
        const CliRun run = runCli(dir, {"backup", "export", target}, moment(random));
        const QByteArray now = readFile(target);
        // Allowed outcomes are previous and new for a killed run, and only complete-new for a run
        // that ended by itself.
        QString outcome = now == previous ? "previous" : withoutTime(now) == complete ? "new" : "half";
        if (!run.killed) outcome = "complete-" + outcome;
        ++outcomes[outcome];
        EXPECT_TRUE(outcome != "half" && outcome != "complete-half" && outcome != "complete-previous")
            << outcome.toStdString() << " " << run.err.toStdString();
        // Nothing of the killed export is left beside the target.
        EXPECT_EQ(QDir(dir).entryList({"export.json?*"}, QDir::Files | QDir::Hidden), QStringList());
        // Puts the previous file back for the next kill, unless it is still there.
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
            // A run that fits under the limit must still reach exactly the after state.
            if (run.exitCode == 0) {
                EXPECT_EQ(now, after) << what;
            } else {
                ++refused;
                EXPECT_EQ(run.exitCode, 1) << what;
                // One line of message on standard error.
                EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.err.toStdString();
                EXPECT_EQ(now, before) << what << ": " << run.err.toStdString();
                std::printf("[ full     ] %s: %s", what.c_str(), run.err.constData());
            }
            QDir(dir).removeRecursively();
        }
        QDir(referenceDir).removeRecursively();
    }

    // A 64 KiB limit must fail the export and leave the previous file byte for byte.
    const QString dir = trialDir(fixtures->drafted, trial++);
    const QString target = QDir(dir).filePath("export.json");
    QFile::copy(fixtures->previousExport, target);
    const CliRun full = runCli(dir, {"backup", "export", target}, {}, 64 * 1024);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err.count('\n'), 1) << full.err.toStdString();
    EXPECT_EQ(readFile(target), readFile(fixtures->previousExport));
    std::printf("[ full     ] backup export with files up to 65536 bytes: %s", full.err.constData());
    // At least one limit must actually have refused a write, or the test checked nothing.
    EXPECT_GT(refused, 0);
}

}  // namespace
