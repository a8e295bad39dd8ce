#pragma once
// The backup file: reading and checking its text, and writing it. Pure
// functions, run on a pool thread by BackupService.
#include "models/app_error.h"
#include "models/json.h"
#include "services/backup/backup_reader.h"
#include "services/store/local_store.h"

#include <QByteArray>
#include <QIODevice>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <string>
#include <vector>

namespace BackupFormat {
inline const QString marker = QStringLiteral("penderak-cobalune-backup");
inline constexpr int version = 1;
}  // namespace BackupFormat

// A backup file that inspect refuses; the message is shown as it is.
class BackupFormatException : public AppError {
public:
    using AppError::AppError;
    void raise() const override { throw *this; }
    BackupFormatException* clone() const override { return new BackupFormatException(*this); }
};

struct BackupInfo {
    QDateTime createdAt;
    QString appVersion;
    qint64 documentCount = 0;
    QList<QPair<QString, qint64>> collectionCounts;  // in the file's order
};

namespace BackupFormat {

// Reads the text (a leading byte-order mark is skipped) in one pass and runs
// every check of inspect, in order. Throws BackupFormatException for a
// refused file. collectDocuments also keeps the documents.
BackupReader readChecked(const QByteArray& text, BackupReader::Mode mode);
// The same for a file, read as it is parsed so its text is never held whole.
// Throws AppError when the file cannot be read.
BackupReader readCheckedFile(const QString& path, BackupReader::Mode mode);
// What inspect gives for a file that passed readChecked.
BackupInfo infoOf(const BackupReader& backup);
// The documents of a file read with collectDocuments, collection by
// collection. Throws AppError when a document is not a JSON object.
CollectionBatch takeCollections(BackupReader&& backup);

// Writing is done in pieces so that a large store is never held as one
// tree and one text at once; the pieces joined are exactly Json::dump(2) of
// the whole backup object.
//
// The file is its header (writeHeader), the members of "collections"
// (writeCollectionMember), each after the first preceded by ",\n", and its
// end (writeEnd). The document count, known before the documents are read,
// tells whether the collections object is empty.
void writeHeader(QIODevice& out, const QString& appVersion, const Json& createdAt, qint64 documentCount);
// One collection as its member of "collections" (documents in the given
// order), written to out document by document.
void writeCollectionMember(QIODevice& out, const QString& collection, const DocList& docs);
void writeEnd(QIODevice& out, qint64 documentCount);

}  // namespace BackupFormat
