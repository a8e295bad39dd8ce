#pragma once
// What a database file holds, judged before the store changes anything in
// it: nothing yet (a new file), this program's documents table and its
// index, or something else, which is refused so that another program's file
// is never switched to a write-ahead log or given a table of ours.
#include <QString>
#include <optional>
#include <vector>

namespace StoreSchema {

// A row of sqlite_master.
struct Object {
    QString type;   // "table", "index", "view", "trigger"
    QString name;
    QString table;  // tbl_name
};

// A column of the documents table, as pragma table_info gives it.
struct Column {
    QString name;
    QString type;
    bool notNull = false;
    int primaryKeyPosition = 0;  // 0 when not part of the key
};

// Why a file holding these objects (and, when it has a documents table,
// these columns of it) is not this program's, or none when it may be opened.
// The reason is a phrase for a message, for example
// "its documents table has other columns".
std::optional<QString> foreignReason(const std::vector<Object>& objects, const std::vector<Column>& documentColumns);

// The message for a refused file at path.
QString refusalMessage(const QString& path, const QString& reason);

}  // namespace StoreSchema
