/*
 * Shows one auto-fill run before anything is applied: a mode picker, a row of figure chips, the
 * proposal list and the Toggle all, Cancel and Apply buttons. The dialog owns an
 * AutoFillProposalModel that holds the proposals and their ticks. A private delegate paints each
 * row and turns clicks and Space into tick changes through the model's setData. Each change comes
 * back as dataChanged, which runs refresh so the title and the Apply button follow the ticked
 * count. Picking the other mode emits modeChosen and rejects the dialog, so nothing is applied and
 * the proposals are made again in the new mode.
 */
#include "ui/screens/rota/auto_fill_preview_dialog.h"

#include "services/engine/rota_slots.h"
#include "ui/screens/rota/auto_fill_proposal_model.h"
#include "ui/screens/rota/rota_colors.h"
#include "ui/widgets/material_icon.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Proposals whose person is one of the client's regular staff, as a whole percentage of all proposals.
int regularShare(const ScheduleResult& result, const QList<ServiceUserModel>& clients) {
    // With no proposals the share is 0, which also avoids dividing by zero.
    if (result.assignments.empty()) return 0;
    int regular = 0;
    for (const auto& [slotId, staff] : result.assignments) {
        // The client comes from the slot identifier. A proposal whose client is not in clients
        // still counts in the total but never as regular.
        const QString clientId = rota::splitSlot(slotId, {}).clientId;
        for (const auto& client : clients)
            if (client.id == clientId) {
                // The first client with a matching id decides and the inner loop stops there, so
                // later entries with the same id are never checked.
                if (client.assignedStaffIds.contains(staff.id)) ++regular;
                break;
            }
    }
    // The result is rounded to the nearest whole percent: 2 regular out of 3 proposals is 66.67,
    // shown as 67.
    return int(std::lround(100.0 * regular / double(result.assignments.size())));
}

// A figure of the header: an icon and a short text on a rounded outline.
QWidget* chip(const QString& iconName, const QColor& color, QLabel* text, QWidget* parent) {
    // The frame and the icon are children of box, and the text label is moved into box, so the
    // whole chip goes with whatever layout the caller puts it in.
    auto* box = new QWidget(parent);
    // The selector names the object so the rounded border applies to the chip itself and not to
    // the labels inside it. WA_StyledBackground lets a plain QWidget paint that border.
    box->setObjectName(QStringLiteral("previewChip"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#previewChip { border: 1px solid palette(mid); border-radius: 8px; }"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 10, 4);
    row->setSpacing(6);
    auto* icon = new QLabel(box);
    // The pixmap is made at the parent's device pixel ratio so the 18-pixel icon stays sharp on
    // high-density screens.
    icon->setPixmap(MaterialIcon::pixmap(iconName, color, 18, parent->devicePixelRatioF()));
    row->addWidget(icon);
    text->setParent(box);
    // Plain text, so a figure is never read as rich-text markup.
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    return box;
}

// Side of the tick-box icon in pixels. textWidth and paint both use it, so the measured and
// painted text start at the same place.
constexpr int checkSize = 22;

// The tick box, the title and the reason beneath, wrapped over as many lines
// as it needs. A click anywhere on the row or Space ticks or unticks it.
class ProposalDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Height is 14 pixels of margin (7 above and 7 below, as in paint's inset rect), plus one
    // title line, plus however many lines the reason wraps into at textWidth. A row with no reason
    // is just margin plus one line.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString reason = index.data(AutoFillProposalModel::ReasonRole).toString();
        const int reasonHeight = reason.isEmpty() ? 0 : reasonBox(option, reason, textWidth(option)).height();
        return {option.rect.width(), 14 + option.fontMetrics.height() + reasonHeight};
    }

    static QFont reasonFont(const QStyleOptionViewItem& option) {
        QFont small = option.font;
        // The reason uses 85% of the view's font size, for example 10 pt becomes 8.5 pt. sizeHint
        // and paint both call this, so the measured and drawn heights agree.
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        return small;
    }
    // The room the reason's lines need at a width.
    static QRect reasonBox(const QStyleOptionViewItem& option, const QString& reason, int width) {
        // The 100000-pixel height is large enough to count as unbounded, so boundingRect reports
        // every wrapped line instead of clipping them.
        return QFontMetrics(reasonFont(option)).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, reason);
    }
    // The width of a row's texts: the list's width, less the tick box and margins.
    static int textWidth(const QStyleOptionViewItem& option) {
        // Inside a view, the viewport width is used because option.rect in sizeHint may not yet
        // hold the row's real width.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const int rowWidth = view ? view->viewport()->width() : option.rect.width();
        // The 16 + checkSize + 12 matches paint's 8-pixel margins on each side, the box and the
        // 12-pixel gap. A 400-pixel viewport gives 400 - 16 - 22 - 12 = 350. The width never drops
        // below 40, so a very narrow view still wraps into a finite number of lines.
        return std::max(40, rowWidth - 16 - checkSize - 12);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The text is cleared so the style draws only the row background and selection, not a
        // second copy of the title.
        opt.text.clear();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

        // The tick box as an icon in the palette's colours, so it reads in both schemes.
        const bool selected = option.state & QStyle::State_Selected;
        const bool checked = opt.checkState == Qt::Checked;
        const QRect r = option.rect.adjusted(8, 7, -8, -7);
        // The box is centred on the whole row, so it stays in the middle however many lines the
        // reason takes.
        const QRect check(r.left(), option.rect.center().y() - checkSize / 2, checkSize, checkSize);
        // On a selected row the box takes the highlighted-text colour so it stays visible on the
        // selection. Otherwise a ticked box takes the highlight colour and an unticked one the
        // muted placeholder colour.
        const QColor checkColor = option.palette.color(selected  ? QPalette::HighlightedText
                                                       : checked ? QPalette::Highlight
                                                                 : QPalette::PlaceholderText);
        painter->drawPixmap(check.topLeft(),
                            MaterialIcon::pixmap(checked ? QStringLiteral("check_box")
                                                         : QStringLiteral("check_box_outline_blank"),
                                                 checkColor, checkSize, painter->device()->devicePixelRatioF()));

        const int left = check.right() + 12;
        const int width = r.right() - left;
        const QFontMetrics metrics = option.fontMetrics;
        const QString reason = index.data(AutoFillProposalModel::ReasonRole).toString();
        // save and restore stop the font and pen changes below from carrying over to the next row
        // drawn with the same painter.
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The title stays on one line and is cut with an ellipsis. Only the reason wraps.
        painter->drawText(QRect(left, r.top(), width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data().toString(), Qt::ElideRight, width));
        if (!reason.isEmpty()) {
            painter->setFont(reasonFont(option));
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
            // The reason fills the rest of the inset row below the title line, which is the height
            // sizeHint measured for it.
            painter->drawText(QRect(left, r.top() + metrics.height(), width, r.bottom() - r.top() - metrics.height()),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, reason);
        }
        painter->restore();
    }

    // Ticking goes through the model's setData, whose dataChanged reaches the dialog's refresh.
    // Returning true consumes the event, so the view does not act on it as well.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override {
        const auto toggle = [&] {
            const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        };
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // Only a left-button release toggles. Presses and other buttons return false, so the
            // view keeps its own handling of them.
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && toggle();
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Key_Select covers devices that send a select key instead of Space. The &&
            // short-circuit means toggle runs only for these two keys.
            return (key == Qt::Key_Space || key == Qt::Key_Select) && toggle();
        }
        default: return false;
        }
    }
};

}  // namespace

// The model is parented to the dialog. mode is the mode these proposals came from, and the combo's
// handler captures it to tell a real change from picking the same entry again.
AutoFillPreviewDialog::AutoFillPreviewDialog(const ScheduleResult& result, const QList<ServiceUserModel>& clients,
                                             const QList<ShiftPattern>& patterns, QWidget* parent, AutoFillMode mode,
                                             const std::optional<ScheduleCoverage>& coverage)
    : QDialog(parent), m_model(new AutoFillProposalModel(result, clients, patterns, this)),
      m_list(new QListView(this)), m_mode(new QComboBox(this)) {
    resize(520, 460);
    auto* layout = new QVBoxLayout(this);

    auto* modeRow = new QHBoxLayout;
    auto* modeLabel = new QLabel(QStringLiteral("Mode"), this);
    modeLabel->setTextFormat(Qt::PlainText);
    modeLabel->setBuddy(m_mode);
    for (const AutoFillMode each : {AutoFillMode::fillInOrder, AutoFillMode::coverEveryClient})
        m_mode->addItem(autoFillModeLabel(each), int(each));
    m_mode->setCurrentIndex(m_mode->findData(int(mode)));
    m_mode->setAccessibleName(QStringLiteral("Auto-Fill mode"));
    modeRow->addWidget(modeLabel);
    modeRow->addWidget(m_mode);
    modeRow->addStretch();
    layout->addLayout(modeRow);

    // Each warning of the result counts as one unfilled slot.
    const int unfilled = int(result.warnings.size());
    struct Figure {
        QString text, icon;
        QColor color;
    };
    // The unfilled chip turns red only when at least one slot is left unfilled. At zero it is
    // grey.
    QList<Figure> figures = {
        {QStringLiteral("%1 filled").arg(result.assignments.size()), QStringLiteral("check_circle"), RotaColors::green},
        {QStringLiteral("%1 unfilled").arg(unfilled), QStringLiteral("warning"),
         unfilled > 0 ? RotaColors::red : RotaColors::grey},
        {QStringLiteral("%1% regular carers").arg(regularShare(result, clients)), QStringLiteral("favorite"),
         RotaColors::pink}};
    // The coverage chip appears only when a coverage is passed. Exactly 1 takes the singular
    // wording. Any other count takes the plural, for example 3 gives "3 clients without a visit on
    // some day", and red is used only above zero.
    if (coverage) {
        const qsizetype left = coverage->clientsWithoutVisit;
        const QString text = left == 1 ? QStringLiteral("1 client without a visit on some day")
                                       : QStringLiteral("%1 clients without a visit on some day").arg(left);
        figures.append({text,
                        QStringLiteral("person_off"), left > 0 ? RotaColors::red : RotaColors::grey});
    }
    auto* chips = new QHBoxLayout;
    for (const Figure& figure : figures) {
        // The labels are kept in m_chips so chipTexts can read the figures back in layout order.
        auto* text = new QLabel(figure.text);
        m_chips.append(text);
        chips->addWidget(chip(figure.icon, figure.color, text, this));
    }
    chips->addStretch();
    layout->addLayout(chips);

    m_list->setModel(m_model);
    m_list->setItemDelegate(new ProposalDelegate(m_list));
    m_list->setAccessibleName(QStringLiteral("Proposals"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows follow the width (reasons wrap); a long run lays out its first rows at once.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setLayoutMode(QListView::Batched);
    // Selection only moves the highlight and keyboard focus. The ticks are kept in the model,
    // apart from the selection.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    m_toggleAll = new QPushButton(QStringLiteral("Toggle all"), this);
    m_toggleAll->setProperty("role", "textButton");
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_apply = new QPushButton(this);
    m_apply->setProperty("role", "filledButton");
    for (QPushButton* button : {m_toggleAll, cancel, m_apply}) {
        // Space ticks rows and Enter must not apply behind the manager's back.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // The stretch goes after Toggle all, which pushes Cancel and Apply to the right edge.
    buttons->insertStretch(1);
    layout->addLayout(buttons);

    // Toggle all acts on the model directly, and its single dataChanged reaches refresh like any
    // single tick.
    connect(m_toggleAll, &QPushButton::clicked, m_model, &AutoFillProposalModel::toggleAll);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &AutoFillPreviewDialog::refresh);
    // Picking the mode already shown does nothing. Any other mode is emitted before reject, so the
    // dialog ends as rejected and accepted() is never applied for this run.
    connect(m_mode, &QComboBox::activated, this, [this, mode] {
        const auto chosen = AutoFillMode(m_mode->currentData().toInt());
        if (chosen == mode) return;
        emit modeChosen(chosen);
        reject();
    });
    cancel->setAccessibleName(cancel->text());
    m_toggleAll->setAccessibleName(m_toggleAll->text());
    // The first refresh sets the title, the Apply text and the Apply enabled state before the
    // dialog is shown.
    refresh();
    // The first row is made current so Space ticks or unticks at once. With no rows, nothing is
    // set.
    if (m_model->rowCount() > 0) m_list->setCurrentIndex(m_model->index(0));
    m_list->setFocus();
}

// Returns the chips' current texts in layout order: filled, unfilled, regular share, then coverage
// when one was given.
QStringList AutoFillPreviewDialog::chipTexts() const {
    QStringList texts;
    for (const QLabel* label : m_chips) texts.append(label->text());
    return texts;
}

int AutoFillPreviewDialog::selectedCount() const { return m_model->selectedCount(); }

AssignmentMap AutoFillPreviewDialog::accepted() const { return m_model->accepted(); }

// For example, 3 of 5 ticked gives the title "Auto-Fill Preview (3 of 5 selected)" and the button
// "Apply 3". With none ticked, Apply is disabled, so the dialog cannot be accepted with nothing to
// apply.
void AutoFillPreviewDialog::refresh() {
    const int selected = m_model->selectedCount();
    setWindowTitle(QStringLiteral("Auto-Fill Preview (%1 of %2 selected)").arg(selected).arg(m_model->rowCount()));
    m_apply->setText(QStringLiteral("Apply %1").arg(selected));
    // The accessible name follows the count, so screen readers announce the same number the button
    // shows.
    m_apply->setAccessibleName(m_apply->text());
    m_apply->setEnabled(selected > 0);
}
