#pragma once
// A store in a temporary folder for tests, and ways to reach under it.
//
//   TempStore t;                        // opens cobalune.db in a fresh folder
//   await(t.store->put("employees", "a", Json{{"name", "A"}}));
//   failInsertOf(t.databasePath(), "employees", "b");   // later inserts of employees/b abort
//   QString error = awaitError(t.store->replaceAll(batch));   // "Planted failure"
//
// failInsertOf plants a trigger through a second connection, so the store
// itself needs no test hook: every insert of that document aborts its
// statement with the message "Planted failure", which rolls the whole putAll
// or replaceAll back. runSql plants damaged rows the same way.
#include "services/platform/app_paths.h"
#include "services/store/sqlite_store.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

inline const QString kPlantedFailure = QStringLiteral("Planted failure");

// What a save says when another program changed what it was about to overwrite.
inline const QString kWeekRefusal = QStringLiteral(
    "This week was changed by another program while you were editing. Reload to see the changes; your edits stay on "
    "screen until you leave.");
inline const QString kRecordRefusal = QStringLiteral(
    "This record was changed by another program while you were editing. Reload to see the changes; your edits stay "
    "on screen until you leave.");

// Runs SQL on its own connection to the database file; fails the test on error.
inline void runSql(const QString& databasePath, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath.toUtf8().constData(), &db), SQLITE_OK);
    // The store under test may be writing; wait for it as the store waits for others.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message.toStdString();
}

// Makes every later insert of that document fail with kPlantedFailure.
inline void failInsertOf(const QString& databasePath, const QString& collection, const QString& id) {
    char* sql = sqlite3_mprintf(
        "CREATE TRIGGER IF NOT EXISTS \"fail %w %w\" BEFORE INSERT ON documents "
        "WHEN NEW.collection = %Q AND NEW.id = %Q BEGIN SELECT RAISE(ABORT, 'Planted failure'); END",
        collection.toUtf8().constData(), id.toUtf8().constData(), collection.toUtf8().constData(),
        id.toUtf8().constData());
    runSql(databasePath, QString::fromUtf8(sql));
    sqlite3_free(sql);
}

inline void stopFailingInserts(const QString& databasePath, const QString& collection, const QString& id) {
    char* sql = sqlite3_mprintf("DROP TRIGGER IF EXISTS \"fail %w %w\"", collection.toUtf8().constData(),
                                id.toUtf8().constData());
    runSql(databasePath, QString::fromUtf8(sql));
    sqlite3_free(sql);
}

struct TempStore {
    TempStore() : store(await(SqliteStore::open(dir.path()))) {}
    // A load still running when a test ends would otherwise release the store
    // on its worker, while the folder is already being removed.
    ~TempStore() {
        if (store) store->waitForQueuedJobs();
    }
    QString databasePath() const { return AppPaths::databasePath(dir.path()); }

    QTemporaryDir dir;
    std::shared_ptr<SqliteStore> store;
};
