/*
 * Paints every row as a card through CardDelegate, which reads the model's CardRole data and asks
 * the view for its mode, actions and button places. actionRects is the one source of button
 * geometry. The delegate paints icons into those rects, and mouseReleaseEvent and viewportEvent
 * test clicks and tooltips against the same rects, so painting and hit testing agree. A click on a
 * card's body emits cardActivated. Enter, Space and assistive activation go through activate,
 * which opens a menu of every action when nothing listens and there is no trailing mark. Compact
 * mode changes every row's height, and end room changes only the scroll range.
 */
#include "ui/widgets/card_list_view.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "ui/widgets/assistive_activation.h"
#include "ui/widgets/material_icon.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

constexpr int outerGap = 4;  // half the 8 between cards
// Compact rows sit 1 pixel in from top and bottom, so two cards are 2 pixels apart.
constexpr int compactGap = 1;
constexpr int padding = 12;
constexpr int compactPadding = 4;
constexpr int avatarSize = 40;
constexpr int compactAvatarSize = 28;
constexpr int buttonSize = 36;
const QString moreActions = QStringLiteral("More actions");

// A card is its row inset 8 pixels on each side and by the gap at top and bottom. For example, a
// full-mode row from y 0 to y 99 gives a card from y 4 to y 95.
QRect cardRectOf(const QRect& rowRect, bool compact) {
    const int gap = compact ? compactGap : outerGap;
    return rowRect.adjusted(8, gap, -8, -gap);
}

// Theme colours are QRgb values that include alpha, so fromRgba keeps their transparency.
QColor rgb(QRgb value) { return QColor::fromRgba(value); }

class CardDelegate : public QStyledItemDelegate {
public:
    explicit CardDelegate(CardListView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A compact row holds one line, never shorter than a button. For example, a 17-pixel title
        // gives max(36, 17) + 2·4 + 2·1 = 46.
        if (m_view->isCompact())
            return {200, std::max(buttonSize, QFontMetrics(titleFont(option.font)).height()) + 2 * compactPadding +
                             2 * compactGap};
        const int lines = int(index.data(CardRole::Lines).toStringList().size());
        const QFontMetrics title(titleFont(option.font));
        const QFontMetrics small(lineFont(option.font));
        // Each line under the title adds its height plus 2, the same step paintText uses. For
        // example, a 17-pixel title and two 15-pixel lines give 17 + 2·17 = 51, and the row is
        // then max(40, 51) + 24 + 8 = 83.
        const int text = title.height() + lines * (small.height() + 2);
        return {200, std::max(avatarSize, text) + 2 * padding + 2 * outerGap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ColorScheme& scheme = AppTheme::current();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool compact = m_view->isCompact();
        const QRect card = cardRectOf(option.rect, compact);
        const bool highlighted = index.data(CardRole::Highlighted).toBool();
        // Either focus or selection draws the 2-pixel primary outline.
        const bool current = option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected;
        QPainterPath shape;
        const qreal radius = compact ? 8 : 12;
        // The path is inset by half a pixel so a 1-pixel outline falls on whole pixels instead of
        // blurring across two.
        shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter->fillPath(shape, rgb(highlighted ? scheme.primaryContainer : scheme.surfaceContainerLow));
        painter->setPen(QPen(rgb(current ? scheme.primary : scheme.outlineVariant), current ? 2 : 1));
        painter->drawPath(shape);

        const int avatarSide = compact ? compactAvatarSize : avatarSize;
        const QRect avatar(card.left() + (compact ? 12 : 16), card.center().y() - avatarSide / 2, avatarSide,
                           avatarSide);
        QColor avatarColor = index.data(CardRole::AvatarColor).value<QColor>();
        // With no avatar colour from the model, the circle takes the theme's secondary container
        // colour.
        if (!avatarColor.isValid()) avatarColor = rgb(scheme.secondaryContainer);
        painter->setPen(Qt::NoPen);
        painter->setBrush(avatarColor);
        painter->drawEllipse(avatar);
        // The glyph or letters take the colour Contrast::textOn picks for this fill, so any model
        // colour gets matching text.
        const QColor onAvatar = Contrast::textOn(avatarColor);
        // An icon name wins over avatar text.
        if (const QString icon = index.data(CardRole::AvatarIcon).toString(); !icon.isEmpty()) {
            const QRect glyph(avatar.center().x() - 11, avatar.center().y() - 11, 22, 22);
            painter->drawPixmap(glyph, MaterialIcon::pixmap(icon, onAvatar, 22, painter->device()->devicePixelRatioF()));
        } else {
            const QString text = index.data(CardRole::AvatarText).toString();
            QFont avatarFont = option.font;
            avatarFont.setBold(true);
            // Two lines (a day over its month, or months) in a smaller type, smaller still
            // where the widest line would not fit inside the circle ("Dec-Jan").
            if (compact) avatarFont.setPointSizeF(avatarFont.pointSizeF() * 0.85);
            if (text.contains(QLatin1Char('\n'))) {
                avatarFont.setPointSizeF(avatarFont.pointSizeF() * 0.75);
                const int room = avatarSide - 6;
                for (const QString& line : text.split(QLatin1Char('\n')))
                    if (const int wide = QFontMetrics(avatarFont).horizontalAdvance(line); wide > room)
                        avatarFont.setPointSizeF(avatarFont.pointSizeF() * room / wide);
            }
            painter->setFont(avatarFont);
            painter->setPen(onAvatar);
            painter->drawText(avatar, Qt::AlignCenter, text);
        }

        // Text stops 4 pixels left of the leftmost button, or at the right padding when there are
        // no buttons.
        const QList<QRect> buttons = m_view->actionRects(card);
        int right = card.right() - padding;
        for (const QRect& button : buttons) right = std::min(right, button.left() - 4);
        const QColor onCard = rgb(highlighted ? scheme.onPrimaryContainer : scheme.onSurface);
        const QColor muted = rgb(highlighted ? scheme.onPrimaryContainer : scheme.onSurfaceVariant);
        // The text box spans the card's full height, so paintText and paintLine centre their text
        // vertically within it.
        const QRect textBox(avatar.right() + (compact ? 12 : 16), card.top(),
                            right - avatar.right() - (compact ? 12 : 16), card.height());
        if (compact) paintLine(painter, option, index, textBox, onCard, muted);
        else paintText(painter, option, index, textBox, onCard, muted);
        paintTrailing(painter, index, buttons, onCard, scheme);
        painter->restore();
    }

private:
    static QFont titleFont(QFont font) {
        font.setWeight(QFont::DemiBold);
        return font;
    }
    static QFont lineFont(QFont font) {
        font.setPointSizeF(font.pointSizeF() * 0.9);
        return font;
    }

    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& box,
                   const QColor& onCard, const QColor& muted) const {
        const QStringList lines = index.data(CardRole::Lines).toStringList();
        const QFont title = titleFont(option.font);
        const QFont small = lineFont(option.font);
        const int height = QFontMetrics(title).height() + int(lines.size()) * (QFontMetrics(small).height() + 2);
        int y = box.center().y() - height / 2;
        painter->setFont(title);
        painter->setPen(onCard);
        const QFontMetrics titleMetrics(title);
        painter->drawText(QRect(box.left(), y, box.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, box.width()));
        y += titleMetrics.height() + 2;
        for (int i = 0; i < lines.size(); ++i) {
            QFont font = small;
            QColor colour = muted;
            if (i == 0) {
                // Only the first line takes the model's bold flag and colour; the rest stay muted
                // at the smaller size.
                font.setBold(index.data(CardRole::FirstLineBold).toBool());
                const QColor first = index.data(CardRole::FirstLineColor).value<QColor>();
                if (first.isValid()) colour = first;
            }
            const QFontMetrics metrics(font);
            painter->setFont(font);
            painter->setPen(colour);
            painter->drawText(QRect(box.left(), y, box.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(lines[i], Qt::ElideRight, box.width()));
            y += metrics.height() + 2;
        }
    }

    // One line: the title, then the first line under it in the card beside it, muted.
    void paintLine(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& box,
                   const QColor& onCard, const QColor& muted) const {
        const QFont title = titleFont(option.font);
        const QFontMetrics titleMetrics(title);
        // The title is capped at two fifths of the box so the first line keeps room. For example,
        // a 300-pixel box caps the title at 120 pixels, and the line starts at 136.
        const int titleWidth = std::min(titleMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                                        box.width() * 2 / 5);
        painter->setFont(title);
        painter->setPen(onCard);
        painter->drawText(QRect(box.left(), box.top(), titleWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleWidth));
        const QStringList lines = index.data(CardRole::Lines).toStringList();
        // With no lines, a compact card shows its title alone.
        if (lines.isEmpty()) return;
        const QRect rest = box.adjusted(titleWidth + 16, 0, 0, 0);
        QFont font = lineFont(option.font);
        font.setBold(index.data(CardRole::FirstLineBold).toBool());
        const QColor first = index.data(CardRole::FirstLineColor).value<QColor>();
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(first.isValid() ? first : muted);
        painter->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(lines.first(), Qt::ElideRight, rest.width()));
    }

    void paintTrailing(QPainter* painter, const QModelIndex& index, const QList<QRect>& buttons, const QColor& onCard,
                       const ColorScheme& scheme) const {
        const qreal dpr = painter->device()->devicePixelRatioF();
        auto icon = [&](const QRect& box, const QString& name, const QColor& colour) {
            const QRect glyph(box.center().x() - 11, box.center().y() - 11, 22, 22);
            painter->drawPixmap(glyph, MaterialIcon::pixmap(name, colour, 22, dpr));
        };
        // A chevron or checkbox fills the single rect that actionRects gives in those modes, and
        // then no buttons or menu are drawn.
        switch (m_view->trailing()) {
        case CardListView::Trailing::chevron:
            icon(buttons.value(0), QStringLiteral("chevron_right"), onCard);
            return;
        case CardListView::Trailing::checkbox: {
            // Only a full Qt::Checked state draws the ticked box, so a partially checked row shows
            // an empty one.
            const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            icon(buttons.value(0), checked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                 checked ? rgb(scheme.primary) : onCard);
            return;
        }
        case CardListView::Trailing::none:
            break;
        }
        // Icons are painted in actionRects order: the first card action takes the leftmost rect,
        // and the menu button takes the last.
        int i = 0;
        for (const CardAction& action : m_view->cardActions())
            icon(buttons.value(i++), action.icon, action.danger ? rgb(scheme.error) : rgb(scheme.primary));
        if (!m_view->menuActions().isEmpty()) icon(buttons.value(i), QStringLiteral("more_vert"), onCard);
    }

    CardListView* m_view;
};

}  // namespace

CardListView::CardListView(QWidget* parent) : QListView(parent) {
    setItemDelegate(new CardDelegate(this));
    // Full cards differ in height with their number of lines, so every row keeps its own size.
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // The viewport paints no background of its own, so whatever lies behind the list shows between
    // the cards.
    viewport()->setAutoFillBackground(false);
}

void CardListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    // Assistive activation of a row goes through activate, the same path that Enter and Space
    // take.
    activateRowsFromAssistiveTechnology(this, [this](const QModelIndex& index) { activate(index); });
}

void CardListView::activate(const QModelIndex& index) {
    // A card that opens nothing offers its painted buttons as a menu of named entries.
    if (!isSignalConnected(QMetaMethod::fromSignal(&CardListView::cardActivated)) && m_trailing == Trailing::none) {
        // The menu opens at the card's centre.
        openMenu(index, m_cardActions + m_menuActions, viewport()->mapToGlobal(visualRect(index).center()));
        return;
    }
    emit cardActivated(index);
}

void CardListView::setCardActions(QList<CardAction> actions) {
    m_cardActions = std::move(actions);
    viewport()->update();
}

void CardListView::setMenuActions(QList<CardAction> actions) {
    m_menuActions = std::move(actions);
    viewport()->update();
}

void CardListView::setTrailing(Trailing trailing) {
    m_trailing = trailing;
    viewport()->update();
}

void CardListView::setCompact(bool compact) {
    // An unchanged mode returns early, which avoids relaying out every row.
    if (compact == m_compact) return;
    m_compact = compact;
    // Every row changes its height.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void CardListView::setEndRoom(int pixels) {
    m_endRoom = pixels;
    // The scroll range is recomputed at once with the new room.
    updateGeometries();
}

void CardListView::updateGeometries() {
    // With no room, no model or no rows, the list keeps Qt's own behaviour.
    if (m_endRoom <= 0 || !model() || model()->rowCount(rootIndex()) == 0) {
        QListView::updateGeometries();
        return;
    }
    // The list sets a range without the room first. Were the scroll area told of it, a list
    // that fits only without the room would hide its scroll bar, widen, show it again, and so on.
    QScrollBar* bar = verticalScrollBar();
    // The value is saved before the base class sets its own range, since a shorter range could
    // clamp it.
    const int value = bar->value();
    const int oldMaximum = bar->maximum();
    {
        // Put back the range the scroll area knows, so it hears only of the final one.
        const QSignalBlocker quiet(bar);
        QListView::updateGeometries();
        bar->setRange(0, oldMaximum);
        bar->setValue(value);
    }
    // For example, with 1000 pixels of cards, 80 of room and a 600-pixel viewport, the maximum is
    // 480. A list shorter than its viewport gets 0.
    bar->setRange(0, std::max(0, contentsSize().height() + m_endRoom - viewport()->height()));
    bar->setValue(value);
}

QList<QRect> CardListView::actionRects(const QRect& cardRect) const {
    int count = 0;
    if (m_trailing != Trailing::none) count = 1;
    else count = int(m_cardActions.size()) + (m_menuActions.isEmpty() ? 0 : 1);
    QList<QRect> rects;
    int right = cardRect.right() - 8;
    const int top = cardRect.center().y() - buttonSize / 2;
    // Buttons touch one another and are laid leftwards from 8 pixels inside the card's right edge,
    // vertically centred. For example, a card whose right edge is x 391 gives the last rect
    // 348–383 and the one before it 312–347.
    for (int i = 0; i < count; ++i) {
        rects.prepend(QRect(right - buttonSize + 1, top, buttonSize, buttonSize));
        right -= buttonSize;
    }
    return rects;
}

void CardListView::mouseReleaseEvent(QMouseEvent* event) {
    // The row under the pointer is taken before the base class handles the release.
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (!index.isValid() || event->button() != Qt::LeftButton) return;
    // Buttons are hit tested only in button mode. In chevron or checkbox mode a click anywhere on
    // the card activates it, and this view does not toggle the check state itself.
    if (m_trailing == Trailing::none) {
        const QList<QRect> rects = actionRects(cardRectOf(visualRect(index), m_compact));
        for (int i = 0; i < rects.size(); ++i) {
            if (!rects[i].contains(event->position().toPoint())) continue;
            if (i < m_cardActions.size()) emit actionTriggered(m_cardActions[i].name, index);
            else openMenu(index, m_menuActions, viewport()->mapToGlobal(rects[i].bottomLeft()));
            return;
        }
    }
    emit cardActivated(index);
}

void CardListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex index = currentIndex();
    // Enter, Return and Space activate the current card; every other key goes to the list's
    // navigation.
    if (index.isValid() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activate(index);
        return;
    }
    QListView::keyPressEvent(event);
}

void CardListView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard acts on the current card instead of the pointer's row.
    QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    // Chevron and checkbox lists have no context menu.
    if (!index.isValid() || m_trailing != Trailing::none) return;
    setCurrentIndex(index);
    openMenu(index, m_cardActions + m_menuActions, event->globalPos());
}

bool CardListView::viewportEvent(QEvent* event) {
    // Every tooltip event is consumed, so over a card's body any tooltip showing is hidden and no
    // item tooltip appears. Over a button, its action name or "More actions" shows for as long as
    // the pointer stays in that rect.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && m_trailing == Trailing::none) {
            const QList<QRect> rects = actionRects(cardRectOf(visualRect(index), m_compact));
            for (int i = 0; i < rects.size(); ++i) {
                if (!rects[i].contains(help->pos())) continue;
                QToolTip::showText(help->globalPos(), i < m_cardActions.size() ? m_cardActions[i].name : moreActions,
                                   viewport(), rects[i]);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}

void CardListView::openMenu(const QModelIndex& index, const QList<CardAction>& actions, const QPoint& globalPos) {
    // With no actions, no menu opens.
    if (actions.isEmpty()) return;
    QMenu menu(this);
    menu.setAccessibleName(moreActions);
    for (const CardAction& action : actions) {
        QAction* entry = menu.addAction(MaterialIcon::icon(action.icon, action.danger
                                                                            ? QColor::fromRgba(AppTheme::current().error)
                                                                            : QColor::fromRgba(AppTheme::current().primary)),
                                        action.name);
        // An entry carries its action's name, which is all actionTriggered receives, so two
        // actions with the same name cannot be told apart.
        entry->setData(action.name);
    }
    // exec runs a nested event loop in which the model may change, so a persistent index makes
    // sure a row removed meanwhile emits nothing.
    const QPersistentModelIndex target(index);
    if (QAction* chosen = menu.exec(globalPos); chosen && target.isValid())
        emit actionTriggered(chosen->data().toString(), target);
}
