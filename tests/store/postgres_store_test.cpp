// What only the server store meets: a server that is not there, a login it
// refuses, a database that holds another program's table, a connection that
// drops while the program runs.
#include "services/store/postgres_store.h"

#include "support/postgres_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList idsOf(const DocList& docs) {
    QStringList ids;
    for (const auto& d : docs) ids.append(d.id);
    return ids;
}

TEST(PostgresStoreOpen, AServerThatCannotBeReachedOrRefusesTheLoginSaysWhereAndWhy) {
    QTemporaryDir nowhere;
    const QString server = testServerUrl();
    const QString host = QRegularExpression(QStringLiteral("host=([^&]+)")).match(server).captured(1);
    struct Case {
        QString url;
        QString start;
        QString contains;
    };
    const Case cases[] = {
        {"postgresql://cobalune_test@/rota?host=" + nowhere.path(),
         "Could not connect to the database server at " + nowhere.path() + ":5432 (database \"rota\"): ",
         "No such file or directory"},
        {"postgresql://ghost@/postgres?host=" + host,
         "Could not connect to the database server at " + host + ":5432 (database \"postgres\"): ",
         "role \"ghost\" does not exist"},
        {"postgresql://cobalune_test@/no_such_database?host=" + host,
         "Could not connect to the database server at " + host + ":5432 (database \"no_such_database\"): ",
         "database \"no_such_database\" does not exist"},
    };
    for (const Case& c : cases) {
        const QString error = awaitError(PostgresStore::open(c.url));
        EXPECT_TRUE(error.startsWith(c.start)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.contains)) << error.toStdString();
        EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
    }
}

TEST(PostgresStoreOpen, ADatabaseWithAnotherProgramsDocumentsTableIsRefusedAndLeftAsItIs) {
    TestDatabase database;
    database.runSql("CREATE TABLE documents (collection text, id text, body jsonb)");
    database.runSql("INSERT INTO documents VALUES ('a', 'b', '{}')");
    const QString error = awaitError(PostgresStore::open(database.url()));
    EXPECT_TRUE(error.startsWith("The database at ")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("has a documents table that is not Cobalune's (its columns differ), so it was left "
                               "exactly as it is. Give Cobalune a database of its own."))
        << error.toStdString();
    // Still there, unchanged.
    database.runSql("SELECT body FROM documents WHERE collection = 'a'");
}

TEST(PostgresStoreOpen, TwoStoresOpeningOneNewDatabaseAtOnceBothSucceed) {
    TestDatabase database;
    QFuture<std::shared_ptr<PostgresStore>> first = PostgresStore::open(database.url());
    QFuture<std::shared_ptr<PostgresStore>> second = PostgresStore::open(database.url());
    auto a = await(first);
    auto b = await(second);
    await(a->put("employees", "e", Json{{"n", 1}}));
    EXPECT_EQ(await(b->getById("employees", "e"))->data, (Json{{"n", 1}}));
    a->waitForQueuedJobs();
    b->waitForQueuedJobs();
}

// The server ends every connection of the store (a restart, a network cut).
void dropConnections(const TestDatabase& database) {
    database.runSql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()");
}

TEST(PostgresStoreConnection, ALostConnectionFailsWhatWasInFlightOnceIsReportedToWatchersAndIsTakenUpAgain) {
    TestDatabase database;
    auto store = await(PostgresStore::open(database.url()));
    await(store->put("employees", "a", Json::object()));
    QObject context;
    std::vector<DocListEvent> events;
    auto subscription = store->watch("employees", &context, [&](const DocListEvent& e) { events.push_back(e); });
    ASSERT_TRUE(spinUntil([&] { return events.size() == 1; }));

    dropConnections(database);
    // The first statement after the cut fails, naming the server; it is not sent again.
    const QString lost = awaitError(store->put("employees", "b", Json::object()));
    EXPECT_TRUE(lost.startsWith("Lost the connection to the database server at ")) << lost.toStdString();
    // Watchers are told, then get the collection again once listening is back.
    ASSERT_TRUE(spinUntil([&] { return events.size() >= 3; }));
    EXPECT_FALSE(events[1].ok());
    EXPECT_TRUE(events[1].error.startsWith("Lost the connection to the database server at ")) << events[1].error.toStdString();
    EXPECT_TRUE(events[1].error.contains("trying again")) << events[1].error.toStdString();
    ASSERT_TRUE(events.back().ok());
    EXPECT_EQ(idsOf(*events.back().docs), QStringList{"a"});

    // The next statement connects again; another computer's write is heard again.
    await(store->put("employees", "c", Json::object()));
    auto other = await(PostgresStore::open(database.url()));
    await(other->put("employees", "d", Json::object()));
    EXPECT_TRUE(spinUntil([&] { return events.back().ok() && idsOf(*events.back().docs).contains("d"); }));
    EXPECT_EQ(idsOf(await(store->getAll("employees"))), (QStringList{"a", "c", "d"}));

    // A read, which writes nothing, is simply made again on a new connection.
    dropConnections(database);
    EXPECT_EQ(idsOf(await(store->getIdRange("employees", "a", "c"))), (QStringList{"a", "c"}));
    subscription.reset();
    store->waitForQueuedJobs();
    other->waitForQueuedJobs();
}

}  // namespace
