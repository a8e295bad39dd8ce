/*
 * Reads, checks and writes backup files. A backup is parsed into a BackupReader and then put
 * through check, so every reader that readChecked or readCheckedFile returns has passed all
 * checks. infoOf summarises a reader and takeCollections moves its documents out. Writing builds
 * the text by hand: writeHeader, then writeCollectionMember per collection, then writeEnd with the
 * same document count so that the brackets and newlines match.
 */
#include "services/backup/backup_format.h"

#include "models/models.h"
#include "services/store/collections.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace BackupFormat {

namespace {

[[noreturn]] void refuseUnreadable() {
    throw BackupFormatException(QStringLiteral(
        "That file isn't readable as a backup — it may be corrupted, or not a backup file at all."));
}

// A value as the messages show it: text as it is, anything else as JSON.
QString valueAsText(const Json* value) {
    if (!value || value->is_null()) return QStringLiteral("null");
    if (value->is_string()) return fromStd(value->get<std::string>());
    return fromStd(value->dump());
}

// Unsigned is tested first because an unsigned value also counts as integer, and a large one would
// not fit int64. Floats and text fail, so 2.0 is refused though 2 passes.
bool isWholeNumberAtMostCurrent(const Json* value) {
    if (!value) return false;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>() <= std::uint64_t(version);
    if (value->is_number_integer()) return value->get<std::int64_t>() <= version;
    return false;
}

void appendIndented(std::string& out, const std::string& text, const std::string& indent) {
    size_t from = 0;
    // After each newline the indent is inserted, so every line of a nested dump lines up under its
    // key, and text after the last newline is appended unchanged. "{\n  \"a\": 1\n}" becomes "{\n"
    // + indent + "  \"a\": 1\n" + indent + "}".
    for (size_t newline = text.find('\n'); newline != std::string::npos; newline = text.find('\n', from)) {
        out.append(text, from, newline + 1 - from);
        out += indent;
        from = newline + 1;
    }
    out.append(text, from, std::string::npos);
}

void writeAll(QIODevice& out, const std::string& text) {
    // A short write is a failure, reported with the device's error text.
    if (out.write(text.data(), qint64(text.size())) != qint64(text.size()))
        throw AppError(QStringLiteral("Could not write the backup: %1").arg(out.errorString()));
}

}  // namespace

namespace {

// The checks of inspect after the first, in order.
void check(const BackupReader& backup) {
    const auto& format = backup.format;
    // The marker test comes first, so a JSON file that is not a backup is named as such before its
    // version is looked at.
    if (!format || !format->is_string() || fromStd(format->get<std::string>()) != marker)
        throw BackupFormatException(QStringLiteral("That file isn't a Cobalune backup."));

    const Json* formatVersion = backup.formatVersion ? &*backup.formatVersion : nullptr;
    if (!isWholeNumberAtMostCurrent(formatVersion))
        throw BackupFormatException(QStringLiteral("That backup was made by a newer version of the app (format %1). "
                                                   "Update the app, then restore it.")
                                        .arg(valueAsText(formatVersion)));

    if (backup.collectionsKind != BackupReader::CollectionsKind::object)
        throw BackupFormatException(QStringLiteral("That backup is missing its data and cannot be restored."));
    // Every section is checked for shape before any is checked for its name, so a malformed
    // section is reported ahead of an unknown one.
    for (const auto& collection : backup.collections) {
        if (!collection.isObject)
            throw BackupFormatException(QStringLiteral("That backup's '%1' section is malformed.").arg(collection.name));
    }
    // Backups are made of the store's collections, which only ever hold the
    // known ones; a section of another name is from another program or was
    // edited, and restoring it would store data that nothing shows.
    for (const auto& collection : backup.collections) {
        if (!Collections::isKnown(collection.name))
            throw BackupFormatException(
                QStringLiteral("That backup has a '%1' section, which is not Cobalune data, so it cannot be restored.")
                    .arg(collection.name));
    }
}

[[noreturn]] void failToRead(const QString& path, const QString& reason) {
    throw AppError(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace

BackupReader readChecked(const QByteArray& text, BackupReader::Mode mode) {
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // A leading byte-order mark is skipped here by hand; the file path leaves it to the parser.
    if (text.startsWith("\xEF\xBB\xBF")) begin += 3;

    BackupReader backup(mode);
    if (!backup.parse(begin, end)) refuseUnreadable();
    check(backup);
    return backup;
}

BackupReader readCheckedFile(const QString& path, BackupReader::Mode mode) {
    // The parser skips a leading byte-order mark by itself.
    std::ifstream stream(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!stream) failToRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    BackupReader backup(mode);
    const bool parsed = backup.parse(stream);
    // The I/O error is checked before the parse result, so a failed read is not reported as a file
    // that is not a backup.
    if (stream.bad()) failToRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!parsed) refuseUnreadable();
    check(backup);
    return backup;
}

BackupInfo infoOf(const BackupReader& backup) {
    BackupInfo info;
    OptionalDate createdAt;
    if (backup.createdAt) {
        try {
            createdAt = dateFromJson(*backup.createdAt);
        } catch (const AppError&) {
            // A createdAt that dateFromJson rejects counts as absent, and like a missing one falls
            // back to 1970-01-01 00:00.
            createdAt.reset();
        }
    }
    info.createdAt = createdAt.value_or(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));

    const auto& appVersion = backup.appVersion;
    // Missing or null gives "unknown" rather than valueAsText's "null".
    info.appVersion = !appVersion || appVersion->is_null() ? QStringLiteral("unknown") : valueAsText(&*appVersion);

    for (const auto& collection : backup.collections) {
        info.collectionCounts.append({collection.name, collection.count});
        info.documentCount += collection.count;
    }
    return info;
}

CollectionBatch takeCollections(BackupReader&& backup) {
    // One document that is not a record refuses the whole restore before anything is moved.
    if (backup.notAnObject)
        throw AppError(QStringLiteral("That backup's document \"%1\" in '%2' is not a record, so nothing was restored.")
                           .arg(backup.notAnObject->second, backup.notAnObject->first));
    CollectionBatch batch;
    batch.reserve(backup.collections.size());
    for (auto& collection : backup.collections) batch.emplace_back(collection.name, std::move(collection.docs));
    // Cleared so the reader keeps no moved-from documents.
    backup.collections.clear();
    return batch;
}

void writeCollectionMember(QIODevice& out, const QString& collection, const DocList& docs) {
    // Each document is written as soon as its text is built, so only one document's text is held
    // at a time.
    static const std::string docIndent(6, ' ');
    std::string text = "    " + Json(toStd(collection)).dump() + ": {";
    bool first = true;
    for (const auto& doc : docs) {
        text += first ? "\n" : ",\n";
        first = false;
        text += docIndent;
        text += Json(toStd(doc.id)).dump();
        text += ": ";
        appendIndented(text, doc.data.dump(2), docIndent);
        writeAll(out, text);
        text.clear();
    }
    // An empty collection is written as {} on the name's line; otherwise the brace closes on its
    // own line at the name's indent.
    writeAll(out, docs.isEmpty() ? "}" : "\n    }");
}

void writeHeader(QIODevice& out, const QString& appVersion, const Json& createdAt, qint64 documentCount) {
    std::string header = "{\n  \"format\": " + Json(toStd(marker)).dump();
    header += ",\n  \"formatVersion\": " + Json(version).dump();
    header += ",\n  \"appVersion\": " + Json(toStd(appVersion)).dump();
    header += ",\n  \"createdAt\": " + createdAt.dump();
    header += ",\n  \"documentCount\": " + Json(documentCount).dump();
    header += ",\n  \"collections\": {";
    // Only with documents does the collections object open onto a new line; writeEnd makes the
    // matching choice from the same count.
    if (documentCount > 0) header += "\n";
    writeAll(out, header);
}

void writeEnd(QIODevice& out, qint64 documentCount) { writeAll(out, documentCount > 0 ? "\n  }\n}" : "}\n}"); }

}  // namespace BackupFormat
