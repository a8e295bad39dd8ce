/*
 * Tests the SQLite-backed document store: opening and its on-disk schema, reads and writes by
 * collection and id, refusal of documents that are not objects or are nested too deep,
 * all-or-nothing bulk writes, change streams delivered to watchers, and held writes and runs. Each
 * TEST_F gets a fresh store in a temporary folder from the fixture. A separate raw-SQL connection
 * plants damaged rows, or makes a chosen insert fail with kPlantedFailure until
 * stopFailingInserts. Futures are waited on with await or awaitError. A Recorder collects the id
 * lists a watch delivers, starting with the list current when the watch began.
 */
#include "services/store/sqlite_store.h"

#include "support/store_recorder.h"
#include "support/store_test_support.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// t is declared first so it is built before store binds to *t.store. Store must not be touched
// once a test resets t.store.
class SqliteStoreTest : public ::testing::Test {
protected:
    TempStore t;
    SqliteStore& store = *t.store;
};

// ---- Opening ---------------------------------------------------------------

TEST_F(SqliteStoreTest, CreatesSchemaVersionOneAndKeepsDataAcrossReopen) {
    await(store.put("employees", "a", doc(1)));
    // The store is dropped before the file is inspected through a plain sqlite3 connection.
    t.store.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(t.databasePath().toUtf8().constData(), &db), SQLITE_OK);
    // Returns the first column of the first row as text, or an empty string when the query yields
    // no row.
    auto single = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK);
        QString value;
        if (sqlite3_step(stmt) == SQLITE_ROW) value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    };
    // Schema version 1, WAL journaling and 16384-byte pages.
    EXPECT_EQ(single("PRAGMA user_version"), "1");
    EXPECT_EQ(single("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(single("PRAGMA page_size"), "16384");
    // Only the documents table and its collection index exist outside SQLite's own objects.
    EXPECT_EQ(single("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                     "WHERE name NOT LIKE 'sqlite_%' ORDER BY name)"),
              "documents,idx_documents_collection");
    // collection and id are both NOT NULL and form a two-part primary key (pk 1 and 2), and data
    // is NOT NULL but not part of the key.
    EXPECT_EQ(single("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || pk, ',') "
                     "FROM pragma_table_info('documents')"),
              "collection TEXT 1 1,id TEXT 1 2,data TEXT 1 0");
    sqlite3_close(db);

    // A fresh open on the same folder still finds the document written before the close.
    auto reopened = await(SqliteStore::open(t.dir.path()));
    auto found = await(reopened->getById("employees", "a"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data, doc(1));
}

TEST(SqliteStoreOpen, CreatesMissingDataFolder) {
    QTemporaryDir dir;
    const QString nested = dir.filePath("a/b");
    // The nested folder "a/b" does not exist beforehand, and open must create it.
    auto store = await(SqliteStore::open(nested));
    EXPECT_TRUE(QFile::exists(AppPaths::databasePath(nested)));
}

TEST(SqliteStoreOpen, FileThatIsNotADatabaseFailsAndStaysUntouched) {
    QTemporaryDir dir;
    const QString path = AppPaths::databasePath(dir.path());
    // About 10.8 KB of plain text where the database file would be.
    const QByteArray content = QByteArray("These are my notes, not a database.\n").repeated(300);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Open fails with SQLite's own message for a foreign file.
    EXPECT_EQ(awaitError(SqliteStore::open(dir.path())), "file is not a database");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes are unchanged, and no journal or WAL file is left beside it.
    EXPECT_EQ(f.readAll(), content);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cobalune.db"});
}

TEST(SqliteStoreOpen, FolderThatCannotHoldTheFileFails) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // "blocker" is a regular file, so no folder can be made beneath it.
    EXPECT_EQ(awaitError(SqliteStore::open(dir.filePath("blocker/data"))), "unable to open database file");
}

TEST(SqliteStoreOpen, ReadOnlyFolderFails) {
    // Permission bits do not stop root, so the test would not fail as expected.
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_EQ(awaitError(SqliteStore::open(dir.path())), "unable to open database file");
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// ---- Reads and writes ------------------------------------------------------

TEST_F(SqliteStoreTest, DocumentsRoundTripWithKeyOrderAndNumberKinds) {
    // Keys out of alphabetical order, a float written as 2.0, and nested arrays and objects.
    const Json data = Json::parse(R"({"zeta":1,"alpha":2.0,"list":[true,null,"x"],"map":{"b":1,"a":{"c":[]}}})");
    await(store.put("employees", "a", data));
    auto found = await(store.getById("employees", "a"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data.dump(), data.dump());
    // 2.0 must come back as a float, not as the integer 2.
    EXPECT_TRUE(found->data["alpha"].is_number_float());
    // A missing id, and the same id in another collection, both give an empty optional rather than
    // an error.
    EXPECT_FALSE(await(store.getById("employees", "missing")).has_value());
    EXPECT_FALSE(await(store.getById("service_users", "a")).has_value());
}

TEST_F(SqliteStoreTest, IdentifiersCompareAsText) {
    // Ids sort as bytes of text: "10" before "9", uppercase "B" before "a", and the multi-byte "é"
    // last.
    await(store.putAll("trainings", batchOf({"9", "a", "10", "B", "é", "1"})));
    EXPECT_EQ(idsOf(await(store.getAll("trainings"))), (QStringList{"1", "10", "9", "B", "a", "é"}));
}

TEST_F(SqliteStoreTest, QuotesAndSqlInNamesAreStoredLiterally) {
    // Only known collections are written, but any name reaches the reads, as a
    // value and never as SQL.
    const QString collection = R"(it's "quoted"; DROP TABLE documents; --)";
    const QString id = R"(x' OR '1'='1)";
    // Row written directly under the odd collection name, with its quote doubled for SQL.
    runSql(t.databasePath(), R"(INSERT INTO documents VALUES ('it''s "quoted"; DROP TABLE documents; --', 'p', '{}'))");
    await(store.put("locations", id, doc(1)));
    await(store.put("locations", "y", doc(2)));
    // The odd collection returns its one row, and the quoted id matches only itself, so both names
    // reach the query as values.
    EXPECT_EQ(idsOf(await(store.getAll(collection))), QStringList{"p"});
    EXPECT_EQ(idsOf(await(store.getIdRange("locations", id, id))), QStringList{id});
    EXPECT_FALSE(await(store.getById(collection, "y")).has_value());
    EXPECT_EQ(await(store.collections()), (QStringList{collection, "locations"}));
    await(store.remove("locations", id));
    EXPECT_EQ(idsOf(await(store.getAll("locations"))), QStringList{"y"});
}

// Collections are kept apart: writes and removes in employees leave the same ids in service_users
// untouched.
TEST_F(SqliteStoreTest, PutReplacesAndDeletesTouchOnlyTheirRows) {
    await(store.putAll("employees", batchOf({"a", "b", "c"})));
    await(store.putAll("service_users", batchOf({"a", "b"})));
    await(store.put("employees", "b", doc(42)));
    EXPECT_EQ(await(store.getById("employees", "b"))->data, doc(42));
    EXPECT_EQ(await(store.getAll("employees")).size(), 3);

    await(store.remove("employees", "a"));
    EXPECT_EQ(idsOf(await(store.getAll("employees"))), (QStringList{"b", "c"}));
    EXPECT_EQ(idsOf(await(store.getAll("service_users"))), (QStringList{"a", "b"}));

    await(store.deleteAll("employees"));
    EXPECT_TRUE(await(store.getAll("employees")).isEmpty());
    // A collection with no rows left is no longer listed.
    EXPECT_EQ(await(store.collections()), QStringList{"service_users"});
}

TEST_F(SqliteStoreTest, PutAllLaterEntryWithSameIdWins) {
    // Within one batch the later entry for "a" replaces the earlier one, leaving two rows.
    await(store.putAll("trainings", DocBatch{{"a", doc(1)}, {"b", doc(2)}, {"a", doc(3)}}));
    const DocList all = await(store.getAll("trainings"));
    ASSERT_EQ(idsOf(all), (QStringList{"a", "b"}));
    EXPECT_EQ(all[0].data, doc(3));
}

TEST_F(SqliteStoreTest, GetIdRangeOverAWeek) {
    QStringList days;
    for (int d = 1; d <= 21; ++d) days.append(QStringLiteral("2026-03-%1").arg(d, 2, 10, QChar('0')));
    // The days 2026-03-01 to 2026-03-21 go into two collections, so the range must stay within the
    // one asked for.
    await(store.putAll("rota_days", batchOf(days)));
    await(store.putAll("rota_draft_days", batchOf(days)));

    struct Case {
        const char* first;
        const char* last;
        QStringList expected;
    };
    // Both ends are inclusive: the week 9..15 is days.mid(8, 7), starting at index 8. A range
    // starting before the first day is clipped, and a reversed or later range is empty.
    const Case cases[] = {
        {"2026-03-09", "2026-03-15", days.mid(8, 7)},
        {"2026-03-01", "2026-03-01", {"2026-03-01"}},
        {"2026-02-23", "2026-03-02", {"2026-03-01", "2026-03-02"}},
        {"2026-03-15", "2026-03-09", {}},
        {"2026-04-01", "2026-04-07", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(idsOf(await(store.getIdRange("rota_days", c.first, c.last))), c.expected)
            << c.first << " .. " << c.last;
    }
}

TEST_F(SqliteStoreTest, RefusesToStoreWhatCouldNotBeReadBack) {
    Json deep = Json::object();
    // 600 nested objects, beyond the 512-level limit named in the error.
    for (int i = 0; i < 600; ++i) deep = Json{{"x", deep}};
    struct Case {
        Json data;
        QString error;
    };
    const Case cases[] = {
        {Json::array({1, 2}), R"(Document "a" in "trainings" is not a JSON object.)"},
        {Json("text"), R"(Document "a" in "trainings" is not a JSON object.)"},
        {deep, R"(Document "a" in "trainings" is nested more than 512 levels deep.)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(awaitError(store.put("trainings", "a", c.data)), c.error);
        // A valid "b" before the bad "a" does not get stored: the whole batch fails with the bad
        // document's message.
        EXPECT_EQ(awaitError(store.putAll("trainings", DocBatch{{"b", doc(1)}, {"a", c.data}})), c.error);
    }
    EXPECT_TRUE(await(store.getAll("trainings")).isEmpty());
}

// ---- Damaged rows ----------------------------------------------------------

TEST_F(SqliteStoreTest, RowThatIsNotAnObjectFailsEveryReadNamingIt) {
    // 100000 nested brackets as raw row text.
    const QString deep = QString("[").repeated(100000) + QString("]").repeated(100000);
    struct Case {
        QString text;
        QString error;
    };
    // Invalid JSON and empty text are reported the same way as a valid non-object.
    const Case cases[] = {
        {"[1,2]", R"(Document "abc" in "employees" is not a JSON object.)"},
        {R"("just text")", R"(Document "abc" in "employees" is not a JSON object.)"},
        {"{not json", R"(Document "abc" in "employees" is not a JSON object.)"},
        {"", R"(Document "abc" in "employees" is not a JSON object.)"},
        {deep, R"(Document "abc" in "employees" is nested more than 512 levels deep.)"},
    };
    // "abb" lies in the range "a".."b" beside "abc" and must stay readable by id once the damaged
    // row is gone from the reads.
    await(store.put("employees", "abb", doc(1)));
    for (const auto& c : cases) {
        // INSERT OR REPLACE reuses the same key, so each case replaces the previous damaged text.
        runSql(t.databasePath(), "INSERT OR REPLACE INTO documents VALUES ('employees', 'abc', '" + c.text + "')");
        EXPECT_EQ(awaitError(store.getAll("employees")), c.error);
        EXPECT_EQ(awaitError(store.getById("employees", "abc")), c.error);
        // Every read that reaches the damaged row fails and names its id and collection.
        EXPECT_EQ(awaitError(store.getIdRange("employees", "a", "b")), c.error);
    }
    EXPECT_EQ(await(store.getById("employees", "abb"))->data, doc(1));
}

TEST_F(SqliteStoreTest, FailedReReadKeepsTheWriteAndTellsNoListener) {
    const QString error = R"(Document "bad" in "employees" is not a JSON object.)";
    // The damaged row is present before the watch, so the watch's first read fails.
    runSql(t.databasePath(), "INSERT INTO documents VALUES ('employees', 'bad', '[]')");
    Recorder r;
    r.watch(store, "employees");

    // The write is stored, but the re-read that follows it fails on the damaged row and the error
    // is returned.
    EXPECT_EQ(awaitError(store.put("employees", "a", doc(1))), error);
    runSql(t.databasePath(), "DELETE FROM documents WHERE id = 'bad'");
    EXPECT_EQ(await(store.getById("employees", "a"))->data, doc(1));

    await(store.put("employees", "b", doc(2)));
    // The first entry is the watch's failed initial read. The failed re-read delivers nothing, and
    // the next good write delivers both ids.
    EXPECT_EQ(r.lists(), (std::vector<QStringList>{{"error: " + error}, {"a", "b"}}));
}

// ---- Atomic bulk writes ----------------------------------------------------

TEST_F(SqliteStoreTest, PutAllIsAllOrNothing) {
    await(store.putAll("employees", DocBatch{{"a", doc(1)}}));
    Recorder r;
    r.watch(store, "employees");
    // From here the insert of "b" in employees fails with kPlantedFailure.
    failInsertOf(t.databasePath(), "employees", "b");

    // "a" is not changed to doc(9) and "c" is not added, because the failing middle entry undoes
    // the whole batch.
    EXPECT_EQ(awaitError(store.putAll("employees", DocBatch{{"a", doc(9)}, {"b", doc(2)}, {"c", doc(3)}})),
              kPlantedFailure);
    const DocList all = await(store.getAll("employees"));
    EXPECT_EQ(idsOf(all), QStringList{"a"});
    EXPECT_EQ(all[0].data, doc(1));

    // The failed transaction is not left open: later writes commit.
    stopFailingInserts(t.databasePath(), "employees", "b");
    await(store.put("employees", "d", doc(4)));
    // The watcher saw only its initial list and the later committed write.
    EXPECT_EQ(r.lists(), (std::vector<QStringList>{{"a"}, {"a", "d"}}));
}

TEST_F(SqliteStoreTest, ReplaceAllIsAllOrNothing) {
    await(store.putAll("employees", batchOf({"a", "b"})));
    await(store.putAll("service_users", batchOf({"x"})));
    Recorder r;
    r.watch(store, "employees");
    failInsertOf(t.databasePath(), "service_users", "y");

    // The failure is planted in the second collection. Employees, already replaced in the same
    // call, must roll back too.
    const CollectionBatch batch{{"employees", batchOf({"c"})}, {"service_users", batchOf({"x", "y"})}};
    EXPECT_EQ(awaitError(store.replaceAll(batch)), kPlantedFailure);
    EXPECT_EQ(idsOf(await(store.getAll("employees"))), (QStringList{"a", "b"}));
    EXPECT_EQ(idsOf(await(store.getAll("service_users"))), QStringList{"x"});
    EXPECT_EQ(r.lists(), (std::vector<QStringList>{{"a", "b"}}));
}

TEST_F(SqliteStoreTest, PutCollectionsIsAllOrNothingAcrossCollections) {
    await(store.putAll("employees", DocBatch{{"a", doc(1)}}));
    await(store.putAll("service_users", DocBatch{{"x", doc(1)}}));
    Recorder staffEvents, clientEvents;
    staffEvents.watch(store, "employees");
    clientEvents.watch(store, "service_users");
    failInsertOf(t.databasePath(), "employees", "b");

    // service_users is written first but is undone by the failure in employees.
    const CollectionBatch batch{{"service_users", DocBatch{{"x", doc(9)}}}, {"employees", DocBatch{{"a", doc(9)}, {"b", doc(2)}}}};
    EXPECT_EQ(awaitError(store.putCollections(batch)), kPlantedFailure);
    EXPECT_EQ(await(store.getById("service_users", "x"))->data, doc(1));
    EXPECT_EQ(await(store.getById("employees", "a"))->data, doc(1));
    EXPECT_FALSE(await(store.getById("employees", "b")).has_value());

    stopFailingInserts(t.databasePath(), "employees", "b");
    await(store.putCollections(batch));
    EXPECT_EQ(await(store.getById("service_users", "x"))->data, doc(9));
    EXPECT_EQ(await(store.getById("employees", "a"))->data, doc(9));
    // Nothing for the failed write, one whole list each for the committed one.
    EXPECT_EQ(staffEvents.lists(), (std::vector<QStringList>{{"a"}, {"a", "b"}}));
    // The committed write changes x's data but not its ids, so the list repeats.
    EXPECT_EQ(clientEvents.lists(), (std::vector<QStringList>{{"x"}, {"x"}}));
}

TEST_F(SqliteStoreTest, PutCollectionsNotifiesEachWrittenCollectionOnceInBatchOrder) {
    std::vector<QString> order;
    QObject context;
    auto watchOrder = [&](const QString& c) {
        return store.watch(c, &context, [&order, c](const DocListEvent& e) {
            order.push_back(c + ":" + idsOf(*e.docs).join(','));
        });
    };
    auto s1 = watchOrder("employees");
    auto s2 = watchOrder("service_users");
    auto s3 = watchOrder("untouched");
    // Waiting on a read lets the watches' initial lists arrive, so clear() drops them.
    await(store.getAll("employees"));
    order.clear();

    // service_users appears twice and is notified once with both ids, in first-appearance order.
    // The empty time_off_requests entry and "untouched" produce nothing.
    await(store.putCollections({{"service_users", batchOf({"x"})}, {"employees", batchOf({"a"})},
                                {"service_users", batchOf({"y"})}, {"time_off_requests", {}}}));
    await(store.getAll("employees"));
    EXPECT_EQ(order, (std::vector<QString>{"service_users:x,y", "employees:a"}));

    order.clear();
    // A batch holding only empty entries finishes at once and reaches no listener.
    auto nothing = store.putCollections({{"employees", {}}});
    EXPECT_TRUE(nothing.isFinished());
    await(store.getAll("employees"));
    EXPECT_TRUE(order.empty());
}

TEST_F(SqliteStoreTest, ReplaceAllReplacesEverythingAndNotifiesInChannelOrder) {
    await(store.putAll("employees", batchOf({"a"})));
    await(store.putAll("service_users", batchOf({"x"})));
    await(store.putAll("compliance_records", batchOf({"o"})));

    std::vector<QString> order;
    QObject context;
    auto watchOrder = [&](const QString& c) {
        return store.watch(c, &context, [&order, c](const DocListEvent& e) {
            order.push_back(c + ":" + idsOf(*e.docs).join(','));
        });
    };
    auto s1 = watchOrder("service_users");
    auto s2 = watchOrder("employees");
    await(store.getAll("employees"));
    order.clear();

    // Collections not named in the batch are emptied. service_users, though absent, is reported
    // first with its empty list.
    await(store.replaceAll({{"employees", batchOf({"b", "c"})}, {"settings", batchOf({"n"})}}));
    EXPECT_EQ(order, (std::vector<QString>{"service_users:", "employees:b,c"}));
    // compliance_records is gone entirely, and settings now exists.
    EXPECT_EQ(await(store.collections()), (QStringList{"employees", "settings"}));
}

// ---- Change streams --------------------------------------------------------

TEST_F(SqliteStoreTest, WatchDeliversCurrentListThenOneWholeListPerWrite) {
    Recorder r;
    r.watch(store, "employees");
    // Writes in order, each to check one rule of delivery.
    await(store.put("employees", "b", doc(1)));
    await(store.putAll("employees", batchOf({"a", "c"})));
    await(store.put("locations", "z", doc(1)));
    await(store.remove("employees", "missing"));
    await(store.remove("employees", "c"));
    await(store.deleteAll("employees"));

    // The locations write sends nothing here. Removing a missing id still sends the unchanged
    // list, and deleteAll sends an empty one.
    EXPECT_EQ(r.lists(), (std::vector<QStringList>{{}, {"b"}, {"a", "b", "c"}, {"a", "b", "c"}, {"a", "b"}, {}}));
    // Every event arrived on the test's own thread.
    EXPECT_FALSE(r.offThread);
}

TEST_F(SqliteStoreTest, EmptyPutAllDoesNothingAtAll) {
    Recorder r;
    r.watch(store, "employees");
    await(store.getAll("employees"));
    // An empty batch is finished before it is awaited and sends nothing beyond the initial list.
    auto future = store.putAll("employees", {});
    EXPECT_TRUE(future.isFinished());
    await(future);
    await(store.getAll("employees"));
    EXPECT_EQ(r.lists(), (std::vector<QStringList>{{}}));
}

TEST_F(SqliteStoreTest, WritesAroundTheInitialReadAreNeitherLostNorRepeated) {
    // None of these are awaited before watch() is called: the initial read
    // lands between them on the worker.
    auto first = store.put("employees", "a", doc(1));
    Recorder early;
    early.watch(store, "employees");
    auto second = store.put("employees", "b", doc(2));
    Recorder late;
    late.watch(store, "employees");
    auto third = store.put("employees", "c", doc(3));
    await(first);
    await(second);
    await(third);

    // The early watch's initial read runs after the first put, so its first list already holds
    // "a". The late watch starts at "a","b". Neither sees a list twice.
    EXPECT_EQ(early.lists(), (std::vector<QStringList>{{"a"}, {"a", "b"}, {"a", "b", "c"}}));
    EXPECT_EQ(late.lists(), (std::vector<QStringList>{{"a", "b"}, {"a", "b", "c"}}));
}

TEST_F(SqliteStoreTest, CancelBeforeInitialReadReceivesNothingAndLeavesNoListener) {
    DocBatch big;
    // About a megabyte of documents, so the worker is still busy when the subscription is dropped.
    for (int i = 0; i < 2000; ++i) big.push_back({QString::number(i), Json{{"text", std::string(500, 'x')}}});
    auto busy = store.putAll("employees", big);  // keeps the worker busy past the cancel
    Recorder r;
    r.watch(store, "employees");
    // Cancelling before the initial read runs means no initial list, no later list, and no
    // listener left behind.
    r.subscription.reset();
    await(busy);
    await(store.put("employees", "x", doc(1)));

    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(store.listenerCount("employees"), 0);
}

TEST_F(SqliteStoreTest, CancelOrLostContextStopsDelivery) {
    Recorder cancelled, dropped, destroyed, kept;
    for (Recorder* r : {&cancelled, &dropped, &destroyed, &kept}) r->watch(store, "employees");
    await(store.getAll("employees"));
    // All four listeners are registered once their initial reads are done.
    ASSERT_EQ(store.listenerCount("employees"), 4);

    // Three ways to stop delivery: cancel, drop the subscription, or destroy the context object.
    // Each removes the listener at once, before any write.
    cancelled.subscription->cancel();
    dropped.subscription.reset();
    destroyed.context.reset();
    EXPECT_EQ(store.listenerCount("employees"), 1);
    await(store.put("employees", "a", doc(1)));

    for (Recorder* r : {&cancelled, &dropped, &destroyed}) EXPECT_EQ(r->lists(), (std::vector<QStringList>{{}}));
    EXPECT_EQ(kept.lists(), (std::vector<QStringList>{{}, {"a"}}));
}

TEST_F(SqliteStoreTest, CancelAfterEventWasQueuedSuppressesIt) {
    Recorder r;
    r.watch(store, "employees");
    auto write = store.put("employees", "a", doc(1));
    // waitForFinished blocks without running the event loop, so the initial list and the write's
    // list are both queued but undelivered.
    write.waitForFinished();  // both events are queued, none delivered yet
    // Cancelling now suppresses both queued events.
    r.subscription->cancel();
    await(store.getAll("employees"));
    EXPECT_TRUE(r.events.empty());
}

TEST_F(SqliteStoreTest, SubscriptionMayOutliveTheStore) {
    Recorder r;
    r.watch(store, "employees");
    await(store.getAll("employees"));
    // The store is destroyed first, and dropping the subscription afterwards must still work.
    t.store.reset();
    r.subscription.reset();
    EXPECT_EQ(r.lists(), (std::vector<QStringList>{{}}));
}

// ---- Lifetime --------------------------------------------------------------

TEST(SqliteStoreLifetime, LastReferenceDroppedOnTheWorkerDoesNotHang) {
    QTemporaryDir dir;
    auto store = await(SqliteStore::open(dir.path()));
    DocBatch big;
    for (int i = 0; i < 2000; ++i) big.push_back({QString::number(i), Json{{"text", std::string(500, 'x')}}});
    // Queued first, so the read below sees all 2000 documents.
    auto busy = store->putAll("employees", big);
    // The continuation runs on the worker once the read is done, and by then
    // its captured reference is the last one.
    QFuture<int> counted = store->getAll("employees").then([store](const DocList& docs) { return int(docs.size()); });
    store.reset();
    // 2000 documents were read, and the store's destruction on the worker did not block.
    EXPECT_EQ(await(counted), 2000);
    EXPECT_TRUE(busy.isFinished());
}

}  // namespace

namespace {

// ---- Held writes -----------------------------------------------------------

TEST_F(SqliteStoreTest, HeldWritesAreCommittedWholeOrUndoneWhole) {
    await(store.put("employees", "a", doc(1)));
    struct Case {
        const char* name;
        bool commit;
        bool plantFailure;
        QStringList expected;
    };
    // Commit keeps both held writes, undo drops them, and a planted failure drops the run even
    // when commit is asked for.
    const Case cases[] = {
        {"committed", true, false, {"a", "b", "c"}},
        {"undone", false, false, {"a"}},
        {"a failed write undoes the run", true, true, {"a"}},
    };
    for (const Case& c : cases) {
        // From here the insert of "x" in employees fails with kPlantedFailure.
        if (c.plantFailure) failInsertOf(t.databasePath(), "employees", "x");
        // Starts the held run. The writes below stay uncommitted until endHeldWrites.
        await(store.holdWrites());
        await(store.put("employees", "b", doc(2)));
        await(store.putAll("employees", batchOf({"c"})));
        // The run reads its own writes.
        EXPECT_EQ(idsOf(await(store.getAll("employees"))), (QStringList{"a", "b", "c"})) << c.name;
        if (c.plantFailure) {
            EXPECT_EQ(awaitError(store.put("employees", "x", doc(3))), kPlantedFailure);
            // Once a write in the run has failed, later writes fail too instead of being stored
            // alone.
            EXPECT_EQ(awaitError(store.put("employees", "d", doc(4))), kPlantedFailure) << "a later write stored alone";
            // Ending the run reports the earlier failure, even with commit requested.
            EXPECT_EQ(awaitError(store.endHeldWrites(c.commit)), kPlantedFailure);
            stopFailingInserts(t.databasePath(), "employees", "x");
        } else {
            await(store.endHeldWrites(c.commit));
        }
        // Another connection sees exactly what was committed.
        auto reopened = await(SqliteStore::open(t.dir.path()));
        EXPECT_EQ(idsOf(await(reopened->getAll("employees"))), c.expected) << c.name;
        reopened.reset();
        // Resets employees to the single "a" for the next case.
        await(store.deleteAll("employees"));
        await(store.put("employees", "a", doc(1)));
    }
}

}  // namespace

namespace {

// ---- Held runs ---------------------------------------------------------------

// While a run is held, only its own jobs go ahead: another caller neither
// sees nor joins half a run, and listeners hear of it only once it is stored.
TEST_F(SqliteStoreTest, AHeldRunKeepsEveryoneElseWaitingUntilItEnds) {
    struct Case {
        const char* name;
        // Three endings: commit, drop, or release of the last reference with no end call.
        std::optional<bool> commit;  // none: the run is released without an end
        QStringList seenAfter;
    };
    const Case cases[] = {
        {"committed", true, {"a", "b", "c"}},
        {"dropped", false, {"a"}},
        {"released without an end", std::nullopt, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        await(store.deleteAll("employees"));
        await(store.put("employees", "a", doc(1)));
        Recorder r;
        r.watch(store, "employees");
        // Waits until the initial list has arrived, so later counts start at 1.
        ASSERT_TRUE(spinUntil([&] { return r.events.size() == 1; }));

        std::shared_ptr<HeldRun> run = await(store.holdRun());
        // The run's own jobs go through this store, and outside jobs wait behind it.
        const std::shared_ptr<LocalStore> held = run->store();
        await(held->put("employees", "b", doc(2)));
        await(held->putAll("employees", batchOf({"c"})));
        EXPECT_EQ(idsOf(await(held->getAll("employees"))), (QStringList{"a", "b", "c"})) << "the run reads its own writes";

        // A read, a write and a second run from outside, all queued while the run is held.
        QFuture<DocList> outsideRead = store.getAll("employees");
        QFuture<void> outsideWrite = store.put("employees", "z", doc(9));
        QFuture<std::shared_ptr<HeldRun>> secondRun = store.holdRun();
        // Gives the waiting jobs 100 ms in which they must not run.
        spinFor(100);
        EXPECT_FALSE(outsideRead.isFinished());
        EXPECT_FALSE(outsideWrite.isFinished());
        EXPECT_FALSE(secondRun.isFinished()) << "one run at a time";
        EXPECT_EQ(r.events.size(), 1u) << "listeners hear nothing of a run that may yet be dropped";

        if (c.commit) await(run->end(*c.commit));
        // Dropping the last reference releases the run, so the waiting jobs can go ahead.
        run.reset();
        EXPECT_EQ(idsOf(await(outsideRead)), c.seenAfter) << "the waiting read sees the run whole or not at all";
        await(outsideWrite);
        // The second run gets its turn only now and is ended at once with a commit.
        await(await(secondRun)->end(true));
        QStringList afterWrite = c.seenAfter;
        afterWrite << "z";
        ASSERT_TRUE(spinUntil([&] { return r.lists().back() == afterWrite; }));
        // Only a committed run adds its own list between the initial list and the one after "z".
        std::vector<QStringList> expected{{"a"}};
        if (c.commit == true) expected.push_back(c.seenAfter);
        expected.push_back(afterWrite);
        EXPECT_EQ(r.lists(), expected);
    }
}

TEST_F(SqliteStoreTest, AHeldRunWithAFailedWriteStoresNothing) {
    await(store.put("employees", "a", doc(1)));
    failInsertOf(t.databasePath(), "employees", "x");
    std::shared_ptr<HeldRun> run = await(store.holdRun());
    await(run->store()->put("employees", "b", doc(2)));
    EXPECT_EQ(awaitError(run->store()->put("employees", "x", doc(3))), kPlantedFailure);
    // After the failed write, later writes in the run fail too.
    EXPECT_EQ(awaitError(run->store()->put("employees", "d", doc(4))), kPlantedFailure);
    QFuture<DocList> outsideRead = store.getAll("employees");
    // The run ends with the failure, and the queued outside read then sees only "a".
    EXPECT_EQ(awaitError(run->end(true)), kPlantedFailure);
    EXPECT_EQ(idsOf(await(outsideRead)), QStringList{"a"});
    stopFailingInserts(t.databasePath(), "employees", "x");
    // A fresh connection confirms that nothing from the failed run was stored.
    auto reopened = await(SqliteStore::open(t.dir.path()));
    EXPECT_EQ(idsOf(await(reopened->getAll("employees"))), QStringList{"a"});
}

}  // namespace
