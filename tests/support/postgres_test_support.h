#pragma once
// A database of its own on the tests' private PostgreSQL server, whose
// address ctest passes in $COBALUNE_TEST_POSTGRES (tests/postgres/
// test_server.sh starts the server). Without that variable, or when the
// server does not answer, the test fails with the reason: nothing is
// skipped.
//
//   TestDatabase db;                      // cobalune_<pid>_<n>, dropped at the end
//   auto store = await(PostgresStore::open(db.url()));
//   db.runSql("DELETE FROM documents");   // reaches under the store
#include "support/test_support.h"

#include <QRegularExpression>
#include <QString>
#include <atomic>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

// The server's address, or a test failure saying why there is none.
inline QString testServerUrl() {
    const QString url = qEnvironmentVariable("COBALUNE_TEST_POSTGRES");
    if (url.isEmpty())
        ADD_FAILURE() << "COBALUNE_TEST_POSTGRES is not set: run the tests through ctest, whose postgres fixture "
                         "starts a private server (tests/postgres/test_server.sh)";
    return url;
}

// Runs SQL on a connection of its own; fails the test on error.
inline void runServerSql(const QString& url, const QString& sql) {
    PGconn* conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << "Cannot reach the test server at " << url.toStdString() << ": " << PQerrorMessage(conn);
        PQfinish(conn);
        return;
    }
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql.toStdString() << ": " << PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
}

class TestDatabase {
public:
    TestDatabase() : m_server(testServerUrl()) {
        static std::atomic<int> count{0};
        m_name = QStringLiteral("cobalune_%1_%2").arg(getpid()).arg(++count);
        runServerSql(m_server, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_name));
        m_url = QString(m_server).replace(QRegularExpression(QStringLiteral("^(postgres(?:ql)?://[^/?]*)/[^?]*")),
                                          QStringLiteral("\\1/") + m_name);
    }
    ~TestDatabase() {
        if (!m_server.isEmpty()) runServerSql(m_server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& url() const { return m_url; }
    void runSql(const QString& sql) const { runServerSql(m_url, sql); }

private:
    QString m_server;
    QString m_name;
    QString m_url;
};
