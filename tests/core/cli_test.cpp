// Runs the cobalune-cli binary over a temporary data folder.
#include "support/store_test_support.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class CliTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder that is removed when the fixture is destroyed, so
    // stores and backups from one test never reach another.
    QTemporaryDir dataDir;

    // Starts the binary with COBALUNE_DATA_DIR set to the fixture's folder on top of the inherited
    // environment, then waits up to 120 seconds. A timeout is recorded as a failure that names the
    // arguments, but whatever output was captured is still returned.
    CliRun run(const QStringList& args) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("COBALUNE_DATA_DIR", dataDir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(COBALUNE_CLI), args);
        EXPECT_TRUE(process.waitForFinished(120000)) << args.join(' ').toStdString();
        // An exit code is only meaningful after a normal exit, so a crash or a killed process
        // reports -1. Tests expecting 0, 1 or 2 then fail instead of reading a meaningless code.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    // Used for commands that must succeed quietly: it requires exit 0 and an empty standard error.
    // Parsing is asked not to throw, so output that is not JSON shows up as a failed comparison
    // rather than an aborted test.
    Json runJson(const QStringList& args) const {
        const CliRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << args.join(' ').toStdString() << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        return Json::parse(result.out.toStdString(), nullptr, false);
    }

    // Writes documents through a store of its own, closed before the binary runs.
    void seed(const CollectionBatch& batch) const {
        auto store = await(SqliteStore::open(dataDir.path()));
        // The store pointer goes out of scope when this returns. A later seed in the same test
        // changes the data after an export, so a restore has something to undo.
        await(store->replaceAll(batch));
    }
};

TEST_F(CliTest, VersionPrintsTheApplicationVersion) {
    // The whole object is compared, so any extra field in the version output fails.
    EXPECT_EQ(runJson({"version"}), Json({{"version", "1.2.0"}}));
}

TEST_F(CliTest, ExportThenRestoreLeavesEveryDocumentByteIdentical) {
    // The seed mixes a non-ASCII name, a float, an empty array, keys out of alphabetical order, a
    // null, and escaped quotes and backslashes. The byte comparison after restore therefore covers
    // encoding, number formatting and key order.
    seed({{"employees", {{"e1", Json{{"name", "Zoë"}, {"contract_hours", 40.0}, {"holidays", Json::array()}}},
                         {"e2", Json{{"z", 1}, {"a", nullptr}}}}},
          {"rota_days", {{"2026-03-02", Json{{"assignments", {{"c1_2026-03-02_am", "e1"}}}, {"lastUpdatedBy", "sam"}}}}},
          {"settings", {{"organization", Json{{"id", "organization"}, {"name", "Harbour \"Care\" \\ Ltd"}}}}}});
    const QStringList collections{"employees", "rota_days", "settings"};
    QList<QByteArray> before;
    // These dumps, taken before the export, are the byte-level reference for the check after the
    // restore.
    for (const auto& collection : collections) before << run({"store", "dump", collection}).out;
    ASSERT_EQ(Json::parse(before[0].toStdString())[0], Json({{"id", "e1"}, {"data", {{"name", "Zoë"}, {"contract_hours", 40.0}, {"holidays", Json::array()}}}}));

    const QString file = dataDir.filePath("export.json");
    // Four documents: two employees, one rota day and one setting.
    EXPECT_EQ(runJson({"backup", "export", file}), Json({{"documentCount", 4}}));

    // Adds a document and a whole collection after the export; both must be gone once the backup
    // is restored.
    seed({{"employees", {{"e3", Json::object()}}}, {"trainings", {{"t1", Json::object()}}}});
    const Json restored = runJson({"backup", "restore", file});
    ASSERT_TRUE(restored.is_object());
    QStringList keys;
    for (const auto& [key, value] : restored.items()) keys << fromStd(key);
    // Comparing a list checks key order as well as key names, so the restore summary must keep its
    // fields in this order.
    EXPECT_EQ(keys, (QStringList{"createdAt", "appVersion", "documentCount", "collectionCounts"}));
    EXPECT_EQ(restored["appVersion"], "1.2.0");
    EXPECT_EQ(restored["documentCount"], 4);
    // Comparing the dumped string pins the key order and the compact formatting of the counts.
    EXPECT_EQ(restored["collectionCounts"].dump(), R"({"employees":2,"rota_days":1,"settings":1})");
    // inspect reads the same summary from the file without restoring, so the two outputs must
    // match.
    EXPECT_EQ(restored, runJson({"backup", "inspect", file}));

    for (int i = 0; i < collections.size(); ++i)
        EXPECT_EQ(run({"store", "dump", collections[i]}).out, before[i]) << collections[i].toStdString();
    // The trainings collection is absent from the backup, so after the restore it is empty.
    EXPECT_EQ(runJson({"store", "dump", "trainings"}), Json::array());
    // Exactly one safety backup is written into the backups folder before the restore replaces the
    // data.
    EXPECT_EQ(QDir(dataDir.filePath("backups")).entryList({"rota-before-restore-*.json"}).size(), 1);
}

TEST_F(CliTest, AutomaticBackupGoesIntoTheBackupsFolder) {
    const Json launch = runJson({"backup", "auto"});
    const QString path = fromStd(launch["path"].get<std::string>());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("rota-launch-")) << path.toStdString();
    // Both sides go through absolutePath so that differences in path form do not matter.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dataDir.filePath("backups")).absolutePath());
    EXPECT_TRUE(QFile::exists(path));

    // A reason argument takes the place of "launch" in the file name.
    const QString nightly = fromStd(runJson({"backup", "auto", "nightly"})["path"].get<std::string>());
    EXPECT_TRUE(QFileInfo(nightly).fileName().startsWith("rota-nightly-")) << nightly.toStdString();
}

TEST_F(CliTest, TheDataDirOptionBeatsTheEnvironment) {
    QTemporaryDir other;
    // The option comes before the command and wins, even though COBALUNE_DATA_DIR still points at
    // the fixture's folder.
    const CliRun result = run({"--data-dir", other.path(), "backup", "auto"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(QDir(other.filePath("backups")).entryList(QDir::Files).size(), 1);
    // Nothing is created in the environment's folder, not even the backups directory.
    EXPECT_FALSE(QDir(dataDir.filePath("backups")).exists());
}

TEST_F(CliTest, FailuresGoToStandardErrorWithExitOne) {
    // This seeded employee lets the final dump show that the failed commands left the data alone.
    seed({{"employees", {{"e1", Json{{"name", "Ann"}}}}}});
    const QString notBackup = dataDir.filePath("notes.json");
    {
        QFile file(notBackup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is valid JSON with the wrong format marker, so the refusal comes from the
        // backup check and not from the parser.
        file.write("{\"format\": \"something else\", \"collections\": {}}");
    }
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"backup", "inspect", notBackup}, "That file isn't a Cobalune backup."},
        {{"backup", "restore", notBackup}, "That file isn't a Cobalune backup."},
        {{"backup", "auto", "../elsewhere"}, R"(A backup reason may hold only letters, digits, "-" and "_": ../elsewhere)"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        // Standard error must hold exactly the message followed by one newline.
        EXPECT_EQ(QString::fromUtf8(result.err), c.message + "\n");
    }
    // The wording for a missing file is not pinned; the test only requires that it is a single
    // line.
    const CliRun missing = run({"backup", "inspect", dataDir.filePath("missing.json")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.count('\n'), 1);
    EXPECT_EQ(runJson({"store", "dump", "employees"}).size(), 1u);
}

TEST_F(CliTest, StoreDumpPrintsTheDocumentsAsOneIndentedArray) {
    // The dump is printed document by document; it must read exactly as the
    // whole array printed at once with two-space indentation.
    const Json nested = {{"name", "Zoë \"Q\"\nnext"}, {"hours", 40.0}, {"n", -3}, {"empty", Json::object()},
                         {"none", Json::array()}, {"list", {1, {{"a", {true, nullptr}}}, "x"}}};
    // The ids are seeded out of order. The expected dump orders them as strings, so "e10" comes
    // before "e2".
    const DocBatch employees{{"e2", nested}, {"e1", Json::object()}, {"e10", Json{{"k", "v"}}}};
    seed({{"employees", employees}, {"settings", {{"organization", Json{{"name", "Harbour"}}}}}});

    struct Case {
        const char* collection;
        Json expected;
    };
    const Case cases[] = {
        {"employees", Json::array({{{"id", "e1"}, {"data", Json::object()}},
                                   {{"id", "e10"}, {"data", Json{{"k", "v"}}}},
                                   {{"id", "e2"}, {"data", nested}}})},
        {"settings", Json::array({{{"id", "organization"}, {"data", Json{{"name", "Harbour"}}}}})},
        {"rota_days", Json::array()},
    };
    for (const auto& c : cases) {
        const CliRun result = run({"store", "dump", c.collection});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // Each dump must equal the whole array printed with two-space indentation plus one
        // trailing newline. An empty collection prints "[]".
        EXPECT_EQ(result.out.toStdString(), c.expected.dump(2) + "\n") << c.collection;
    }
}

TEST_F(CliTest, StoreDumpOfAnUnknownCollectionNamesIt) {
    seed({{"employees", {{"e1", Json{{"name", "Ann"}}}}}});
    const CliRun result = run({"store", "dump", "staff"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.startsWith(R"("staff" is not one of Cobalune's collections (employees, service_users)"))
        << result.err.toStdString();
    // A collection the file holds is dumped even when this version does not use it.
    runSql(QDir(dataDir.path()).filePath("cobalune.db"), "INSERT INTO documents VALUES ('legacy', 'x', '{\"a\":1}')");
    EXPECT_EQ(runJson({"store", "dump", "legacy"}), Json::array({{{"id", "x"}, {"data", {{"a", 1}}}}}));
}

TEST_F(CliTest, BadUsageGivesExitTwoAndNothingOnStandardOutput) {
    // The cases cover no command, an unknown command, a missing subcommand, missing or extra
    // arguments, an option after the command, an option without its value, and an unknown option.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"backup"},
        {"backup", "export"},
        {"backup", "export", "a.json", "b.json"},
        {"backup", "auto", "one", "two"},
        {"store", "dump"},
        {"version", "--verbose"},
        {"--data-dir"},
        {"--colour", "version"},
    };
    for (const auto& args : cases) {
        const CliRun result = run(args);
        EXPECT_EQ(result.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains("Usage: cobalune-cli")) << result.err.toStdString();
    }
    // Usage errors stop before any store is opened, so no database file is created.
    EXPECT_FALSE(QFile::exists(dataDir.filePath("cobalune.db")));
}

TEST_F(CliTest, HelpListsTheCommands) {
    const CliRun help = run({"--help"});
    // Help exits 0 and prints to standard output, unlike usage errors, which exit 2 with nothing
    // on standard output.
    EXPECT_EQ(help.exitCode, 0);
    for (const char* usage : {"backup export FILE", "backup inspect FILE", "backup restore FILE", "backup auto [REASON]",
                              "store dump COLLECTION", "version"})
        EXPECT_TRUE(help.out.contains(usage)) << usage;
}

}  // namespace
