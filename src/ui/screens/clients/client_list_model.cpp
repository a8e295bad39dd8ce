/*
 * Turns each stored client into the text and colour a card list draws. data looks up the record at
 * the row and answers each role from it: the name, the card's lines, avatar initials and a colour
 * chosen by location, with an empty value for any other role.
 */
#include "ui/screens/clients/client_list_model.h"

#include "ui/widgets/card_list_view.h"
#include "ui/widgets/initial_badge.h"

#include <QColor>

namespace {
const QColor lightBlue(0xBB, 0xDE, 0xFB);
const QColor lightPurple(0xE1, 0xBE, 0xE7);
}  // namespace

// Builds three lines: the address, or a placeholder when it is empty; then group, location and
// staffing, e.g. "General • Leicester • Staff: AM(2) PM(1)"; then the number of assigned staff
// ids.
QStringList ClientListModel::cardLines(const ServiceUserModel& client) {
    return {client.address.isEmpty() ? QStringLiteral("No address provided") : client.address,
            QStringLiteral("%1 • %2 • Staff: AM(%3) PM(%4)")
                .arg(client.group, client.location)
                .arg(client.staff_required_am)
                .arg(client.staff_required_pm),
            QStringLiteral("Group Members: %1").arg(client.assignedStaffIds.size())};
}

QString ClientListModel::avatarText(const ServiceUserModel& client) {
    if (!client.initials.isEmpty()) return client.initials;
    return initialOf(client.name);
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const ServiceUserModel& client = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return client.name;
    case Qt::AccessibleTextRole:
        return QStringList{client.name, cardLines(client).join(QStringLiteral(", "))}.join(QStringLiteral(", "));
    case IdRole:
        return client.id;
    case CardRole::Lines:
        return cardLines(client);
    case CardRole::AvatarText:
        return avatarText(client);
    case CardRole::AvatarColor:
        // Only the exact location "Leicester" gets lightBlue; every other location, empty
        // included, gets lightPurple.
        return client.location == QStringLiteral("Leicester") ? lightBlue : lightPurple;
    default:
        return {};
    }
}
