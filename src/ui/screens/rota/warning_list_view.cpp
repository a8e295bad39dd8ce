/*
 * A list of warning rows, each with a title, an optional subtitle and an optional slot identifier.
 * The rows are held in a private WarningModel and drawn by WarningDelegate with a red icon named
 * by the view's caller, plus a location icon on rows that name a slot. Choosing a row by click or
 * Enter emits slotChosen with its slot identifier, and rows without one emit nothing. setRows
 * replaces every row at once through a model reset.
 */
#include "ui/screens/rota/warning_list_view.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/widgets/material_icon.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// The slot identifier role is read by the delegate to decide on the location icon and by choose to
// decide whether to emit.
enum Role { SubtitleRole = Qt::UserRole + 1, SlotIdRole };

constexpr int iconSize = 18;

class WarningModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<WarningRow> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        const WarningRow& row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return row.title;
        case SubtitleRole:
        case Qt::AccessibleDescriptionRole: return row.subtitle;
        case SlotIdRole: return row.slotId;
        default: return {};
        }
    }

private:
    QList<WarningRow> m_rows;
};

class WarningDelegate : public QStyledItemDelegate {
public:
    WarningDelegate(const QString& iconName, QObject* parent) : QStyledItemDelegate(parent), m_icon(iconName) {}

    // Twelve pixels of padding plus one line, or two lines with a subtitle. With a 16-pixel line
    // height that gives 28 or 44.
    static int heightFor(const QFontMetrics& metrics, bool withSubtitle) {
        return 12 + metrics.height() * (withSubtitle ? 2 : 1);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Rows without a subtitle are shorter, so heights vary between rows.
        return {option.rect.width(), heightFor(option.fontMetrics, !index.data(SubtitleRole).toString().isEmpty())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The text is cleared so the style draws only the background and selection panel; the text
        // is drawn by hand below.
        opt.text.clear();
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

        const qreal dpr = painter->device()->devicePixelRatioF();
        // The content area is inset 8 pixels sideways and 6 vertically, and the 6 above and below
        // match the 12 of padding in heightFor.
        const QRect r = option.rect.adjusted(8, 6, -8, -6);
        painter->save();
        painter->drawPixmap(r.left(), r.center().y() - iconSize / 2,
                            MaterialIcon::pixmap(m_icon, RotaColors::red, iconSize, dpr));
        // Rows naming a slot reserve the icon plus 8 pixels on the right, narrowing the text.
        int right = r.right();
        if (!index.data(SlotIdRole).toString().isEmpty()) {
            painter->drawPixmap(right - iconSize, r.center().y() - iconSize / 2,
                                MaterialIcon::pixmap(QStringLiteral("my_location"),
                                                     option.palette.color(QPalette::PlaceholderText), iconSize, dpr));
            right -= iconSize + 8;
        }
        const int left = r.left() + iconSize + 10;
        const int width = right - left;
        const QString subtitle = index.data(SubtitleRole).toString();
        const QFontMetrics metrics = option.fontMetrics;
        const bool selected = option.state & QStyle::State_Selected;
        QFont titleFont = option.font;
        // The title is bold only when a subtitle follows it.
        if (!subtitle.isEmpty()) titleFont.setBold(true);
        painter->setFont(titleFont);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // Two-line rows put the title in the line just above the centre and the subtitle in the
        // line just below. A lone title spans the whole content height, centred.
        const QRect titleRect(left, subtitle.isEmpty() ? r.top() : r.center().y() - metrics.height(), width,
                              subtitle.isEmpty() ? r.height() : metrics.height());
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, width));
        if (!subtitle.isEmpty()) {
            painter->setFont(option.font);
            // The subtitle is grey unless the row is selected, when it takes the highlighted text
            // colour like the title.
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            painter->drawText(QRect(left, r.center().y(), width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(subtitle, Qt::ElideRight, width));
        }
        painter->restore();
    }

private:
    QString m_icon;
};

}  // namespace

WarningListView::WarningListView(const QString& iconName, QWidget* parent) : QListView(parent) {
    setModel(new WarningModel(this));
    setItemDelegate(new WarningDelegate(iconName, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListView::clicked, this, &WarningListView::choose);
}

// Enter chooses the focused row; clicks come through clicked() alone, so a
// style that activates on a single click does not choose twice.
void WarningListView::keyPressEvent(QKeyEvent* event) {
    // Other keys, including the arrows that move the current row, go to the base view.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        choose(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void WarningListView::setRows(QList<WarningRow> rows) {
    // The static_cast holds because the constructor installs a WarningModel.
    static_cast<WarningModel*>(model())->setRows(std::move(rows));
}

// Height of a two-line row in the view's font, used by the dialog to size the list; single-line
// rows are shorter.
int WarningListView::rowHeight() const { return WarningDelegate::heightFor(fontMetrics(), true); }

void WarningListView::choose(const QModelIndex& index) {
    const QString slotId = index.data(SlotIdRole).toString();
    // Rows without a slot identifier stay inert when chosen.
    if (!slotId.isEmpty()) emit slotChosen(slotId);
}
