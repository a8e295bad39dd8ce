/*
 * Exposes a list of holiday timestamps as a flat card list, one row per stored entry, showing only
 * the date part with a fixed icon.
 */
#include "ui/screens/holidays_list/holiday_list_model.h"

#include "models/date_text.h"
#include "ui/widgets/card_list_view.h"

int HolidayListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_holidays.size());
}

QVariant HolidayListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    // The time of day is dropped, and every role works on the date alone.
    const QDate day = m_holidays.at(index.row()).date();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return dateText(day, QStringLiteral("dddd, dd MMMM yyyy"));
    // UserRole carries the QDate that the page's remove action reads.
    case Qt::UserRole:
        return day;
    case CardRole::AvatarIcon:
        return QStringLiteral("beach_access");
    default:
        return {};
    }
}

void HolidayListModel::setHolidays(const QList<QDateTime>& holidays) {
    // The whole list is replaced, so views get a reset rather than row-level changes.
    beginResetModel();
    m_holidays = holidays;
    endResetModel();
}
