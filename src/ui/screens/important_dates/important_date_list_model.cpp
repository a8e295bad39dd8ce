/*
 * Holds a copy of a client's dates plus m_order, which maps each shown row to a list position, and
 * answers view roles from it. In page style the rows are sorted by date; in manager style they
 * keep list order. Titles, card lines, icon and badge colour all switch on the style.
 */
#include "ui/screens/important_dates/important_date_list_model.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/card_list_view.h"

#include <QColor>
#include <algorithm>
#include <numeric>

namespace {

// Any type not listed here, such as "Other" or "Manual", gets the generic event icon.
QString iconForType(const QString& type) {
    if (type == QStringLiteral("Birthday")) return QStringLiteral("cake");
    if (type == QStringLiteral("Authority Visit")) return QStringLiteral("local_police");
    if (type == QStringLiteral("Family Visit")) return QStringLiteral("family_restroom");
    if (type == QStringLiteral("Appointment")) return QStringLiteral("calendar_today");
    return QStringLiteral("event");
}

}  // namespace

ImportantDateListModel::ImportantDateListModel(Style style, QObject* parent)
    : QAbstractListModel(parent), m_style(style) {}

void ImportantDateListModel::setDates(const QList<ImportantDateModel>& dates) {
    beginResetModel();
    m_dates = dates;
    m_order.resize(dates.size());
    // m_order starts as 0..n-1, and page style then sorts it by start date. The sort is stable, so
    // equal dates keep list order. With the later date stored first, the order becomes [1, 0].
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_style == Style::page)
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return m_dates[a].date < m_dates[b].date; });
    endResetModel();
}

int ImportantDateListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_dates.size());
}

QString ImportantDateListModel::title(const ImportantDateModel& date) const {
    // Page cards are titled by the requirement, and manager cards by type and start day.
    if (m_style == Style::page) return date.requirement;
    return QStringLiteral("%1 - %2").arg(date.type, date.date.date().toString(QStringLiteral("dd MMM yyyy")));
}

QStringList ImportantDateListModel::lines(const ImportantDateModel& date) const {
    if (m_style == Style::manager) {
        QStringList lines{date.description};
        if (!date.assignedStaffIds.isEmpty())
            lines << QStringLiteral("Assigned: %1 Staff").arg(date.assignedStaffIds.size());
        return lines;
    }
    QStringList lines;
    // A range line appears only for spans, that is, when an end date is set.
    if (date.endDate)
        lines << QStringLiteral("Range: %1 - %2")
                     .arg(date.date.date().toString(QStringLiteral("dd MMM")),
                          date.endDate->date().toString(QStringLiteral("dd MMM yyyy")));
    lines << (date.assignedStaffIds.isEmpty()
                  ? QStringLiteral("No staff manually assigned")
                  : QStringLiteral("Assigned: %1 staff member(s)").arg(date.assignedStaffIds.size()));
    return lines;
}

QVariant ImportantDateListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    // The row is mapped through m_order first, so PositionRole reports the index into the client's
    // list, not the row.
    const int position = m_order.at(index.row());
    const ImportantDateModel& date = m_dates.at(position);
    switch (role) {
    case Qt::DisplayRole:
        return title(date);
    case Qt::AccessibleTextRole:
        return (QStringList{title(date), date.date.date().toString(QStringLiteral("dd MMM yyyy"))} + lines(date))
            .join(QStringLiteral(", "));
    case PositionRole:
        return position;
    case CardRole::Lines:
        return lines(date);
    case CardRole::AvatarIcon:
        return m_style == Style::manager ? iconForType(date.type) : QVariant();
    case CardRole::AvatarText: {
        const QString month = date.date.date().toString(QStringLiteral("MMM"));
        const QString months =
            date.endDate ? month + QLatin1Char('-') + date.endDate->date().toString(QStringLiteral("MMM")) : month;
        // The badge text is the day, a newline and the month; for spans, a '-' and the end's month
        // follow.
        return date.date.date().toString(QStringLiteral("dd")) + QLatin1Char('\n') + months;
    }
    case CardRole::AvatarColor:
        return m_style == Style::page ? QColor::fromRgba(AppTheme::current().primary) : QColor(0xBB, 0xDE, 0xFB);
    default:
        return {};
    }
}
