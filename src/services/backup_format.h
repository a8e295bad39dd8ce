#pragma once
// The backup file: reading and checking its text, and writing it. Pure
// functions, run on a pool thread by BackupService.
#include "models/app_error.h"
#include "models/json.h"
#include "services/local_store.h"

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
// Deeper nesting than this is refused before parsing: no backup comes near
// it, and the parser and serializer must not be driven into the ground.
inline constexpr int maxDepth = 512;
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

// Parses the text (a leading byte-order mark is skipped) and runs every
// check of inspect, in order. Throws BackupFormatException for a refused file.
Json parseChecked(const QByteArray& text);
// What inspect gives for a document that passed parseChecked.
BackupInfo infoOf(const Json& backup);
// Moves the documents out of a checked backup, collection by collection.
// Throws AppError when a document is not a JSON object.
CollectionBatch takeCollections(Json&& backup);

// Writing is done in pieces so that a large store is never held as one
// tree and one text at once; the pieces joined are exactly Json::dump(2) of
// the whole backup object.
//
// One collection as its member of "collections" (documents in the given order).
std::string collectionMember(const QString& collection, const DocList& docs);
// The whole file from its header values and the members of its non-empty collections.
void write(QIODevice& out, const QString& appVersion, const Json& createdAt, qint64 documentCount,
           const std::vector<std::string>& members);

}  // namespace BackupFormat
