// Kills the bulk data screen's import (run by cobalune_import_driver, the
// screen itself without a display) with SIGKILL at random moments, and runs
// it against a file-size limit as a full disk: every import button stores a
// large workbook whole or not at all, and a failure says that nothing was
// stored.
#include "crash/crash_support.h"

#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

using namespace crash;

// Fixed seed, so the kill moments, and any failure they turn up, repeat on every run.
constexpr unsigned kSeed = 20261216;
// Staff and client rows in the large workbook that every trial imports.
constexpr int kStaff = 6000;
constexpr int kClients = 3000;

// One import button, and how often it is killed.
struct Button {
    const char* label;
    // Killed trials for this button. The full workbook gets 24 and each single sheet gets 8, so
    // one run of the kill test makes 43 imports including the references.
    int kills;
};
const Button kButtons[] = {{"Import Full Workbook", 24}, {"Import Staff", 8}, {"Import Clients", 8}};

// With neither option set the driver runs to its own end. A killed or limited run still returns
// its output, exit code and timing.
ProgramRun runImport(const QString& dataDir, const QString& button, const QString& workbook,
                     std::optional<int> killAfterMs = {}, std::optional<rlim_t> fileLimit = {}) {
    return runProgram(QStringLiteral(COBALUNE_IMPORT_DRIVER), {dataDir, button, workbook}, killAfterMs, fileLimit);
}

class ImportCrashTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One folder for the whole suite, deleted in TearDownTestSuite. The base store, the
        // workbooks and every trial folder live under it.
        root = new QTemporaryDir;
        workbook = path("large.xlsx");
        // Written once. Every trial imports this same file, so each killed run can be compared
        // with a single reference result.
        writeWorkbook(workbook, kStaff, kClients);
        // The store the imports start from holds a little of everything.
        base = path("base");
        const QString sample = path("sample.xlsx");
        // The CLI first writes a sample workbook into the root, then imports it into base. A
        // non-zero exit is a fatal failure, which SetUp turns into a skip of every test.
        for (const QStringList& args : {QStringList{"template", sample, "--today", "2026-12-14"},
                                        QStringList{"import", "workbook", sample}}) {
            const ProgramRun run =
                runProgram(QStringLiteral(COBALUNE_CLI), QStringList{"--data-dir", base} + args);
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        }
    }
    static void TearDownTestSuite() {
        delete root;
        root = nullptr;
    }
    void SetUp() override {
        if (HasFatalFailure() || !root) GTEST_SKIP();
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while root is set.
    static QString path(const QString& name) { return QDir(root->path()).filePath(name); }
    // A fresh copy of the base store in a folder of its own.
    static QString trialDir(int n) {
        const QString dir = path(QStringLiteral("trial-%1").arg(n));
        // Removes a folder left by an earlier run with the same trial number, so the copy starts
        // from base alone.
        QDir(dir).removeRecursively();
        copyStore(base, dir);
        return dir;
    }

    static inline QTemporaryDir* root = nullptr;
    static inline QString workbook, base;
};

TEST_F(ImportCrashTest, AKilledImportLeavesTheWholeStateBeforeOrAfter) {
    std::mt19937 random(kSeed);
    // Every killed run must show either this state or the reference state, with nothing in
    // between.
    const StoreState before = readState(base);
    int trial = 0;
    int mixed = 0;
    for (const Button& button : kButtons) {
        const QString label = QString::fromUtf8(button.label);
        // Trial numbers only grow. The first button uses 0 for its reference and 1..24 for its
        // kills, the second uses 25 and 26..33, and the third uses 34 and 35..42, so no two runs
        // share a folder.
        const QString referenceDir = trialDir(trial++);
        const ProgramRun reference = runImport(referenceDir, label, workbook);
        ASSERT_EQ(reference.exitCode, 0) << button.label << ": " << reference.out.toStdString()
                                         << reference.err.toStdString();
        const StoreState after = readState(referenceDir);
        // Without a change, before and after would be equal and every killed run would pass as
        // both.
        ASSERT_NE(before, after) << button.label << " changed nothing";

        // Kill moments are drawn evenly from 0 up to the reference run's length. For example, a
        // 3000 ms reference gives kills anywhere from the start to its end.
        std::uniform_int_distribution<int> moment(0, int(reference.ms));
        std::map<QString, int> outcomes;
        for (int i = 0; i < button.kills; ++i) {
            const QString dir = trialDir(trial++);
            const int killAfter = moment(random);
            const ProgramRun run = runImport(dir, label, workbook, killAfter);
            const StoreState now = readState(dir);
            QString outcome;
            // A run that was not killed counts as complete only if it exited 0 and left exactly
            // the reference state. A killed run is judged by its state alone.
            if (!run.killed) outcome = run.exitCode == 0 && now == after ? "complete" : "failed";
            else if (now == before) outcome = "before";
            else if (now == after) outcome = "after";
            else outcome = "mixed";
            ++outcomes[outcome];
            // Failed runs count into mixed as well, so the final check also catches an unkilled
            // import that reported or stored wrongly.
            if (outcome == "mixed" || outcome == "failed") {
                ++mixed;
                ADD_FAILURE() << button.label << " killed after " << killAfter << " ms: " << outcome.toStdString()
                              << " " << run.out.toStdString() << run.err.toStdString();
            }
            QDir(dir).removeRecursively();
        }
        // Outcome counts print in map order, that is alphabetically by outcome name.
        std::printf("[ crash    ] %-22s %5lld ms; kills %d:", button.label, reference.ms, button.kills);
        for (const auto& [outcome, count] : outcomes) std::printf(" %s %d", qPrintable(outcome), count);
        std::printf("\n");
        // No newline here, because the driver's output already ends with one.
        std::printf("[ crash    ] %-22s says: %s", button.label, reference.out.constData());
        QDir(referenceDir).removeRecursively();
    }
    EXPECT_EQ(mixed, 0);
}

TEST_F(ImportCrashTest, AFullDiskStoresNothingAndSaysSo) {
    const StoreState before = readState(base);
    // Starts at 1000, clear of the 0..42 used by the kill test.
    int trial = 1000;
    for (const Button& button : kButtons) {
        // The write-ahead log may grow to a few pages, or to a part of any of
        // the imports.
        for (const rlim_t limit : {rlim_t(64 * 1024), rlim_t(512 * 1024)}) {
            const QString dir = trialDir(trial++);
            const ProgramRun run = runImport(dir, QString::fromUtf8(button.label), workbook, {}, limit);
            const std::string what = std::string(button.label) + " with files up to " + std::to_string(limit) + " bytes";
            // Trimming drops the driver's trailing newline, so endsWith can match the last
            // sentence.
            const QString shown = QString::fromUtf8(run.out).trimmed();
            EXPECT_EQ(run.exitCode, 1) << what << ": " << shown.toStdString() << run.err.toStdString();
            EXPECT_TRUE(shown.startsWith("Error: Could not write the data file; the disk may be full"))
                << what << ": " << shown.toStdString();
            EXPECT_TRUE(shown.endsWith("Nothing from the workbook was stored.")) << what << ": " << shown.toStdString();
            // Equal to base means the refused import wrote nothing at all.
            EXPECT_EQ(readState(dir), before) << what;
            std::printf("[ full     ] %s: %s\n", what.c_str(), qPrintable(shown));
            QDir(dir).removeRecursively();
        }
    }
}

}  // namespace
