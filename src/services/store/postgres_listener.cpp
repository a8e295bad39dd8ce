/*
 * Runs PostgresListener's loop on its own thread. Each pass connects, sends LISTEN on the change
 * channel, then waits on the socket and hands notices from other connections to the handlers. A
 * failure at any step closes the connection, reports the loss once and tries again after a pause.
 * m_stop, set by the destructor, ends every wait within about kWakeMs. tried is called after each
 * attempt and once more when the loop exits.
 */
#include "services/store/postgres_listener.h"

#include "services/store/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>

#include <chrono>

namespace {

// kRetryMs is the pause between attempts. kWakeMs bounds each sleep and each poll, so m_stop is
// seen within about 200 ms.
constexpr int kRetryMs = 1000;
constexpr int kWakeMs = 200;

QString lostMessage(PGconn* conn, const QString& why) {
    return QStringLiteral("Lost the connection to the database server at %1 (%2); trying again. Changes from other "
                          "computers show once it is back.")
        .arg(QString::fromUtf8(PQhost(conn)), why.simplified());
}

}  // namespace

PostgresListener::PostgresListener(QString conninfo, Handlers handlers)
    : m_conninfo(std::move(conninfo)), m_handlers(std::move(handlers)), m_thread([this] { run(); }) {}

PostgresListener::~PostgresListener() {
    m_stop = true;
    m_thread.join();
}

// Sleeps in kWakeMs steps, so 1000 ms is five steps. It stops after the step in which m_stop turns
// true.
bool PostgresListener::pause(int ms) {
    for (int waited = 0; waited < ms && !m_stop; waited += kWakeMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(kWakeMs));
    return !m_stop;
}

void PostgresListener::run() {
    const QByteArray conninfo = m_conninfo.toUtf8();
    // A server that does not answer must not keep the store from closing for long.
    const char* keywords[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {conninfo.constData(), "5", nullptr};
    bool lost = false;
    while (!m_stop) {
        // With expand_dbname set to 1, libpq expands a dbname value that is itself a connection
        // string or URI into its parameters, so conninfo passes through whole.
        PGconn* conn = PQconnectdbParams(keywords, values, 1);
        QString failure;
        if (PQstatus(conn) != CONNECTION_OK) {
            failure = QString::fromUtf8(PQerrorMessage(conn));
        } else {
            const QByteArray listen = QByteArray("LISTEN ") + Postgres::kChangeChannel;
            PGresult* result = PQexec(conn, listen.constData());
            if (PQresultStatus(result) != PGRES_COMMAND_OK) failure = QString::fromUtf8(PQerrorMessage(conn));
            PQclear(result);
        }
        if (failure.isEmpty()) {
            // regained fires only after a loss was reported, never on the first connection.
            m_handlers.tried();
            if (lost) m_handlers.regained();
            lost = false;
            pollfd watched{PQsocket(conn), POLLIN, 0};
            while (!m_stop) {
                // poll waits at most kWakeMs so that m_stop is checked again. EINTR just loops.
                // Any other poll error, or a failed read of input, ends listening and counts as a
                // loss.
                if (poll(&watched, 1, kWakeMs) < 0 && errno != EINTR) break;
                if (PQconsumeInput(conn) != 1) break;
                QStringList changed;
                while (PGnotify* note = PQnotifies(conn)) {
                    const QString collection = QString::fromUtf8(note->extra);
                    // Skips notices sent by the store's own connection, whose watchers were told
                    // already, and keeps each collection once per batch.
                    if (note->be_pid != m_handlers.ownPid() && !changed.contains(collection)) changed << collection;
                    PQfreemem(note);
                }
                if (!changed.isEmpty()) m_handlers.changed(changed);
            }
            if (!m_stop) failure = QString::fromUtf8(PQerrorMessage(conn));
        }
        // Only the first failed attempt after listening worked (or the very first attempt) is
        // reported. Later retries stay quiet until regained.
        if (!m_stop && !lost) {
            m_handlers.lost(lostMessage(conn, failure));
            lost = true;
        }
        m_handlers.tried();
        PQfinish(conn);
        if (!pause(kRetryMs)) break;
    }
    m_handlers.tried();
}
