/*
 * Builds the dialog that assigns one slot: an optional Remove button for the current occupant,
 * then a list of candidates held in a CandidateModel and painted by CandidateDelegate. The model
 * puts placeable candidates before blocked ones, each group by falling score. It marks blocked
 * rows as not enabled, which the delegate's grey painting and the accessible interface both read.
 * A click, Enter or a screen reader's Press on an enabled row goes through choose, which stores
 * the staff id and accepts. Remove instead sets m_remove and accepts.
 */
#include "ui/screens/rota/candidate_picker_dialog.h"

#include "ui/screens/rota/candidate_list_accessible.h"
#include "ui/screens/rota/rota_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/plain_tool_tip.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Custom roles start after Qt::UserRole, so they never clash with Qt's own roles.
enum Role { StaffIdRole = Qt::UserRole + 1, SubtitleRole, TotalRole, BlockedRole, ColorRole };

// Every row has this fixed height, which is what allows setUniformItemSizes on the view.
constexpr int rowHeight = 60;
constexpr int badgeRadius = 14;


// Only a block verdict counts. Any other severity leaves the candidate choosable.
bool isBlocked(const CandidateRow& row) { return row.verdict.severity == ValidationSeverity::block; }

class CandidateModel : public QAbstractListModel {
public:
    explicit CandidateModel(QList<CandidateRow> rows, QObject* parent)
        : QAbstractListModel(parent), m_rows(std::move(rows)) {
        // Placeable people first, each group by score; equal scores keep staff order.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const CandidateRow& a, const CandidateRow& b) {
            // For example, blocked 5 with open 9 and 3 sorts as 9, 3, then the blocked 5.
            if (isBlocked(a) != isBlocked(b)) return !isBlocked(a);
            return a.score.total > b.score.total;
        });
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        // Blocked rows get neither Enabled nor Selectable, so the view will not select them and
        // choose ignores them.
        return isBlocked(m_rows.at(index.row())) ? Qt::ItemNeverHasChildren
                                                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        const CandidateRow& row = m_rows.at(index.row());
        const bool blocked = isBlocked(row);
        switch (role) {
        case Qt::DisplayRole:
        // A row with no staff shows an empty name, and StaffIdRole below gives an empty id.
        case Qt::AccessibleTextRole: return row.staff ? row.staff->name : QString();
        // A blocked row shows its verdict's message in place of the score summary.
        case SubtitleRole: return blocked ? row.verdict.message : row.score.summary();
        case Qt::ToolTipRole: return plainToolTip(blocked ? row.verdict.message : row.score.summary());
        // The total is painted only on rows that can be chosen; a screen reader hears it on every row.
        case Qt::AccessibleDescriptionRole: {
            const QString score = QStringLiteral("Score %1").arg(row.score.total);
            const QString detail = blocked ? row.verdict.message : row.score.summary();
            if (detail.isEmpty()) return score;
            // A blocked row reads "{message}. Score 4", and an open row reads "Score 12.
            // {summary}". An empty detail leaves just "Score N".
            return blocked ? detail + QStringLiteral(". ") + score : score + QStringLiteral(". ") + detail;
        }
        case StaffIdRole: return row.staff ? row.staff->id : QString();
        case TotalRole: return row.score.total;
        case BlockedRole: return blocked;
        // colorValue is read as an ARGB value. Rows without staff fall back to grey.
        case ColorRole: return row.staff ? QColor::fromRgba(QRgb(row.staff->colorValue)) : RotaColors::grey;
        default: return {};
        }
    }

private:
    QList<CandidateRow> m_rows;
};

// Badge, name, a two-line subtitle, and the score or the block icon at the right.
class CandidateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The text was cleared above, so the style draws only the background and selection, and
        // the name is not drawn twice.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

        const bool blocked = index.data(BlockedRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);

        // Blocked candidates get a grey badge, whatever their own colour.
        const QColor badge = blocked ? RotaColors::grey : index.data(ColorRole).value<QColor>();
        const QRect badgeRect(r.left(), r.center().y() - badgeRadius, 2 * badgeRadius, 2 * badgeRadius);
        painter->setPen(Qt::NoPen);
        painter->setBrush(badge);
        painter->drawEllipse(badgeRect);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        // Contrast::textOn picks the initial's colour against the badge colour, so the letter
        // stays readable on light and dark staff colours.
        painter->setPen(Contrast::textOn(badge));
        painter->drawText(badgeRect, Qt::AlignCenter, initialOf(index.data(Qt::DisplayRole).toString()));

        // The right end: the score, or the block icon.
        constexpr int trailingWidth = 48;
        const QRect trailing(r.right() - trailingWidth, r.top(), trailingWidth, r.height());
        if (blocked) {
            painter->drawPixmap(trailing.right() - 20, trailing.center().y() - 10,
                                MaterialIcon::pixmap(QStringLiteral("block"), RotaColors::red, 20,
                                                     painter->device()->devicePixelRatioF()));
        } else {
            painter->setPen(text);
            painter->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter,
                              QString::number(index.data(TotalRole).toLongLong()));
        }

        // The text runs from 12 pixels after the badge to 8 pixels before the trailing area: left
        // is badge.right + 12 and width is trailing.left - badge.right - 20, so it ends at
        // trailing.left - 8.
        const QRect textRect(badgeRect.right() + 12, r.top(), trailing.left() - badgeRect.right() - 20, r.height());
        const QFontMetrics nameMetrics(font);
        painter->setPen(blocked ? palette.color(QPalette::PlaceholderText) : text);
        // The name uses the bold font set for the badge and is cut with an ellipsis.
        painter->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), nameMetrics.height()), Qt::AlignLeft,
                          nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                 textRect.width()));

        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        painter->setFont(small);
        // A blocked row's reason is red. On a selected row the subtitle follows the
        // highlighted-text colour, and otherwise it is muted.
        painter->setPen(blocked ? RotaColors::red : selected ? text : palette.color(QPalette::PlaceholderText));
        // The subtitle starts 2 pixels below the name line.
        drawTwoLines(painter, small,
                     QRect(textRect.left(), textRect.top() + nameMetrics.height() + 2, textRect.width(),
                           textRect.height() - nameMetrics.height() - 2),
                     index.data(SubtitleRole).toString());
        painter->restore();
    }

private:
    // Wraps the text into at most two lines, the second cut with an ellipsis.
    static void drawTwoLines(QPainter* painter, const QFont& font, const QRect& rect, const QString& text) {
        const QFontMetrics metrics(font);
        // A single QTextLine laid out at the rect's width shows where the first line breaks.
        // Everything after that break goes on the second line, elided.
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        // Empty text yields no valid line, so nothing is drawn.
        if (!first.isValid()) {
            layout.endLayout();
            return;
        }
        first.setLineWidth(rect.width());
        layout.endLayout();
        const QString firstText = text.left(first.textLength());
        const QString rest = text.mid(first.textLength());
        painter->drawText(QRect(rect.left(), rect.top(), rect.width(), metrics.height()), Qt::AlignLeft, firstText);
        // When the whole text fits on the first line, rest is empty and only that line is drawn.
        if (!rest.isEmpty())
            painter->drawText(QRect(rect.left(), rect.top() + metrics.height(), rect.width(), metrics.height()),
                              Qt::AlignLeft, metrics.elidedText(rest, Qt::ElideRight, rect.width()));
    }
};

}  // namespace

CandidatePickerDialog::CandidatePickerDialog(const QString& slotLabel, QList<CandidateRow> rows,
                                             const std::optional<QString>& occupantName, QWidget* parent)
    : QDialog(parent), m_list(new QListView(this)) {
    // This is called right after the view is made, before anything asks for the view's accessible
    // interface, so the factory claims it.
    describeCandidatesToAssistiveTechnology(m_list);
    setWindowTitle(QStringLiteral("Assign — %1").arg(slotLabel));
    resize(460, 440);
    auto* layout = new QVBoxLayout(this);

    // The Remove button appears only when the slot has an occupant.
    if (occupantName) {
        const QString text = QStringLiteral("Remove %1").arg(*occupantName);
        m_removeButton = new QPushButton(MaterialIcon::icon(QStringLiteral("person_remove"), RotaColors::red), text, this);
        m_removeButton->setAccessibleName(text);
        m_removeButton->setProperty("role", "textButton");
        // Not auto-default, so Enter never removes the occupant.
        m_removeButton->setAutoDefault(false);
        // Remove sets m_remove and accepts without touching m_chosen.
        connect(m_removeButton, &QPushButton::clicked, this, [this] {
            m_remove = true;
            accept();
        });
        layout->addWidget(m_removeButton, 0, Qt::AlignLeft);
    }
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    // The model is parented to the list, so it is deleted with it, and the rows are moved in.
    m_list->setModel(new CandidateModel(std::move(rows), m_list));
    m_list->setItemDelegate(new CandidateDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAccessibleName(QStringLiteral("Candidates"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click assigns at once; Enter, or a screen reader's Press, assigns the focused row.
    connect(m_list, &QListView::clicked, this, &CandidatePickerDialog::choose);
    // Where the style activates items on a single click, one click emits both clicked and
    // activated. choose returns early once the dialog is already accepted.
    connect(m_list, &QListView::activated, this, &CandidatePickerDialog::choose);
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(cancel->text());
    // Enter belongs to the list: it must assign the focused row, never press Cancel.
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    const QModelIndex first = m_list->model()->index(0, 0);
    // The first row is made current only if it can be chosen. Because blocked rows sort last, a
    // disabled first row means every candidate is blocked.
    if (first.isValid() && (first.flags() & Qt::ItemIsEnabled)) m_list->setCurrentIndex(first);
    m_list->setFocus();
}

void CandidatePickerDialog::choose(const QModelIndex& index) {
    // Invalid or blocked indexes are ignored, and so is any call after the dialog has already been
    // accepted.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled) || result() == QDialog::Accepted) return;
    // The stored id is empty when the row has no staff.
    m_chosen = index.data(StaffIdRole).toString();
    accept();
}
