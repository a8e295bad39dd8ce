/*
 * Wraps one libpq connection to the document database and turns its failures into AppError
 * messages that name the server. The constructor connects through reconnect, which also checks the
 * encoding and sets the lock wait. exec runs one statement, insertRows upserts documents through a
 * prepared statement sent in pipelined batches, and eachRow streams a query's rows one at a time.
 * fail and failConnection are where errors leave. insertRows and eachRow read every pending result
 * before they throw, so the connection stays usable.
 */
#include "services/store/postgres_connection.h"

#include "models/app_error.h"
#include "services/store/sqlite_store.h"

#include <libpq-fe.h>

namespace Postgres {

namespace {

const char* const kInsertName = "insert_document";
// An upsert: a row whose collection and id already exist has its data replaced.
const char* const kInsert =
    "INSERT INTO documents (collection, id, data) VALUES ($1, $2, $3) "
    "ON CONFLICT (collection, id) DO UPDATE SET data = EXCLUDED.data";
// Rows sent before the server's answers are read; small enough that those
// answers always fit the socket's buffers.
constexpr size_t kPipelineBatch = 1000;

// libpq's messages span lines with a tab before the hint.
QString oneLine(const char* text) {
    // simplified collapses every run of whitespace, newlines and tabs included, into one space and
    // trims both ends.
    return QString::fromUtf8(text).simplified();
}

Result owned(PGresult* result) { return Result(result, PQclear); }

QString describe(PGconn* conn) {
    const QString host = QString::fromUtf8(PQhost(conn));
    const QString port = QString::fromUtf8(PQport(conn));
    const QString db = QString::fromUtf8(PQdb(conn));
    // Example: no host, port 5433 and database rota give localhost:5433 (database "rota").
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty()) where += QLatin1Char(':') + port;
    if (!db.isEmpty()) where += QStringLiteral(" (database \"%1\")").arg(db);
    return where;
}

}  // namespace

QString connectFailure(PGconn* conn) {
    QString message = QStringLiteral("Could not connect to the database server at %1: %2")
                          .arg(describe(conn), oneLine(PQerrorMessage(conn)));
    // The password hint is added when libpq reports that a password was needed or the message
    // reports failed authentication.
    if (PQconnectionNeedsPassword(conn) || message.contains(QStringLiteral("authentication failed")))
        message += QStringLiteral(" Check the user name, and its password in ~/.pgpass (or the file PGPASSFILE "
                                  "names).");
    return message;
}

Connection::Connection(const QString& conninfo) : m_conninfo(conninfo) {
    try {
        reconnect();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the half-made connection is
        // closed here.
        PQfinish(m_conn);
        throw;
    }
}

Connection::~Connection() { PQfinish(m_conn); }

void Connection::reconnect() {
    PQfinish(m_conn);
    // Prepared statements belong to the old session, so the new session must prepare the insert
    // again.
    m_prepared = false;
    m_conn = PQconnectdb(m_conninfo.toUtf8().constData());
    if (!m_conn) throw AppError(QStringLiteral("Could not connect to the database server: out of memory"));
    if (PQstatus(m_conn) != CONNECTION_OK) throw AppError(connectFailure(m_conn));
    if (PQsetClientEncoding(m_conn, "UTF8") != 0) failConnection();
    // Documents are stored as written, in UTF-8; another encoding would
    // refuse or change some of their text.
    const QString encoding = QString::fromUtf8(PQparameterStatus(m_conn, "server_encoding"));
    if (encoding != u"UTF8")
        throw AppError(QStringLiteral("The database at %1 uses the %2 encoding; Cobalune needs a UTF8 database "
                                      "(CREATE DATABASE ... ENCODING 'UTF8').")
                           .arg(where(), encoding));
    // A write that waits longer than this for another computer's fails, as
    // one waiting for another program on the local file does.
    exec("SET lock_timeout = '5s'");
}

void Connection::prepare() {
    Result result = owned(PQprepare(m_conn, kInsertName, kInsert, 3, nullptr));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(result.get());
    m_prepared = true;
}

QString Connection::where() const { return describe(m_conn); }

int Connection::backendPid() const { return PQbackendPID(m_conn); }

bool Connection::isBroken() const { return PQstatus(m_conn) != CONNECTION_OK; }

void Connection::failConnection() const {
    throw AppError(QStringLiteral("Lost the connection to the database server at %1: %2")
                       .arg(where(), oneLine(PQerrorMessage(m_conn))));
}

void Connection::fail(PGresult* result) const {
    // A lost connection is reported as such, not by the text of the result it broke.
    if (isBroken()) failConnection();
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const QString message = oneLine(primary ? primary : PQerrorMessage(m_conn));
    // lock_not_available: another computer holds the write lock past the wait.
    if (state == u"55P03") throw AppError(SqliteStore::busyMessage());
    // disk_full, out_of_memory, program_limit_exceeded on the server's side.
    if (state == u"53100")
        throw AppError(QStringLiteral("The database server at %1 could not store the data; its disk may be full "
                                      "(%2).")
                           .arg(where(), message));
    throw AppError(message);
}

Result Connection::exec(const char* sql, const Params& params) {
    Result result = owned(PQexecParams(m_conn, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                                       nullptr, 0));
    const ExecStatusType status = PQresultStatus(result.get());
    // Any status other than a finished command or a set of rows goes to fail, which throws on
    // every path.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get());
    return result;
}

void Connection::insertRows(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    if (!m_prepared) prepare();
    // Example: 2,500 rows go as three pipelines of 1,000, 1,000 and 500 rows, each synced and
    // drained before the next.
    for (size_t start = 0; start < rows.size(); start += kPipelineBatch) {
        const size_t end = std::min(rows.size(), start + kPipelineBatch);
        if (PQenterPipelineMode(m_conn) != 1) failConnection();
        for (size_t i = start; i < end; ++i) {
            const char* values[3] = {rows[i].collection->constData(), rows[i].id->constData(),
                                     rows[i].text->c_str()};
            if (PQsendQueryPrepared(m_conn, kInsertName, 3, values, nullptr, nullptr, 0) != 1) failConnection();
        }
        if (PQpipelineSync(m_conn) != 1) failConnection();
        Result firstError(nullptr, PQclear);
        for (;;) {
            PGresult* next = PQgetResult(m_conn);
            // In pipeline mode a null result only separates one query's results from the next; the
            // loop gives up only when the connection has dropped.
            if (!next) {
                if (isBroken()) failConnection();
                continue;
            }
            Result result = owned(next);
            const ExecStatusType status = PQresultStatus(next);
            if (status == PGRES_PIPELINE_SYNC) break;
            // Only the first fatal error is kept. Reading continues to the sync so that pipeline
            // mode can be left.
            if (status == PGRES_FATAL_ERROR && !firstError) firstError = std::move(result);
        }
        PQexitPipelineMode(m_conn);
        // Thrown only after pipeline mode is left, so the connection can run ordinary statements
        // again.
        if (firstError) fail(firstError.get());
    }
}

qint64 Connection::eachRow(const char* sql, const Params& params, const std::function<void(PGresult*)>& consume) {
    if (PQsendQueryParams(m_conn, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr, nullptr,
                          0) != 1 ||
        PQsetSingleRowMode(m_conn) != 1)
        failConnection();
    qint64 count = 0;
    Result failure(nullptr, PQclear);
    std::exception_ptr consumeFailure;
    // Every result is read, even after a failure, so the connection is ready
    // for the next statement.
    while (PGresult* next = PQgetResult(m_conn)) {
        Result result = owned(next);
        const ExecStatusType status = PQresultStatus(next);
        if (status == PGRES_SINGLE_TUPLE) {
            if (consumeFailure || failure) continue;
            try {
                consume(next);
                ++count;
            } catch (...) {
                // A consumer that throws stops further consumption. Its exception is kept and
                // rethrown after the drain, ahead of any server error.
                consumeFailure = std::current_exception();
            }
        } else if (status != PGRES_TUPLES_OK && !failure) {
            failure = std::move(result);
        }
    }
    if (consumeFailure) std::rethrow_exception(consumeFailure);
    if (failure) fail(failure.get());
    // A dropped connection can end the results without any error result, so the state is checked
    // last.
    if (isBroken()) failConnection();
    return count;
}

}  // namespace Postgres
