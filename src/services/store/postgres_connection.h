#pragma once
// One libpq connection to the database server, as the PostgreSQL store uses
// it: statements with bound parameters only, results owned, and the server's
// errors turned into messages a manager can act on.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace Postgres {

using Result = std::unique_ptr<pg_result, void (*)(pg_result*)>;

// A parameter's text; a QByteArray or std::string outlives the call.
using Params = std::vector<const char*>;

// The channel every write announces its collections on.
inline constexpr const char* kChangeChannel = "cobalune_documents";

// One row to insert or replace: collection, id, document text.
struct Row {
    const QByteArray* collection;
    const QByteArray* id;
    const std::string* text;
};

class Connection {
public:
    // Connects with the libpq connection string or URL, as given. Throws
    // AppError "Could not connect to the database server at ...: ..." when
    // the server cannot be reached or refuses the login.
    explicit Connection(const QString& conninfo);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    pg_conn* raw() const { return m_conn; }
    // "host:port (database "name")", for messages; never the password.
    QString where() const;
    // The server process of this connection, which its own notifications name.
    int backendPid() const;
    bool isBroken() const;
    // Connects again after a lost connection; throws as the constructor does.
    void reconnect();

    // Runs one statement; throws AppError with the server's message.
    Result exec(const char* sql, const Params& params = {});
    // Inserts or replaces every row, sent in pipelined batches so a large
    // restore does not wait for the server once per row.
    void insertRows(const std::vector<Row>& rows);
    // Runs a query and hands each row to consume as it arrives; gives how
    // many there were. The whole result is never held.
    qint64 eachRow(const char* sql, const Params& params, const std::function<void(pg_result*)>& consume);

private:
    void prepare();
    [[noreturn]] void fail(pg_result* result) const;
    [[noreturn]] void failConnection() const;

    QString m_conninfo;
    pg_conn* m_conn = nullptr;
    // The insert is prepared once per connection, on its first write.
    bool m_prepared = false;
};

// The message for a connection that could not be made or was lost.
QString connectFailure(pg_conn* conn);

}  // namespace Postgres
