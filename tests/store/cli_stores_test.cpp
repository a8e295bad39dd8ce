// cobalune-cli over either store: after the same backup is restored into the
// data file and into a database on the server, every command prints the
// same bytes.
#include "models/json.h"
#include "support/postgres_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the binary on a data folder, and on the server when a store is given
// (the server one through $COBALUNE_STORE, as a manager would set it).
CliRun runCli(const QString& dataDir, const QString& store, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("COBALUNE_DATA_DIR", dataDir);
    if (store.isEmpty()) env.remove("COBALUNE_STORE");
    else env.insert("COBALUNE_STORE", store);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(COBALUNE_CLI), args);
    EXPECT_TRUE(process.waitForFinished(120000)) << args.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

TEST(CliOnBothStores, EveryCommandPrintsTheSameBytesAfterTheSameRestore) {
    TestDatabase database;
    QTemporaryDir fileSide, serverSide;
    const QString backup = QStringLiteral(COBALUNE_FIXTURES "/backups/small_service.json");
    struct Side {
        QString dataDir;
        QString store;
    };
    const Side sides[] = {{fileSide.path(), {}}, {serverSide.path(), database.url()}};

    QByteArray restored[2];
    for (int i = 0; i < 2; ++i) {
        const CliRun run = runCli(sides[i].dataDir, sides[i].store, {"backup", "restore", backup});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        restored[i] = run.out;
    }
    EXPECT_EQ(restored[0], restored[1]);
    EXPECT_NE(restored[0].indexOf("\"documentCount\": 44"), -1) << restored[0].toStdString();

    // A backup of either is the same file but for the time it was made, so a
    // service moves between them by export and restore.
    QByteArray exported[2];
    for (int i = 0; i < 2; ++i) {
        const QString file = QDir(sides[i].dataDir).filePath("export.json");
        ASSERT_EQ(runCli(sides[i].dataDir, sides[i].store, {"backup", "export", file}).exitCode, 0);
        QFile read(file);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        Json backup = Json::parse(read.readAll().toStdString());
        EXPECT_TRUE(backup.contains("createdAt"));
        backup.erase("createdAt");
        exported[i] = QByteArray::fromStdString(backup.dump(2));
    }
    EXPECT_EQ(exported[0], exported[1]);
    EXPECT_GT(exported[0].size(), 10000);

    // "rota autofill --apply" stamps the days it writes with the time of
    // writing, so what it wrote is compared as the rota reads it, not dumped.
    const QList<QStringList> commands{
        {"store", "dump", "employees"},
        {"store", "dump", "rota_days"},
        {"rota", "load", "--from", "2026-03-02", "--to", "2026-03-15", "--source", "live"},
        {"rota", "load", "--from", "2026-03-02", "--to", "2026-03-08"},
        {"rota", "autofill", "--from", "2026-03-09", "--to", "2026-03-15"},
        {"rota", "autofill", "--from", "2026-03-09", "--to", "2026-03-15", "--mode", "cover"},
        {"dashboard", "--today", "2026-03-04"},
        {"rota", "autofill", "--from", "2026-03-09", "--to", "2026-03-15", "--apply"},
        {"rota", "load", "--from", "2026-03-09", "--to", "2026-03-15"},
        {"dashboard", "--today", "2026-03-10"},
    };
    for (const QStringList& command : commands) {
        const CliRun onFile = runCli(sides[0].dataDir, sides[0].store, command);
        const CliRun onServer = runCli(sides[1].dataDir, sides[1].store, command);
        const std::string name = command.join(' ').toStdString();
        EXPECT_EQ(onFile.exitCode, 0) << name << ": " << onFile.err.toStdString();
        EXPECT_EQ(onServer.exitCode, 0) << name << ": " << onServer.err.toStdString();
        EXPECT_GT(onFile.out.size(), 20) << name;
        EXPECT_EQ(onFile.out, onServer.out) << name;
    }
    // The server run never made a data file of its own.
    EXPECT_FALSE(QFile::exists(serverSide.filePath("cobalune.db")));
}

TEST(CliOnBothStores, AStoreThatCannotBeReachedIsOneLineSayingWhere) {
    QTemporaryDir dataDir;
    const CliRun run = runCli(dataDir.path(), {}, {"--store", "postgresql://nobody@/rota?host=" + dataDir.path(), "dashboard"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith(("Could not connect to the database server at " + dataDir.path() + ":5432 (database \"rota\"): ").toUtf8()))
        << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
}

}  // namespace
