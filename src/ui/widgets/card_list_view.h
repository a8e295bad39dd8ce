#pragma once
// A list of record cards painted by one delegate (never a widget per row):
// an avatar, a bold title, smaller lines under it, and at the right either a
// chevron, a checkbox, or small icon buttons and a "More actions" menu.
// The model gives the parts through the roles below; rows expose their text
// to screen readers through Qt::AccessibleTextRole.
#include <QColor>
#include <QListView>

namespace CardRole {
enum : int {
    Lines = Qt::UserRole + 1,  // QStringList under the title
    AvatarText,                // QString, one or two letters (a line break for two lines)
    AvatarIcon,                // QString, a Material icon name shown instead of the text
    AvatarColor,               // QColor of the avatar circle
    Highlighted,               // bool: the card is filled with the primary container colour
    FirstLineColor,            // QColor of the first line (none: muted)
    FirstLineBold,             // bool
};
}

struct CardAction {
    QString name;  // what the button or menu entry says, also its tooltip
    QString icon;  // Material icon name
    bool danger = false;
};

class CardListView : public QListView {
    Q_OBJECT
public:
    enum class Trailing { none, chevron, checkbox };

    explicit CardListView(QWidget* parent = nullptr);

    // Icon buttons painted on every card, right to left from the edge.
    void setCardActions(QList<CardAction> actions);
    // Entries of the card's "More actions" menu.
    void setMenuActions(QList<CardAction> actions);
    void setTrailing(Trailing trailing);
    // One line a record (a small avatar, the title, then the first line) in
    // place of full cards, for long lists.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    // Empty room after the last card, so a button floating over the list's
    // bottom corner never covers the last card once scrolled to the end.
    void setEndRoom(int pixels);

    const QList<CardAction>& cardActions() const { return m_cardActions; }
    const QList<CardAction>& menuActions() const { return m_menuActions; }
    Trailing trailing() const { return m_trailing; }
    // Where a card's icon buttons sit (the last is the menu button when there is a menu).
    QList<QRect> actionRects(const QRect& cardRect) const;
    // A screen reader's or robot's "Toggle" on a card activates it, as a click does.
    void setModel(QAbstractItemModel* model) override;

signals:
    // A card's icon button or menu entry was chosen.
    void actionTriggered(const QString& action, const QModelIndex& index);
    // A click on the card's body, Enter / Space on the current card, or an
    // assistive "Toggle" on the card. With nothing connected, the keys and
    // the Toggle open a menu of the card's buttons instead.
    void cardActivated(const QModelIndex& index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void activate(const QModelIndex& index);
    void openMenu(const QModelIndex& index, const QList<CardAction>& actions, const QPoint& globalPos);

    QList<CardAction> m_cardActions;
    QList<CardAction> m_menuActions;
    Trailing m_trailing = Trailing::none;
    int m_endRoom = 0;
    bool m_compact = false;
};
