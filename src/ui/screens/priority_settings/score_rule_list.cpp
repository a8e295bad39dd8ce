/*
 * Draws each scoring rule as a card and turns drags and key presses into move requests. A card
 * knows only its own position. Dragging its handle sends that position in the drag's data; the
 * list maps the drop point to a gap and emits moveRequested(from, gap). Ctrl+Up and Ctrl+Down emit
 * the same signal from the card, and the list forwards it. The list never reorders itself:
 * setRules must be called again with the new order.
 */
#include "ui/screens/priority_settings/score_rule_list.h"

#include "services/engine/priority_settings.h"
#include "ui/widgets/material_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Colours named by the rule settings' look: a blue badge for a rule that is
// on, grey when off; green chips for points gained, red for the penalty.
constexpr QRgb badgeOn = 0xFF1E88E5;
constexpr QRgb badgeOff = 0xFF9E9E9E;
constexpr QRgb chipGain = 0xFF2E7D32;
constexpr QRgb chipPenalty = 0xFFC62828;

// A penalty is written with the Unicode minus sign. For example, weight 30 gives "+30 pts", or a
// minus sign before 30 for a penalty.
QString weightText(int weight, bool penalty) {
    return (penalty ? QStringLiteral("\u2212") : QStringLiteral("+")) + QString::number(weight) + QStringLiteral(" pts");
}

}  // namespace

// The weight follows from the position, so cards are rebuilt on each reorder. A disabled rule
// hides its chip, greys its badge and leaves the weight out of its accessible description.
ScoreRuleCard::ScoreRuleCard(const ScoreRuleItem& item, int position, QWidget* parent)
    : QFrame(parent), m_ruleKey(item.ruleKey), m_position(position) {
    setProperty("role", "card");
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    const int weight = PrioritySettings::weightFor(position);
    setAccessibleName(item.title);
    const QString weightNote = item.enabled ? QStringLiteral(" ") + weightText(weight, item.penalty) + "." : QString();
    setAccessibleDescription(QStringLiteral("Position %1. %2%3 Ctrl+Up or Ctrl+Down moves it.")
                                 .arg(QString::number(position + 1), item.description, weightNote));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 10, 12, 10);
    row->setSpacing(12);

    auto* handle = new QLabel(this);
    handle->setPixmap(MaterialIcon::icon(QStringLiteral("drag_indicator")).pixmap(24, 24));
    handle->setCursor(Qt::OpenHandCursor);
    handle->setToolTip(QStringLiteral("Drag to reorder"));
    handle->setAccessibleName(QStringLiteral("Drag to reorder"));
    handle->installEventFilter(this);
    m_handle = handle;
    row->addWidget(handle);

    m_badge = new QLabel(QString::number(position + 1), this);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(28, 28);
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 14px; font-weight: bold;")
                               .arg(QColor::fromRgb(item.enabled ? badgeOn : badgeOff).name()));
    row->addWidget(m_badge);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new QLabel(item.title, this);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    text->addWidget(title);
    auto* description = new QLabel(item.description, this);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setProperty("textStyle", "muted");
    text->addWidget(description);
    row->addLayout(text, 1);

    m_chip = new QLabel(weightText(weight, item.penalty), this);
    m_chip->setTextFormat(Qt::PlainText);
    m_chip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 2px 8px;")
                              .arg(QColor::fromRgb(item.penalty ? chipPenalty : chipGain).name()));
    m_chip->setVisible(item.enabled);
    row->addWidget(m_chip);

    m_switch = new QCheckBox(this);
    m_switch->setChecked(item.enabled);
    m_switch->setAccessibleName(item.title);
    m_switch->setToolTip(item.title);
    row->addWidget(m_switch);
}

// Gaps sit before positions, so moving down one place needs the gap after the next card. The card
// at 1 asks for gap 3, which lands it at 2. Moving up asks for the gap before the card above.
void ScoreRuleCard::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Up) {
            emit moveRequested(m_position, m_position - 1);
            return;
        }
        if (event->key() == Qt::Key_Down) {
            emit moveRequested(m_position, m_position + 2);
            return;
        }
    }
    QFrame::keyPressEvent(event);
}

// Only the handle is watched. A press keeps its point and is consumed. A move with the left button
// held starts a drag once it passes the platform's drag distance. The drag carries the card's
// position as text and shows a picture of the card, held at the point where the handle was
// grabbed. exec runs until the drop ends.
bool ScoreRuleCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_handle) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        return true;
    }
    if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return true;
        auto* mime = new QMimeData;
        mime->setData(ScoreRuleList::mimeType, QByteArray::number(m_position));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(grab());
        drag->setHotSpot(m_handle->mapTo(this, at));
        drag->exec(Qt::MoveAction);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// The indicator is a child outside the layout, placed by hand in showIndicator, so clearing the
// layout in setRules leaves it in place.
ScoreRuleList::ScoreRuleList(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_indicator = new QFrame(this);
    m_indicator->setFixedHeight(3);
    m_indicator->setAutoFillBackground(true);
    m_indicator->setBackgroundRole(QPalette::Highlight);
    m_indicator->hide();
}

// Old cards are deleted later rather than at once because setRules can run inside a card's own
// signal, as when a move or a toggle rebuilds the list.
void ScoreRuleList::setRules(const QList<ScoreRuleItem>& rules, const QString& focusKey) {
    for (ScoreRuleCard* card : std::as_const(m_cards)) card->deleteLater();
    m_cards.clear();
    auto* column = static_cast<QVBoxLayout*>(layout());
    while (column->count() > 0) delete column->takeAt(0);
    for (int i = 0; i < rules.size(); ++i) {
        auto* card = new ScoreRuleCard(rules[i], i, this);
        connect(card, &ScoreRuleCard::moveRequested, this, &ScoreRuleList::moveRequested);
        const QString key = rules[i].ruleKey;
        connect(card->toggle(), &QCheckBox::toggled, this, [this, key](bool on) { emit enabledChanged(key, on); });
        column->addWidget(card);
        m_cards.append(card);
        card->show();
        if (key == focusKey) card->setFocus();
    }
    // Tab goes from each card to its switch, then on to the next card.
    for (int i = 1; i < m_cards.size(); ++i) setTabOrder(m_cards[i - 1]->toggle(), m_cards[i]);
}

// Returns the first card whose vertical centre lies below the point, or the count if none does.
// For example, cards centred at y 20, 70 and 120 put y 90 in gap 2 and y 130 in gap 3.
int ScoreRuleList::gapAt(const QPoint& point) const {
    for (int i = 0; i < m_cards.size(); ++i)
        if (point.y() < m_cards[i]->geometry().center().y()) return i;
    return int(m_cards.size());
}

// The line goes 5 pixels above the gap's card, or 2 below the last card for the end gap. It is
// never placed above the top, and it is raised over the cards.
void ScoreRuleList::showIndicator(int gap) {
    int y = 0;
    if (m_cards.isEmpty()) y = 0;
    else if (gap < m_cards.size()) y = m_cards[gap]->geometry().top() - 5;
    else y = m_cards.last()->geometry().bottom() + 2;
    m_indicator->setGeometry(0, std::max(0, y), width(), 3);
    m_indicator->show();
    m_indicator->raise();
}

// A drag without the list's MIME type is not accepted, so it shows no line.
void ScoreRuleList::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasFormat(mimeType)) return;
    event->acceptProposedAction();
    showIndicator(gapAt(event->position().toPoint()));
}

void ScoreRuleList::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(mimeType)) return;
    event->acceptProposedAction();
    showIndicator(gapAt(event->position().toPoint()));
}

void ScoreRuleList::dragLeaveEvent(QDragLeaveEvent*) { m_indicator->hide(); }

// The indicator is hidden first, so even a refused drop clears it. Data that does not parse as a
// number is ignored.
void ScoreRuleList::dropEvent(QDropEvent* event) {
    m_indicator->hide();
    if (!event->mimeData()->hasFormat(mimeType)) return;
    bool ok = false;
    const int from = event->mimeData()->data(mimeType).toInt(&ok);
    if (!ok) return;
    event->acceptProposedAction();
    emit moveRequested(from, gapAt(event->position().toPoint()));
}
