/*
 * Shows a picked subset of shared rota rows as a flat list. Each list position is mapped through
 * the pick vector to an entry in the shared row vector. setRows swaps rows, pick and month flag
 * inside one model reset. The delegate paints each row as a card from the model's roles: weekday
 * over day text at the left, title over staff line in the middle, and a colour bar at the right,
 * laid out inside option.rect with the current theme.
 */
#include "ui/screens/custom_rota_view/custom_rota_list_model.h"

#include "models/date_text.h"
#include "ui/theme/app_theme.h"

#include <QApplication>
#include <QPainter>

namespace {

QString title(const CustomRotaRow& row) { return row.clientName + QStringLiteral(" - ") + row.shiftName; }
QString staffLine(const CustomRotaRow& row) { return QStringLiteral("Staff: ") + row.staffName; }

}  // namespace

CustomRotaListModel::CustomRotaListModel(QObject* parent) : QAbstractListModel(parent) {}

void CustomRotaListModel::setRows(std::shared_ptr<const std::vector<CustomRotaRow>> rows, std::vector<int> picked,
                                  bool withMonth) {
    // The reset brackets the swap so views drop every old index. A null row pointer with an empty
    // pick, as the screen passes while reloading, gives zero rows, so row() is never reached.
    beginResetModel();
    m_rows = std::move(rows);
    m_picked = std::move(picked);
    m_withMonth = withMonth;
    endResetModel();
}

// Not bounds-checked: position must be below rowCount() and each picked value a valid index into
// the shared rows.
const CustomRotaRow& CustomRotaListModel::row(int position) const { return (*m_rows)[size_t(m_picked[size_t(position)])]; }

int CustomRotaListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_picked.size());
}

QVariant CustomRotaListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const CustomRotaRow& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole: return title(r);
    case StaffRole: return staffLine(r);
    case DateRole: return r.date;
    // With the month flag set the day reads like "30 Sep"; without it, just the two-digit day.
    case DayRole: return dateText(r.date, m_withMonth ? QStringLiteral("dd MMM") : QStringLiteral("dd"));
    // The stored value is used as a QRgb, alpha included.
    case ColorRole: return QColor::fromRgba(QRgb(r.colorValue));
    case Qt::AccessibleTextRole:
        // Spoken text carries the full date with weekday and year, whatever the on-screen day
        // format.
        return dateText(r.date, QStringLiteral("ddd dd MMM yyyy")) + QStringLiteral(", ") + title(r) +
               QStringLiteral(", ") + staffLine(r);
    default: return {};
    }
}

void CustomRotaRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // The option is copied and its text cleared, so the style draws only the item background
    // (selection, hover), and the card is drawn over it.
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, widget);

    const ColorScheme& scheme = AppTheme::current();
    // The card sits 8 px in from each side and 3 px from the top and bottom. The half-pixel inset
    // below puts the 1 px outline on pixel centres.
    const QRect card = option.rect.adjusted(8, 3, -8, -3);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QColor::fromRgb(scheme.outlineVariant));
    painter->setBrush(QColor::fromRgb(scheme.surfaceContainerLow));
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    const QDate date = index.data(CustomRotaListModel::DateRole).toDate();
    const QString day = index.data(CustomRotaListModel::DayRole).toString();
    // The same width on every row of a view, so the titles line up.
    const int dayWidth = day.size() > 2 ? QFontMetrics(option.font).horizontalAdvance(QStringLiteral("00 Mmm")) + 12 : 48;
    // The day column is at least 48 px wide. With months it is the width of "00 Mmm" plus 12 px.
    const QRect dayBox(card.left() + 8, card.top(), std::max(48, dayWidth), card.height());
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(QColor::fromRgb(scheme.primary));
    // The weekday fills the upper half aligned to its bottom and the day fills the lower half
    // aligned to its top, so they meet at the middle.
    painter->drawText(dayBox.adjusted(0, 0, 0, -dayBox.height() / 2), Qt::AlignHCenter | Qt::AlignBottom,
                      dateText(date, QStringLiteral("ddd")));
    painter->setFont(option.font);
    painter->setPen(QColor::fromRgb(scheme.onSurface));
    painter->drawText(dayBox.adjusted(0, dayBox.height() / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                      day);

    // A 4 by 40 px bar, centred vertically, 16 px in from the card's right edge.
    const QRect bar(card.right() - 16, card.center().y() - 20, 4, 40);
    // Text runs between the day column and the bar with a 12 px gap at each end. For a 300 px row
    // at x 0: the card's right edge is 291 and the bar starts at 275; the day column spans 16 to
    // 63, so text starts at 75 and is 275 - 63 - 24 = 188 px wide.
    const QRect text(dayBox.right() + 12, card.top() + 6, bar.left() - dayBox.right() - 24, card.height() - 12);
    QFont titleFont = option.font;
    titleFont.setWeight(QFont::Medium);
    painter->setFont(titleFont);
    painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                      QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                         text.width()));
    painter->setFont(option.font);
    painter->setPen(AppTheme::mutedColor(scheme));
    painter->drawText(text.adjusted(0, text.height() / 2 + 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(option.font).elidedText(index.data(CustomRotaListModel::StaffRole).toString(),
                                                           Qt::ElideRight, text.width()));
    painter->fillRect(bar, index.data(CustomRotaListModel::ColorRole).value<QColor>());
    painter->restore();
}

// A fixed height matches the list's uniform item sizes. Width is only a hint.
QSize CustomRotaRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {300, rowHeight};
}
