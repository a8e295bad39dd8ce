#pragma once
// What a staff member's group entry shows. Memberships made on the groups
// screen hold the client's identifier, those picked in the staff dialog the
// client's name: an identifier shows the client's name, or "(removed)" when it
// names no client any more; any other entry shows as it is.
#include <QHash>
#include <QString>
#include <QUuid>

namespace GroupNames {

inline QString shown(const QString& entry, const QHash<QString, QString>& clientNamesById) {
    if (const auto name = clientNamesById.constFind(entry); name != clientNamesById.constEnd()) return *name;
    if (!QUuid::fromString(entry).isNull()) return QStringLiteral("(removed)");
    return entry;
}

}  // namespace GroupNames
