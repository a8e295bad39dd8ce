#pragma once
// The rota grid: a table over RotaGridModel whose delegate paints each slot
// (border and fill by verdict, name, severity badge, important-date star,
// highlight, and the hover look while an accepted staff card is dragged over
// it). The column headers are day and pattern boxes, today's outlined; the
// row headers are the clients; the corner holds "Client" and the button that
// opens the clients page.
//
// The density decides the column widths (RotaGridSizing): in "Week" they
// follow the view's width, so a resize lays the columns out again, and a
// client's places are stacked in rows rather than set side by side.
//
// Keyboard: arrows move between slots, Enter or Space asks for the picker,
// Delete asks to empty the slot, Escape leaves the grid. A drag carrying a
// staff identifier is judged by the engine whenever it enters a slot.
//
// Screen readers: entering the grid announces the current slot, and a change
// of the current slot's occupant (assign, remove, undo, redo) announces its
// new name.
#include "ui/screens/rota/rota_density.h"

#include <QModelIndex>
#include <QPointer>
#include <QTableView>

class QLabel;
class QPropertyAnimation;
class QTimer;
class QToolButton;
class RotaGridModel;

class RotaGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int slotHeight = 45;
    static constexpr int rowHeight = 57;
    // A row of stacked places ("Week"): the slot and a little air.
    static constexpr int stackedRowHeight = slotHeight + 6;
    static constexpr int headerHeight = 66;

    explicit RotaGridView(QWidget* parent = nullptr);

    void setGridModel(RotaGridModel* model);
    RotaGridModel* gridModel() const { return m_model; }
    QWidget* cornerWidget() const { return m_corner; }
    QToolButton* addClientButton() const { return m_addClient; }

    // Brings the slot into view (animated over 400 ms unless motion is reduced).
    void scrollToSlot(const QString& slotId);
    // The slot a dragged card is over and accepted by; invalid otherwise.
    QModelIndex dropHoverIndex() const { return m_dragAccepted ? QModelIndex(m_dragIndex) : QModelIndex(); }
    // The slot's painted box within its cell.
    QRect slotRect(const QRect& cell) const;

    void setDensity(RotaDensity density);
    RotaDensity density() const { return m_density; }
    const RotaGridSizes& sizes() const { return m_sizes; }
    // The font of an occupant's name, and the name as it fits into a slot of
    // this density: whole, else (in "Week") first name and initial, cut with
    // an ellipsis when even that is too long.
    QFont nameFont() const;
    QString shownName(const QString& name) const;

signals:
    void slotActivated(const QString& slotId);
    void removeRequested(const QString& slotId);
    void dropRefused(const QString& message);
    void addClientRequested();
    void leaveRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void endDrag();
    // Tells assistive technology about the current slot (Focus or NameChanged).
    void announceCurrentSlot(int accessibleEvent);
    void onSlotsChanged();
    // Lays the columns out for the density and the current width.
    void updateSizes();
    int nameWidth() const;
    void autoScrollStep();
    QModelIndex firstSlot() const;

    QPointer<RotaGridModel> m_model;
    QString m_announcedName;  // of the current slot, as last told
    RotaDensity m_density = RotaDensity::week;
    RotaGridSizes m_sizes = RotaGridSizing::sizesFor(RotaDensity::comfortable, 0, 0, 0);
    QWidget* m_corner;
    QLabel* m_cornerLabel;
    QToolButton* m_addClient;
    QPersistentModelIndex m_dragIndex;
    bool m_dragAccepted = false;
    QPoint m_dragPos;
    QTimer* m_autoScroll;
    QPropertyAnimation* m_scrollH;
    QPropertyAnimation* m_scrollV;
};
