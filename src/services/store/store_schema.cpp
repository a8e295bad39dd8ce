/*
 * Decides whether a SQLite file's schema belongs to this store, and words the refusal when it does
 * not. The schema arrives as its sqlite_master rows and the documents table's columns.
 * foreignReason accepts an empty file at once. Otherwise it refuses, in this order: any object
 * outside the known set, then a missing documents table, then columns laid out other than
 * expected.
 */
#include "services/store/store_schema.h"

#include <QDir>
#include <QStringList>

namespace StoreSchema {

namespace {

const QString kDocuments = QStringLiteral("documents");

// The known objects are any sqlite_stat table, the documents table and its two indexes: the named
// one and SQLite's automatic index. A view or trigger never qualifies.
bool isOwnObject(const Object& object) {
    if (object.name.startsWith(QLatin1String("sqlite_stat"))) return true;  // statistics of ANALYZE
    if (object.type == u"table") return object.name == kDocuments;
    if (object.type == u"index")
        return object.table == kDocuments && (object.name == u"idx_documents_collection" ||
                                              object.name == u"sqlite_autoindex_documents_1");
    return false;
}

// Columns must match in count, order, name, upper-cased type, NOT NULL and key position. The key
// is (collection, id), so data has position 0.
bool hasOwnColumns(const std::vector<Column>& columns) {
    const std::vector<Column> expected = {
        {QStringLiteral("collection"), QStringLiteral("TEXT"), true, 1},
        {QStringLiteral("id"), QStringLiteral("TEXT"), true, 2},
        {QStringLiteral("data"), QStringLiteral("TEXT"), true, 0},
    };
    if (columns.size() != expected.size()) return false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Column& have = columns[i];
        const Column& want = expected[i];
        if (have.name != want.name || have.type.toUpper() != want.type || have.notNull != want.notNull ||
            have.primaryKeyPosition != want.primaryKeyPosition)
            return false;
    }
    return true;
}

}  // namespace

std::optional<QString> foreignReason(const std::vector<Object>& objects, const std::vector<Column>& documentColumns) {
    if (objects.empty()) return std::nullopt;
    QStringList others;
    bool hasDocuments = false;
    for (const Object& object : objects) {
        if (object.type == u"table" && object.name == kDocuments) hasDocuments = true;
        if (!isOwnObject(object)) others << QStringLiteral("%1 \"%2\"").arg(object.type, object.name);
    }
    if (!others.isEmpty()) {
        // Only three foreign objects are named. With five of them, the list names the first three
        // and ends " and 2 more".
        constexpr int listed = 3;
        QString list = QStringList(others.mid(0, listed)).join(QStringLiteral(", "));
        if (others.size() > listed) list += QStringLiteral(" and %1 more").arg(others.size() - listed);
        return QStringLiteral("it holds %1, which Cobalune never makes").arg(list);
    }
    // This check runs only once no foreign object was found, so a file that also lacks the table
    // reports the foreign objects instead.
    if (!hasDocuments) return QStringLiteral("it has no documents table");
    if (!hasOwnColumns(documentColumns)) return QStringLiteral("its documents table has other columns");
    return std::nullopt;
}

QString refusalMessage(const QString& path, const QString& reason) {
    return QStringLiteral("%1 is not a Cobalune data file (%2), so it was left exactly as it is. Move it out of "
                          "the data folder (or restore it to the program it belongs to) and start again.")
        .arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace StoreSchema
