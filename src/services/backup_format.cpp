/*
 * Checks a backup's JSON text parsed as one tree, and writes a backup as text. parseChecked scans
 * the nesting and parses, then refuses the text at the first check that fails, in a fixed order:
 * unreadable, wrong format marker, too new a version, missing or malformed collections. infoOf and
 * takeCollections rely on a tree that passed, since they call at("collections") on it.
 * collectionMember and write lay the text out as a two-space dump of the whole backup, with each
 * collection's documents indented beneath it.
 */
#include "services/backup_format.h"

#include "models/models.h"

namespace BackupFormat {

namespace {

[[noreturn]] void refuseUnreadable() {
    throw BackupFormatException(QStringLiteral(
        "That file isn't readable as a backup — it may be corrupted, or not a backup file at all."));
}

// A value as the messages show it: text as it is, anything else as JSON.
QString valueAsText(const Json* value) {
    // A missing member and a JSON null both show as "null".
    if (!value || value->is_null()) return QStringLiteral("null");
    if (value->is_string()) return fromStd(value->get<std::string>());
    return fromStd(value->dump());
}

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Whether objects and arrays nest no deeper than maxDepth. A scan of the
// bytes outside strings, so no input can make it recurse.
bool nestingWithinLimit(const char* begin, const char* end) {
    // A backslash skips the next byte, so an escaped quote does not end the string; closing
    // brackets only lower the depth, and a mismatched one is left for the parser to refuse.
    int depth = 0;
    bool inString = false;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') ++p;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

bool isWholeNumberAtMostCurrent(const Json* value) {
    if (!value) return false;
    // Only integer kinds pass, so 1.0 stored as a floating-point number is refused.
    if (value->is_number_unsigned()) return value->get<std::uint64_t>() <= std::uint64_t(version);
    if (value->is_number_integer()) return value->get<std::int64_t>() <= version;
    return false;
}

// Re-indents a nested dump: the indent is added after every newline, so a document dumped at depth
// 0 lines up at depth 3.
void appendIndented(std::string& out, const std::string& text, const std::string& indent) {
    for (const char c : text) {
        out += c;
        if (c == '\n') out += indent;
    }
}

void writeAll(QIODevice& out, const std::string& text) {
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw AppError(QStringLiteral("Could not write the backup: %1").arg(out.errorString()));
}

}  // namespace

Json parseChecked(const QByteArray& text) {
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // A leading three-byte mark is skipped so that both the scan and the parse start at the JSON
    // text.
    if (text.startsWith("\xEF\xBB\xBF")) begin += 3;
    // The nesting is checked before parsing, so a text nested too deeply is refused without being
    // parsed.
    if (!nestingWithinLimit(begin, end)) refuseUnreadable();

    // With exceptions turned off, the parser gives a discarded value on a syntax error instead of
    // throwing.
    Json backup = Json::parse(begin, end, nullptr, false);
    if (backup.is_discarded() || !backup.is_object()) refuseUnreadable();

    const Json* format = member(backup, "format");
    if (!format || !format->is_string() || fromStd(format->get<std::string>()) != marker)
        throw BackupFormatException(QStringLiteral("That file isn't a Cobalune backup."));

    const Json* formatVersion = member(backup, "formatVersion");
    if (!isWholeNumberAtMostCurrent(formatVersion))
        throw BackupFormatException(QStringLiteral("That backup was made by a newer version of the app (format %1). "
                                                   "Update the app, then restore it.")
                                        .arg(valueAsText(formatVersion)));

    const Json* collections = member(backup, "collections");
    if (!collections || !collections->is_object())
        throw BackupFormatException(QStringLiteral("That backup is missing its data and cannot be restored."));
    // Each collection must itself be an object; the first one that is not is named in the message.
    for (const auto& [name, docs] : collections->items()) {
        if (!docs.is_object())
            throw BackupFormatException(QStringLiteral("That backup's '%1' section is malformed.").arg(fromStd(name)));
    }
    return backup;
}

BackupInfo infoOf(const Json& backup) {
    BackupInfo info;
    OptionalDate createdAt;
    if (const Json* value = member(backup, "createdAt")) {
        try {
            createdAt = dateFromJson(*value);
        } catch (const AppError&) {
            createdAt.reset();
        }
    }
    // A missing or unreadable createdAt falls back to the fixed date built here.
    info.createdAt = createdAt.value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));

    const Json* appVersion = member(backup, "appVersion");
    // A non-string appVersion is shown as its JSON text.
    info.appVersion = !appVersion || appVersion->is_null() ? QStringLiteral("unknown") : valueAsText(appVersion);

    for (const auto& [name, docs] : backup.at("collections").items()) {
        info.collectionCounts.append({fromStd(name), qint64(docs.size())});
        info.documentCount += qint64(docs.size());
    }
    return info;
}

CollectionBatch takeCollections(Json&& backup) {
    CollectionBatch batch;
    auto& collections = backup.at("collections").get_ref<Json::object_t&>();
    batch.reserve(collections.size());
    for (auto& [name, docs] : collections) {
        const QString collection = fromStd(name);
        DocBatch stored;
        stored.reserve(docs.size());
        for (auto& [id, data] : docs.get_ref<Json::object_t&>()) {
            // A single non-object document stops the whole batch, so replaceAll is never given
            // part of the file.
            if (!data.is_object())
                throw AppError(QStringLiteral("That backup's document \"%1\" in '%2' is not a record, so nothing "
                                              "was restored.")
                                   .arg(fromStd(id), collection));
            stored.push_back({fromStd(id), std::move(data)});
        }
        // Each collection's emptied object is released once its documents are moved, so the tree
        // and the batch are never both whole at once.
        docs = Json();
        batch.emplace_back(collection, std::move(stored));
    }
    return batch;
}

std::string collectionMember(const QString& collection, const DocList& docs) {
    static const std::string docIndent(6, ' ');
    // The collection member sits at depth 2 (four spaces) and its documents at depth 3 (six).
    std::string out = "    " + Json(toStd(collection)).dump() + ": {";
    bool first = true;
    for (const auto& doc : docs) {
        out += first ? "\n" : ",\n";
        first = false;
        out += docIndent;
        out += Json(toStd(doc.id)).dump();
        out += ": ";
        appendIndented(out, doc.data.dump(2), docIndent);
    }
    // An empty collection closes as {} on the same line, as dump(2) writes an empty object.
    out += docs.isEmpty() ? "}" : "\n    }";
    return out;
}

void write(QIODevice& out, const QString& appVersion, const Json& createdAt, qint64 documentCount,
           const std::vector<std::string>& members) {
    std::string header = "{\n  \"format\": " + Json(toStd(marker)).dump();
    header += ",\n  \"formatVersion\": " + Json(version).dump();
    header += ",\n  \"appVersion\": " + Json(toStd(appVersion)).dump();
    header += ",\n  \"createdAt\": " + createdAt.dump();
    header += ",\n  \"documentCount\": " + Json(documentCount).dump();
    header += ",\n  \"collections\": {";
    writeAll(out, header);
    for (size_t i = 0; i < members.size(); ++i) {
        writeAll(out, i == 0 ? "\n" : ",\n");
        writeAll(out, members[i]);
    }
    // With no members the collections object is written as {}, matching dump(2).
    writeAll(out, members.empty() ? "}\n}" : "\n  }\n}");
}

}  // namespace BackupFormat
