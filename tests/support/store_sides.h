#pragma once
// The two stores, behind one face, so one table of tests runs on both: the
// local data file and a database of its own on the tests' PostgreSQL server.
// Each side opens its store, opens another store on the same data (a second
// program, or another computer), and reaches under the store to plant a
// failing insert or a damaged row.
#include "services/store/postgres_store.h"
#include "services/store/sqlite_store.h"
#include "support/postgres_test_support.h"
#include "support/store_test_support.h"

struct SqliteSide {
    TempStore temp;
    std::shared_ptr<DocumentStore> store = temp.store;
    const QString elsewhere = QStringLiteral("by another program");

    std::shared_ptr<DocumentStore> openAnother() { return await(SqliteStore::open(temp.dir.path())); }
    void failInsertOf(const QString& collection, const QString& id) {
        ::failInsertOf(temp.databasePath(), collection, id);
    }
    void stopFailingInserts(const QString& collection, const QString& id) {
        ::stopFailingInserts(temp.databasePath(), collection, id);
    }
    // A row written under the store, its text exactly as given.
    void plantRow(const QString& collection, const QString& id, const QString& text) {
        char* sql = sqlite3_mprintf("INSERT OR REPLACE INTO documents VALUES (%Q, %Q, %Q)",
                                    collection.toUtf8().constData(), id.toUtf8().constData(),
                                    text.toUtf8().constData());
        runSql(temp.databasePath(), QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
};

struct PostgresSide {
    TestDatabase database;
    std::shared_ptr<DocumentStore> store = await(PostgresStore::open(database.url()));
    const QString elsewhere = QStringLiteral("on another computer");

    ~PostgresSide() {
        if (store) store->waitForQueuedJobs();
    }
    std::shared_ptr<DocumentStore> openAnother() { return await(PostgresStore::open(database.url())); }
    void failInsertOf(const QString& collection, const QString& id) {
        database.runSql(QStringLiteral(
            "CREATE OR REPLACE FUNCTION planted_failure() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
            "IF NEW.collection = TG_ARGV[0] AND NEW.id = TG_ARGV[1] THEN RAISE EXCEPTION 'Planted failure'; END IF; "
            "RETURN NEW; END $f$"));
        database.runSql(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON documents FOR EACH ROW EXECUTE FUNCTION "
                                       "planted_failure($a$%2$a$, $a$%3$a$)")
                            .arg(triggerName(collection, id), collection, id));
    }
    void stopFailingInserts(const QString& collection, const QString& id) {
        database.runSql(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON documents").arg(triggerName(collection, id)));
    }
    void plantRow(const QString& collection, const QString& id, const QString& text) {
        database.runSql(QStringLiteral("INSERT INTO documents VALUES ($a$%1$a$, $a$%2$a$, $a$%3$a$) "
                                       "ON CONFLICT (collection, id) DO UPDATE SET data = EXCLUDED.data")
                            .arg(collection, id, text));
    }

private:
    static QString triggerName(const QString& collection, const QString& id) {
        return QStringLiteral("\"fail %1 %2\"").arg(collection, id);
    }
};
