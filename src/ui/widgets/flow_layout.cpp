/*
 * A QLayout that keeps its items in a list and does all of its work in one routine, arrange.
 * setGeometry calls it to place the items, and heightForWidth calls it only to measure, so the
 * measured height always matches the real placement. Items get their size hints and run left to
 * right with m_gap between them, wrapping to a new line when the next item would cross the right
 * edge.
 */
#include "ui/widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its QLayoutItems and deletes them here; the widgets they wrap stay with their
// parent widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest single item: everything else wraps.
    QSize size;
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        // An item wider than the line is given the line's width.
        const QSize size(std::min(item->sizeHint().width(), std::max(area.width(), 1)), item->sizeHint().height());
        // x > area.x() keeps at least one item on every line. Example: area 0..299, x = 250, item
        // 60 wide: 310 > 300, so the item starts the next line.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (place) item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        lineHeight = std::max(lineHeight, size.height());
    }
    // Height measured from rect's top: the bottom of the last line plus the bottom margin, since y
    // already includes the top margin.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}
