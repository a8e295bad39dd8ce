// Opening the data file: what is refused (and then left byte for byte as it
// was), a file that may not be changed, and another program's write.
#include "services/store/sqlite_store.h"

#include "support/store_test_support.h"
#include "support/unprivileged_folder.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A database file made by SQL of the test's choosing, in a rollback journal
// (the mode a switch to the write-ahead log would change in the header).
struct HandMadeFile {
    explicit HandMadeFile(const QString& sql) { runSql(path(), sql); }
    QString path() const { return AppPaths::databasePath(dir.path()); }
    QTemporaryDir dir;
};

const char* const kOwnTable =
    "CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL, "
    "PRIMARY KEY (collection, id)); CREATE INDEX idx_documents_collection ON documents (collection); ";

TEST(StoreOpenRefusal, AnotherProgramsFileIsRefusedAndLeftByteForByte) {
    struct Case {
        const char* what;
        const char* sql;
        const char* reason;
    };
    const Case cases[] = {
        {"documents table with other columns",
         "CREATE TABLE documents (id INTEGER PRIMARY KEY, title TEXT, body TEXT);"
         "INSERT INTO documents (title, body) VALUES ('Minutes', 'Agreed the budget');",
         "its documents table has other columns"},
        {"documents table with one column more",
         "CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL, owner TEXT, "
         "PRIMARY KEY (collection, id)); INSERT INTO documents VALUES ('notes', '1', '{}', 'me');",
         "its documents table has other columns"},
        {"another program's tables",
         "CREATE TABLE invoices (number INTEGER PRIMARY KEY, total REAL);"
         "INSERT INTO invoices VALUES (1, 12.5); CREATE TABLE customers (name TEXT);",
         "it holds table \"invoices\", table \"customers\", which Cobalune never makes"},
        {"this program's table beside another's",
         "CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL, "
         "PRIMARY KEY (collection, id)); CREATE TABLE photos (id INTEGER PRIMARY KEY, image BLOB);",
         "it holds table \"photos\", which Cobalune never makes"},
        {"a view only", "CREATE VIEW totals AS SELECT 1 AS one;", "it holds view \"totals\", which Cobalune never makes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandMadeFile file(QString::fromUtf8(c.sql));
        const QByteArray before = bytesOf(file.path());
        ASSERT_FALSE(before.isEmpty());

        const QString error = awaitError(SqliteStore::open(file.dir.path()));
        EXPECT_EQ(error, QStringLiteral("%1 is not a Cobalune data file (%2), so it was left exactly as it is. Move it "
                                        "out of the data folder (or restore it to the program it belongs to) and "
                                        "start again.")
                             .arg(QDir::toNativeSeparators(file.path()), QString::fromUtf8(c.reason)));
        EXPECT_EQ(bytesOf(file.path()), before);
        EXPECT_EQ(QDir(file.dir.path()).entryList(QDir::Files), QStringList{"cobalune.db"});
    }
}

TEST(StoreOpenRefusal, ANewFileAndFilesOfThisProgramsShapeOpen) {
    struct Case {
        const char* what;
        QString sql;
    };
    const Case cases[] = {
        {"an empty file", QString()},
        {"the table and its index, not yet numbered", QString::fromUtf8(kOwnTable)},
        {"the table without its index", QStringLiteral("CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT "
                                                       "NULL, data TEXT NOT NULL, PRIMARY KEY (collection, id));")},
        {"with statistics", QString::fromUtf8(kOwnTable) +
                                QStringLiteral("INSERT INTO documents VALUES ('locations', 'a', '{\"n\":1}'); ANALYZE;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        if (c.sql.isEmpty()) {
            QFile empty(AppPaths::databasePath(dir.path()));
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        } else {
            runSql(AppPaths::databasePath(dir.path()), c.sql);
        }
        auto store = await(SqliteStore::open(dir.path()));
        await(store->put(QStringLiteral("locations"), QStringLiteral("b"), Json{{"n", 2}}));
        EXPECT_EQ(await(store->getById(QStringLiteral("locations"), QStringLiteral("b")))->data, (Json{{"n", 2}}));
    }
}

// ---- Permissions ----------------------------------------------------------

TEST(StoreOpenPermissions, AFileOrFolderThatMayNotBeChangedIsRefusedAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            UnprivilegedFolder folder;
            folder.makeDataFile();
            folder.lockDown(UnprivilegedFolder::readOnlyFile);
            const QString error = awaitError(SqliteStore::open(folder.path()));
            std::fputs(error.toUtf8().constData(), stderr);
            folder.finish(error.startsWith(QStringLiteral("Cobalune may not change its data file ")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "may not change its data file .*cobalune\\.db, so nothing could be saved\\. Give your user account "
        "permission to change that file, then start the app again\\.");
    EXPECT_EXIT(
        {
            UnprivilegedFolder folder;
            folder.makeDataFile();
            folder.lockDown(UnprivilegedFolder::readOnlyFolder);
            const QString error = awaitError(SqliteStore::open(folder.path()));
            std::fputs(error.toUtf8().constData(), stderr);
            folder.finish(error.startsWith(QStringLiteral("Cobalune may not write in its data folder ")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "may not write in its data folder .*, so nothing could be saved\\. Give your user account permission to "
        "change that folder, then start the app again\\.");
}

// ---- Another program writing ----------------------------------------------

class StoreOpenWhileLocked : public ::testing::Test {
protected:
    // The other program: a store on the same file holding a write transaction.
    TempStore other;
    void SetUp() override { await(other.store->holdWrites()); }
    void TearDown() override { await(other.store->endHeldWrites(false)); }

    StoreOpenOptions options(int lockWaitMs) {
        StoreOpenOptions o;
        o.lockWait = std::chrono::milliseconds(lockWaitMs);
        o.waiting = [this] { ++waitingCalls; };
        return o;
    }
    std::atomic<int> waitingCalls{0};
};

TEST_F(StoreOpenWhileLocked, AnOpenWaitsForTheWriteToEnd) {
    QTimer::singleShot(300, [this] { other.store->endHeldWrites(true); });
    auto store = await(SqliteStore::open(other.dir.path(), options(20000)));
    EXPECT_EQ(waitingCalls.load(), 1);
    await(store->put(QStringLiteral("locations"), QStringLiteral("a"), Json{{"n", 1}}));
}

TEST_F(StoreOpenWhileLocked, AnOpenThatWaitsTooLongFailsSayingWhy) {
    EXPECT_EQ(awaitError(SqliteStore::open(other.dir.path(), options(300))),
              QStringLiteral("Another program is writing to your data. Try again in a moment."));
    EXPECT_EQ(waitingCalls.load(), 1);
}

TEST_F(StoreOpenWhileLocked, AWriteMeetingTheLockSaysAnotherProgramIsWriting) {
    await(other.store->endHeldWrites(true));
    auto store = await(SqliteStore::open(other.dir.path()));
    await(other.store->holdWrites());
    EXPECT_EQ(awaitError(store->put(QStringLiteral("locations"), QStringLiteral("a"), Json{{"n", 1}})),
              QStringLiteral("Another program is writing to your data. Try again in a moment."));
}

TEST_F(StoreOpenWhileLocked, TheTestsOwnSqlWaitsForTheStoresWrite) {
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.store->endHeldWrites(true).waitForFinished();
    });
    runSql(other.databasePath(), QStringLiteral("INSERT INTO documents VALUES ('locations', 'x', '{}')"));
    release.join();
    EXPECT_EQ(await(other.store->getAll(QStringLiteral("locations"))).size(), 1);
}

}  // namespace
