/*
 * Supplies the staff list's cards from each EmployeeModel, including the name, three text lines,
 * an initial badge and a badge colour chosen by role. Group entries are turned into client names
 * through a map that the screen supplies after the model exists.
 */
#include "ui/screens/employees/employee_list_model.h"

#include "models/group_names.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/record_fields.h"

#include <QColor>

namespace {
const QColor lightTeal(0xB2, 0xDF, 0xDB);
const QColor lightIndigo(0xC5, 0xCA, 0xE9);
}  // namespace

void EmployeeListModel::setClientNames(QHash<QString, QString> namesById) {
    m_clientNames = std::move(namesById);
    // Emits dataChanged for every row so the cards redraw with the new group names; an empty model
    // is skipped because index(rowCount() - 1) would be invalid.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

QStringList EmployeeListModel::cardLines(const EmployeeModel& staff) const {
    QStringList shownGroups;
    for (const QString& entry : staff.assignedGroups) shownGroups << GroupNames::shown(entry, m_clientNames);
    // An employee with no groups shows "Groups: None".
    const QString groups = shownGroups.isEmpty() ? QStringLiteral("None") : shownGroups.join(QStringLiteral(", "));
    const QString birth =
        staff.dateOfBirth ? staff.dateOfBirth->date().toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("N/A");
    return {QStringLiteral("%1 • %2h • %3").arg(staff.role, decimalText(staff.contractHours), staff.placeOfService),
            QStringLiteral("Groups: %1").arg(groups), QStringLiteral("DOB: %1").arg(birth)};
}

QVariant EmployeeListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const EmployeeModel& staff = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return staff.name;
    case Qt::AccessibleTextRole:
        // Screen readers get the name followed by the three card lines, all joined with ", ".
        return QStringList{staff.name, cardLines(staff).join(QStringLiteral(", "))}.join(QStringLiteral(", "));
    case IdRole:
        return staff.id;
    case CardRole::Lines:
        return cardLines(staff);
    case CardRole::AvatarText:
        return initialOf(staff.name);
    case CardRole::AvatarColor:
        // Role "Nurse" gets one badge colour and every other role gets the second.
        return staff.role == QStringLiteral("Nurse") ? lightTeal : lightIndigo;
    default:
        return {};
    }
}
