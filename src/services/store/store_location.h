#pragma once
// Where the documents live: the local data file (the default) or a
// PostgreSQL server named by a postgresql:// address. The address comes from
// --store, else $COBALUNE_STORE, else the desktop program's saved choice.
// Passwords are never kept in a saved choice: libpq reads them from
// ~/.pgpass (or the file $PGPASSFILE names).
#include "services/store/document_store.h"
#include "services/store/sqlite_store.h"

#include <QFuture>
#include <QString>
#include <memory>

namespace StoreLocation {

// Whether the location names a server (postgresql:// or postgres://).
bool isServer(const QString& location);

// The location in force: given (from the command line) when not empty, else
// $COBALUNE_STORE, else saved; empty means the local data file.
QString chosen(const QString& given, const QString& saved = {});

// The address fit to be saved: without the password a URL may carry.
QString withoutPassword(const QString& location);

// Opens the store at the location: the data file in dataDir when it is
// empty, the server otherwise. Anything else is refused with a message
// saying what to give.
QFuture<std::shared_ptr<DocumentStore>> open(const QString& location, const QString& dataDir,
                                             StoreOpenOptions options = {});

// Whether the store at the location can be opened now: the server reached,
// the login accepted and the database Cobalune's (or empty). Fails with the
// message open would give. The local data file needs no test.
QFuture<void> check(const QString& location);

}  // namespace StoreLocation
