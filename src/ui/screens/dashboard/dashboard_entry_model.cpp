/*
 * Holds one card's entries as a flat list model and paints each row. The model answers the
 * display, subtitle, accessible-text and tooltip roles from the stored entries. The delegate draws
 * the style's item background, then the title in the upper half and a smaller muted subtitle in
 * the lower half, both elided to fit, and a chevron icon at the right. Every row has the fixed
 * rowHeight, which DashboardCard also uses to size its list.
 */
#include "ui/screens/dashboard/dashboard_entry_model.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/plain_tool_tip.h"

#include <QApplication>
#include <QPainter>

DashboardEntryModel::DashboardEntryModel(QObject* parent) : QAbstractListModel(parent) {}

void DashboardEntryModel::setEntries(QList<DashboardEntry> entries) {
    // The whole list is replaced, so the model resets; views drop their current index and
    // selection.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int DashboardEntryModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant DashboardEntryModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and indexes with a parent before at() is reached, answering an empty
    // variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const DashboardEntry& e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return e.title;
    case SubtitleRole: return e.subtitle;
    // Screen readers hear the title and subtitle joined by a comma.
    case Qt::AccessibleTextRole: return e.title + QStringLiteral(", ") + e.subtitle;
    case Qt::ToolTipRole: return plainToolTip(e.subtitle);
    default: return {};
    }
}

void DashboardEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    // The text is cleared so the style draws only the background, hover and selection; the text is
    // painted by hand below.
    base.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, widget);

    const ColorScheme& scheme = AppTheme::current();
    // With rowHeight 52 the insets leave a 40-pixel area, so title and subtitle each get 20. The
    // text area is a further 28 pixels narrower: 20 for the chevron plus an 8-pixel gap.
    const QRect area = option.rect.adjusted(12, 6, -12, -6);
    const int chevron = 20;
    const QRect textArea = area.adjusted(0, 0, -chevron - 8, 0);
    painter->save();
    QFont titleFont = option.font;
    titleFont.setWeight(QFont::Medium);
    painter->setFont(titleFont);
    painter->setPen(QColor::fromRgb(scheme.onSurface));
    const QFontMetrics titleMetrics(titleFont);
    // The title is bottom-aligned in the upper half and the subtitle top-aligned 2 pixels below
    // it, so the pair sits together around the row's middle.
    const QRect titleRect(textArea.left(), textArea.top(), textArea.width(), textArea.height() / 2);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textArea.width()));
    QFont subtitleFont = option.font;
    // The subtitle is drawn at 90% of the item font's size.
    subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 0.9);
    painter->setFont(subtitleFont);
    painter->setPen(AppTheme::mutedColor(scheme));
    const QRect subtitleRect(textArea.left(), titleRect.bottom() + 2, textArea.width(), textArea.height() / 2);
    painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(subtitleFont)
                          .elidedText(index.data(DashboardEntryModel::SubtitleRole).toString(), Qt::ElideRight,
                                      textArea.width()));
    // A 20-pixel square against the right edge of the inset area, centred vertically.
    const QRect chevronRect(area.right() - chevron, area.center().y() - chevron / 2, chevron, chevron);
    painter->drawPixmap(chevronRect, MaterialIcon::pixmap(QStringLiteral("chevron_right"), AppTheme::mutedColor(scheme),
                                                          chevron, painter->device()->devicePixelRatioF()));
    // Restores the painter's font and pen for the next row.
    painter->restore();
}

QSize DashboardEntryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Every row gets the same height, which matches the list's uniform item sizes and the card's
    // height arithmetic.
    return {200, rowHeight};
}
