/*
 * Table model for one month of availability: one row per day of the month, column 0 for the date
 * and one further column per shift pattern. Values live in a MonthMap keyed by
 * AvailabilityMonth::dayKey. setMonth replaces everything under a model reset, while toggle and
 * setAll edit the map in place and emit dataChanged for the cells they touch. data answers display
 * and accessible text, plus AvailableRole for pattern cells and TodayRole for any cell.
 */
#include "ui/screens/availability/availability_grid_model.h"

void AvailabilityGridModel::setMonth(const QDate& firstDay, const QList<ShiftPattern>& patterns,
                                     AvailabilityMonth::MonthMap month) {
    beginResetModel();
    m_first = firstDay;
    m_dates = AvailabilityMonth::datesInMonth(firstDay);
    m_patterns = patterns;
    m_month = std::move(month);
    endResetModel();
}

QStringList AvailabilityGridModel::patternIds() const {
    QStringList ids;
    for (const ShiftPattern& pattern : m_patterns) ids << pattern.id;
    return ids;
}

void AvailabilityGridModel::toggle(const QModelIndex& index) {
    // Invalid indexes and the date column are ignored.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() == 0) return;
    const QDate day = m_dates.at(index.row());
    const QString& pattern = m_patterns.at(index.column() - 1).id;
    // The stored value is the opposite of what isAvailable reports for that day and pattern.
    m_month.insert(AvailabilityMonth::dayKey(day, pattern), !AvailabilityMonth::isAvailable(m_month, day, pattern));
    emit dataChanged(index, index);
}

void AvailabilityGridModel::setAll(bool value, const QString& patternId) {
    AvailabilityMonth::setAll(m_month, m_first, patternIds(), value, patternId);
    // The whole pattern area is reported as changed, even when patternId limits setAll to one
    // pattern. Nothing is emitted when there are no days or no patterns, since index(0, 1) would
    // then be invalid.
    if (!m_dates.isEmpty() && !m_patterns.isEmpty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1));
}

int AvailabilityGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_dates.size());
}

int AvailabilityGridModel::columnCount(const QModelIndex& parent) const {
    // One extra column for the date: three patterns make four columns.
    return parent.isValid() ? 0 : int(m_patterns.size()) + 1;
}

QVariant AvailabilityGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const QDate day = m_dates.at(index.row());
    // For example, "05 Mon" in an English locale.
    const QString dayText = day.toString(QStringLiteral("dd ddd"));
    // TodayRole is answered before the column check, so date cells answer it too.
    if (role == TodayRole) return day == QDate::currentDate();
    if (index.column() == 0) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return dayText;
        return {};
    }
    const ShiftPattern& pattern = m_patterns.at(index.column() - 1);
    const bool available = AvailabilityMonth::isAvailable(m_month, day, pattern.id);
    switch (role) {
    case AvailableRole:
        return available;
    case Qt::DisplayRole:
        return available ? QStringLiteral("Available") : QStringLiteral("Unavailable");
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1 %2: %3")
            .arg(dayText, pattern.name, available ? QStringLiteral("available") : QStringLiteral("unavailable"));
    default:
        return {};
    }
}

QVariant AvailabilityGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("Date");
    // value() gives a default pattern for an out-of-range section, so its header is that pattern's
    // default (empty) name.
    return m_patterns.value(section - 1).name;
}
