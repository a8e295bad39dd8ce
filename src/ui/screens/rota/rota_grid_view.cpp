/*
 * Paints the rota as a table: a custom delegate draws each slot as a rounded box centred in its
 * cell, and two custom header views draw day bands with pattern boxes across the columns and
 * client names across their rows. updateSizes asks RotaGridSizing for widths whenever the model
 * resets, the view resizes, the font or the density changes, and the delegate and headers read the
 * result through sizes(), slotRect() and shownName(). A drag runs from dragEnterEvent through
 * dragMoveEvent, which judges each newly entered slot with the document's verdictForPlacing, to
 * dropEvent or dragLeaveEvent, and both of those finish in endDrag. m_dragIndex and m_dragAccepted
 * are shared with the delegate through dropHoverIndex. Clicks and keys emit signals carrying slot
 * ids, and screen-reader announcements compare the current slot's accessible text with
 * m_announcedName.
 */
#include "ui/screens/rota/rota_grid_view.h"

#include "ui/motion.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_grid_model.h"
#include "ui/screens/rota/rota_verdict_mark.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/plain_tool_tip.h"

#include <QAccessible>
#include <QApplication>
#include <QDragMoveEvent>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Edge in pixels of the square verdict mark; the occupant's name box also gives up half of this
// height at its bottom so the name clears the mark.
constexpr int badgeSize = 16;
// Edge of the important-date star, which sits in the slot's top-right corner opposite the verdict
// mark.
constexpr int starSize = 13;
// Depth in pixels of the band along each viewport edge where a held drag scrolls the grid 24 px
// per timer tick.
constexpr int edgeForScroll = 28;
// Space between a slot's edge and its name.
constexpr int comfortableTextInset = 6;
// Per-side name inset in "Week" density; it also pads the narrowest slot width computed in
// updateSizes.
constexpr int weekTextInset = 2;
// A short name the narrowest "Week" slot still shows whole.
const QString typicalShortName = QStringLiteral("Ann B.");

// Takes a pointer to a ColorScheme member, such as &ColorScheme::primary, and reads it from the
// theme current at call time, so a theme switch shows on the next repaint without any cached
// colour.
QColor themeColor(QRgb ColorScheme::*role) { return QColor::fromRgba(AppTheme::current().*role); }

// QRect::right() and bottom() are inclusive, so a slot at (0,0) sized 100x45 gives right 99 and
// bottom 44, and the mark lands at x 81, y 26 as a 16x16 square 2 px inside the corner; helpEvent
// hit-tests the same rect.
QRect badgeRect(const QRect& slot) {
    return QRect(slot.right() - badgeSize - 2, slot.bottom() - badgeSize - 2, badgeSize, badgeSize);
}
// For the same 100x45 slot, the star sits at x 84, y 2; helpEvent uses this rect to decide when
// the date tooltip shows.
QRect starRect(const QRect& slot) { return QRect(slot.right() - starSize - 2, slot.top() + 2, starSize, starSize); }

// A pattern's box in the header: its own colour in the light scheme; in the
// dark one a tint of it over the theme's surface, so the header is not a pale
// band across a dark screen.
QColor patternBoxFill(const QColor& pattern) {
    // Reads the theme once per call, so light and dark schemes switch without any other code
    // changing.
    const ColorScheme& scheme = AppTheme::current();
    if (!scheme.dark) return pattern;
    const QColor surface = QColor::fromRgba(scheme.surfaceContainerHighest);
    // Linear blend toward the pattern colour: with a surface red of 0.1 and a pattern red of 0.9,
    // the result is 0.1 + 0.8 × 0.3 = 0.34. The three-argument fromRgbF gives an opaque colour.
    constexpr double tint = 0.3;
    return QColor::fromRgbF(float(surface.redF() + (pattern.redF() - surface.redF()) * tint),
                            float(surface.greenF() + (pattern.greenF() - surface.greenF()) * tint),
                            float(surface.blueF() + (pattern.blueF() - surface.blueF()) * tint));
}

// Sizes the icon font to the rect's height so the glyph fills the square that callers pass in.
void drawGlyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& color) {
    painter->setFont(MaterialIcon::font(rect.height()));
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, MaterialIcon::glyph(name));
}

// Paints one slot inside its cell; the cell's own lines close each day and
// pattern and each row.
class SlotDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the view and keeps it to read sizes, fonts, the slot box and the
    // drag-hover index while painting.
    explicit SlotDelegate(RotaGridView* view) : QStyledItemDelegate(view), m_view(view) {}

    // Every cell reports the same size whatever the index: the current column width and the
    // vertical header's row height.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {m_view->sizes().columnWidth, m_view->verticalHeader()->defaultSectionSize()};
    }

    // Draws in layers, each over the last: the cell's closing lines, the slot box, the focus ring,
    // the name with its mark or the hover "add" glyph, and last the star.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const RotaGridModel* model = m_view->gridModel();
        if (!model) return;
        painter->save();
        const QRect cell = option.rect;
        const RotaGridModel::Column& column = model->column(index.column());
        const RotaGridModel::Row& row = model->row(index.row());
        // Lines are drawn only after the last place of a group, so a client's or pattern's places
        // read as one block. With places = 3, only place 2 draws the line.
        painter->setPen(QPen(themeColor(&ColorScheme::outlineVariant), 1));
        if (row.place == row.places - 1) painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (column.place == column.places - 1) painter->drawLine(cell.topRight(), cell.bottomRight());

        const RotaGridModel::SlotView slot = model->slotAt(index);
        // Cells that are not slots keep only their lines. The restore before returning keeps the
        // painter's save and restore paired.
        if (!slot.isSlot) {
            painter->restore();
            return;
        }
        painter->setRenderHint(QPainter::Antialiasing);
        // dropHoverIndex is invalid unless the dragged card was accepted here, so a refused slot
        // never takes the hover look.
        const bool hovering = m_view->dropHoverIndex() == index;
        QColor border = RotaGridModel::borderColorOf(slot);
        // A highlighted slot keeps its own border under a drag; any other slot takes the hover
        // border.
        if (!slot.highlighted && hovering) border = RotaGridModel::hoverBorder();
        // A 2 px pen marks a highlighted slot, a hovered slot, or an occupied slot whose verdict
        // failed; all others get 1 px.
        const bool thick = slot.highlighted || hovering || (slot.occupant && !slot.verdict.isValid);
        const QColor fill = hovering ? RotaGridModel::hoverFill() : RotaGridModel::fillColorOf(slot);

        const QRect box = m_view->slotRect(cell);
        // The inset is half the pen width, so the stroke stays inside the box: 1.0 for the 2 px
        // pen and 0.5 for the 1 px pen.
        const qreal inset = thick ? 1.0 : 0.5;
        const QRectF shape = QRectF(box).adjusted(inset, inset, -inset, -inset);
        painter->setPen(QPen(border, thick ? 2 : 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(shape, 6, 6);

        // The focus ring is drawn 2.5 px outside the slot box with a larger corner radius, in the
        // gap that slotRect leaves between the box and the cell.
        if (option.state & QStyle::State_HasFocus) {
            QPen focus(themeColor(&ColorScheme::primary), 2, Qt::DashLine);
            painter->setPen(focus);
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(box).adjusted(-2.5, -2.5, 2.5, 2.5), 8, 8);
        }

        if (slot.occupant) {
            painter->setFont(m_view->nameFont());
            // The text colour is chosen against the fill actually drawn, so a hovered slot's name
            // stays readable on the hover fill.
            painter->setPen(Contrast::textOn(fill));
            // The name sits above the verdict mark at the bottom right.
            painter->drawText(box.adjusted(0, 2, 0, -badgeSize / 2), Qt::AlignCenter,
                              m_view->shownName(slot.occupant->name));
            // The mark's kind comes from the verdict, and it is drawn only for occupied slots.
            RotaVerdictMark::paint(painter, badgeRect(box), RotaVerdictMark::kindOf(slot.verdict));
        } else if (hovering) {
            drawGlyph(painter, QRect(box.center() - QPoint(10, 10), QSize(20, 20)), QStringLiteral("add"),
                      RotaGridModel::hoverBorder());
        }
        // The star is drawn whether or not the slot has an occupant.
        if (!slot.importantDate.isEmpty())
            drawGlyph(painter, starRect(box), QStringLiteral("star"), RotaGridModel::warningColor());
        painter->restore();
    }

    // Tooltip text is chosen by priority: the important date when over the star, the verdict
    // message when over a failing mark, and otherwise the model's tooltip, prefixed with the full
    // name when the shown name was shortened.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        const RotaGridModel* model = m_view->gridModel();
        // Any other help event, and every event when no model is set, goes to the base class.
        if (!model || event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const RotaGridModel::SlotView slot = model->slotAt(index);
        const QRect box = m_view->slotRect(option.rect);
        QString text;
        if (!slot.importantDate.isEmpty() && starRect(box).contains(event->pos())) {
            text = slot.importantDate;
        } else if (slot.occupant && !slot.verdict.isValid && badgeRect(box).contains(event->pos())) {
            text = slot.verdict.message;
        } else {
            // For example, "Ann Brown" shown as "Ann B." with the model tip "Assigned" gives "Ann
            // Brown\nAssigned" below.
            text = index.data(Qt::ToolTipRole).toString();
            // A name cut to fit is read whole here.
            if (slot.occupant && m_view->shownName(slot.occupant->name) != slot.occupant->name)
                text = text.isEmpty() ? slot.occupant->name : slot.occupant->name + QLatin1Char('\n') + text;
        }
        // An empty text hides any tip still showing from another cell. The event counts as handled
        // either way.
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            // Passing the cell's rect makes the tip close once the pointer leaves this cell.
            QToolTip::showText(event->globalPos(), plainToolTip(text), view, option.rect);
        }
        return true;
    }

private:
    // Not owned; the view owns this delegate.
    RotaGridView* m_view;
};

// Column headers: the day across all its columns, then one rounded box per
// pattern (across the columns of its places) with its name and times;
// today's boxes are outlined in teal.
class DayPatternHeader : public QHeaderView {
public:
    // Sections have a fixed size and cannot be clicked. updateSizes later replaces this default
    // width through setDefaultSectionSize.
    explicit DayPatternHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(RotaGridSizing::comfortableColumnWidth);
        setFixedHeight(RotaGridView::headerHeight);
        setHighlightSections(false);
        setSectionsClickable(false);
    }

protected:
    // Each section paints only its slice of shapes that span several sections, the day band and
    // the pattern box. Clipping to its own rect lets neighbouring sections join into one
    // continuous shape.
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (!model()) return;
        painter->save();
        painter->fillRect(rect, themeColor(&ColorScheme::surfaceContainerHighest));
        painter->setPen(themeColor(&ColorScheme::outlineVariant));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        const QDate day = dayOf(section);
        // Scans outward to find the day's extent, which relies on all sections having the same
        // width. If the day spans sections 4..9, section 6 gives first 4 and last 9, so the band
        // starts 2 widths left of this rect and is 6 widths wide.
        int first = section;
        while (first > 0 && dayOf(first - 1) == day) --first;
        int last = section;
        while (last + 1 < count() && dayOf(last + 1) == day) ++last;
        // Only the last column of a day draws the vertical line that closes it.
        if (section == last) painter->drawLine(rect.topRight(), rect.bottomRight());
        const QColor onSurface = themeColor(&ColorScheme::onSurface);

        // The day's band, clipped to this section.
        painter->setClipRect(rect);
        // The band and the pattern box extend past this section, so the clip set just above keeps
        // each section's paint inside its own rect.
        const QRect dayBand(rect.left() - (section - first) * rect.width(), rect.top() + 4,
                            (last - first + 1) * rect.width(), dayBandHeight);
        QFont bold = font();
        bold.setBold(true);
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        QFont smallBold = small;
        smallBold.setBold(true);
        // A fixed English locale keeps day and month names independent of the system locale.
        const QLocale english(QLocale::English);
        QString dayText = english.toString(day, QStringLiteral("ddd dd MMM"));
        const QFontMetrics dayMetrics(smallBold);
        // Drops the month when the full text is wider than the band minus 8 px of padding. The
        // shorter text is still elided below if it does not fit.
        if (dayMetrics.horizontalAdvance(dayText) > dayBand.width() - 8)
            dayText = english.toString(day, QStringLiteral("ddd dd"));
        painter->setFont(smallBold);
        painter->setPen(onSurface);
        painter->drawText(dayBand, Qt::AlignCenter, dayMetrics.elidedText(dayText, Qt::ElideRight, dayBand.width() - 8));

        // The pattern's box across the columns of its places.
        const int place = model()->headerData(section, Qt::Horizontal, RotaGridModel::PlaceRole).toInt();
        // place is this column's index within its pattern's places. At place 1 of 3, with a left
        // of 200 and a width of 50, the group starts at 150 and is 150 wide.
        const int places = model()->headerData(section, Qt::Horizontal, RotaGridModel::PlacesRole).toInt();
        const QRect group(rect.left() - place * rect.width(), dayBand.bottom() + 1, places * rect.width(),
                          rect.bottom() - dayBand.bottom());
        painter->setRenderHint(QPainter::Antialiasing);
        // The box is inset 3 px at each side, 1 at the top and 4 at the bottom. A further 1 px
        // inset at draw time keeps today's 2 px pen inside it.
        const QRectF box = QRectF(group).adjusted(3, 1, -3, -4);
        const QColor fill = patternBoxFill(
            model()->headerData(section, Qt::Horizontal, RotaGridModel::PatternColorRole).value<QColor>());
        const bool today = model()->headerData(section, Qt::Horizontal, RotaGridModel::IsTodayRole).toBool();
        painter->setBrush(fill);
        // Today gets a fixed teal outline; other days' boxes have no outline.
        painter->setPen(today ? QPen(QColor(0x00, 0x96, 0x88), 2) : QPen(Qt::NoPen));
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);

        const QColor ink = Contrast::textOn(fill);
        const QRect text = box.toRect().adjusted(4, 2, -4, -2);
        // The text area is split into two equal lines: the pattern name above and the times below.
        const int line = text.height() / 2;
        painter->setPen(ink);
        painter->setFont(bold);
        const QString name = model()->headerData(section, Qt::Horizontal, RotaGridModel::PatternNameRole).toString();
        painter->drawText(QRect(text.left(), text.top(), text.width(), line), Qt::AlignCenter,
                          QFontMetrics(bold).elidedText(name, Qt::ElideRight, text.width()));
        // "08:00-14:00", or its start alone where the box is narrow.
        QString times = model()->headerData(section, Qt::Horizontal, RotaGridModel::PatternTimesRole).toString();
        const QFontMetrics timeMetrics(small);
        // Keeps the text before the first '-', so "08:00-14:00" becomes "08:00". Text without '-'
        // stays whole, and either result is still elided.
        if (timeMetrics.horizontalAdvance(times) > text.width()) times = times.section(QLatin1Char('-'), 0, 0);
        painter->setFont(small);
        QColor grey = ink;
        // The times use the name's ink at 70% opacity.
        grey.setAlphaF(0.7);
        painter->setPen(grey);
        painter->drawText(QRect(text.left(), text.top() + line, text.width(), line), Qt::AlignCenter,
                          timeMetrics.elidedText(times, Qt::ElideRight, text.width()));
        painter->restore();
    }

private:
    static constexpr int dayBandHeight = 18;

    // Reads the section's day from the model; paintSection compares neighbouring days with it to
    // find the day's group.
    QDate dayOf(int section) const {
        return model()->headerData(section, Qt::Horizontal, RotaGridModel::DayRole).toDate();
    }
};

// Row headers: the client's name over its location, once across the rows of
// its stacked places.
class ClientHeader : public QHeaderView {
public:
    // Starts at the comfortable row height and width; updateSizes switches the row height to
    // stackedRowHeight in "Week" and sets the width from the sizing.
    explicit ClientHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(RotaGridView::rowHeight);
        setFixedWidth(RotaGridSizing::comfortableClientWidth);
        setHighlightSections(false);
        setSectionsClickable(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (!model()) return;
        painter->save();
        painter->fillRect(rect, themeColor(&ColorScheme::surfaceContainerLow));
        painter->setPen(themeColor(&ColorScheme::outlineVariant));
        const int place = model()->headerData(section, Qt::Vertical, RotaGridModel::PlaceRole).toInt();
        const int places = model()->headerData(section, Qt::Vertical, RotaGridModel::PlacesRole).toInt();
        // The bottom line closes only the last of a client's places. The right edge is drawn on
        // every row, so the header is set apart from the grid.
        if (place == places - 1) painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        // The whole client's rectangle, clipped to this section.
        const QRect group(rect.left(), rect.top() - place * rect.height(), rect.width(), places * rect.height());
        painter->setClipRect(rect);
        // The text block is the row height minus 16 px, centred on the whole client group and
        // inset 12 px left and 8 px right. With three stacked places it centres on the middle row.
        const QRect text = QRect(group.left(), group.center().y() - (rect.height() - 16) / 2, group.width(),
                                 rect.height() - 16)
                               .adjusted(12, 0, -8, 0);
        QFont bold = font();
        bold.setBold(true);
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        painter->setFont(bold);
        painter->setPen(themeColor(&ColorScheme::onSurface));
        const QString name = model()->headerData(section, Qt::Vertical, Qt::DisplayRole).toString();
        // The name is bottom-aligned in the upper half and the location top-aligned 2 px into the
        // lower half, so the two lines meet near the centre.
        const QRect nameBox(text.left(), text.top(), text.width(), text.height() / 2);
        painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(bold).elidedText(name, Qt::ElideRight, text.width()));
        painter->setFont(small);
        painter->setPen(themeColor(&ColorScheme::onSurfaceVariant));
        const QString location = model()->headerData(section, Qt::Vertical, RotaGridModel::LocationRole).toString();
        painter->drawText(QRect(text.left(), nameBox.bottom() + 2, text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(small).elidedText(location, Qt::ElideRight, text.width()));
        painter->restore();
    }
};

}  // namespace

// Members are built in declaration order. The two animations drive the scroll bars' "value"
// property, which is in pixels because of per-pixel scrolling.
RotaGridView::RotaGridView(QWidget* parent)
    : QTableView(parent),
      m_corner(new QWidget(this)),
      m_cornerLabel(new QLabel(QStringLiteral("Client"), m_corner)),
      m_addClient(new QToolButton(m_corner)),
      m_autoScroll(new QTimer(this)),
      m_scrollH(new QPropertyAnimation(horizontalScrollBar(), "value", this)),
      m_scrollV(new QPropertyAnimation(verticalScrollBar(), "value", this)) {
    setObjectName(QStringLiteral("rotaGrid"));
    setAccessibleName(QStringLiteral("Rota grid"));
    // The headers and delegate are parented to the view, so they are deleted with it.
    setHorizontalHeader(new DayPatternHeader(this));
    setVerticalHeader(new ClientHeader(this));
    setItemDelegate(new SlotDelegate(this));
    // The built-in grid is off because the delegate and headers draw only the lines that close
    // each group.
    setShowGrid(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // The current slot is drawn with a focus ring; a selection fill would hide the slot's own look.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of moving between cells; arrows move between cells.
    setTabKeyNavigation(false);
    // Per-pixel scrolling makes scroll bar values pixels, which the 400 ms animations and the 24
    // px auto-scroll steps rely on.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    // Drops must be enabled on the viewport as well, because drag events arrive there.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    // The hover look replaces Qt's drop indicator, and the m_autoScroll timer replaces Qt's own
    // drag auto-scroll.
    setDropIndicatorShown(false);
    setAutoScroll(false);
    viewport()->setCursor(Qt::PointingHandCursor);

    auto* cornerRow = new QHBoxLayout(m_corner);
    cornerRow->setContentsMargins(12, 4, 6, 4);
    QFont bold = m_cornerLabel->font();
    bold.setBold(true);
    m_cornerLabel->setFont(bold);
    cornerRow->addWidget(m_cornerLabel);
    cornerRow->addStretch();
    m_addClient->setObjectName(QStringLiteral("addClientButton"));
    m_addClient->setIcon(MaterialIcon::icon(QStringLiteral("person_add")));
    m_addClient->setIconSize(QSize(18, 18));
    m_addClient->setAutoRaise(true);
    m_addClient->setToolTip(QStringLiteral("Manage Clients"));
    m_addClient->setAccessibleName(QStringLiteral("Manage Clients"));
    cornerRow->addWidget(m_addClient);
    m_corner->setAutoFillBackground(true);
    connect(m_addClient, &QToolButton::clicked, this, &RotaGridView::addClientRequested);

    // Both axes share a duration and easing curve, so a diagonal jump arrives on both at once.
    for (QPropertyAnimation* animation : {m_scrollH, m_scrollV}) {
        animation->setDuration(400);
        animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    // A 50 ms tick with 24 px steps scrolls about 480 px a second while the pointer stays near an
    // edge.
    m_autoScroll->setInterval(50);
    connect(m_autoScroll, &QTimer::timeout, this, &RotaGridView::autoScrollStep);
    // Only cells that map to a slot id emit slotActivated; clicks elsewhere do nothing.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!m_model) return;
        const QString slotId = m_model->slotIdAt(index);
        if (!slotId.isEmpty()) emit slotActivated(slotId);
    });
    // Calling with a null event applies the corner's theme palette once. That path skips the base
    // handler and the font check.
    changeEvent(nullptr);
}

// model must not be null, since it is used straight away. Stacking is set before setModel so the
// first layout already matches the density.
void RotaGridView::setGridModel(RotaGridModel* model) {
    m_model = model;
    model->setPlacesStacked(m_density == RotaDensity::week);
    setModel(model);
    connect(model, &QAbstractItemModel::dataChanged, this, &RotaGridView::onSlotsChanged);
    // The number of columns follows the shown days and patterns.
    connect(model, &QAbstractItemModel::modelReset, this, &RotaGridView::updateSizes);
    updateSizes();
}

// The name is recorded even when no assistive technology is active, so onSlotsChanged always
// compares against the latest value. The event is sent only when the table and cell interfaces
// both exist.
void RotaGridView::announceCurrentSlot(int accessibleEvent) {
    const QModelIndex current = currentIndex();
    m_announcedName = current.data(Qt::AccessibleTextRole).toString();
    if (!QAccessible::isActive() || !current.isValid()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* cell =
        table && table->tableInterface() ? table->tableInterface()->cellAt(current.row(), current.column()) : nullptr;
    if (!cell) return;
    QAccessibleEvent event(cell, QAccessible::Event(accessibleEvent));
    QAccessible::updateAccessibility(&event);
}

// Runs on every dataChanged whatever its range, and speaks only when the grid has focus and the
// current slot's text differs from what was last recorded.
void RotaGridView::onSlotsChanged() {
    // Only the slot a screen reader is on is spoken, and only when its name changed.
    if (!hasFocus() || currentIndex().data(Qt::AccessibleTextRole).toString() == m_announcedName) return;
    announceCurrentSlot(QAccessible::NameChanged);
}

// Records the new current slot's text, so a later dataChanged re-announces only when that slot's
// occupant changes.
void RotaGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    m_announcedName = current.data(Qt::AccessibleTextRole).toString();
}

// The slot is centred in the cell, and integer division puts any odd pixel at the bottom or right.
// A 100x57 cell with a slotWidth of 90 gives a box at (5,6) sized 90x45.
QRect RotaGridView::slotRect(const QRect& cell) const {
    const int width = m_sizes.slotWidth;
    return QRect(cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - slotHeight) / 2, width,
                 slotHeight);
}

// Returns early so an unchanged density does not reset the model. With no model yet, only the
// sizes change, and setGridModel applies stacking later.
void RotaGridView::setDensity(RotaDensity density) {
    if (density == m_density) return;
    m_density = density;
    // Stacking resets the model, which lays the columns out again.
    if (m_model) m_model->setPlacesStacked(density == RotaDensity::week);
    updateSizes();
}

// Bold at 85% of the view's font. Painting, shownName and updateSizes's minimum width all measure
// with this same font.
QFont RotaGridView::nameFont() const {
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    return bold;
}

// A slotWidth of 60 gives 56 px for the name in "Week" and 48 px in other densities.
int RotaGridView::nameWidth() const {
    const int inset = m_density == RotaDensity::week ? weekTextInset : comfortableTextInset;
    return m_sizes.slotWidth - 2 * inset;
}

// In "Week", a name too wide for the slot is replaced by rotaShortName's form and then elided.
// Other densities only elide, so the delegate and tooltip compare this result with the full name.
QString RotaGridView::shownName(const QString& name) const {
    const QFontMetrics metrics(nameFont());
    const int width = nameWidth();
    if (m_density == RotaDensity::week && metrics.horizontalAdvance(name) > width)
        return metrics.elidedText(rotaShortName(name), Qt::ElideRight, width);
    return metrics.elidedText(name, Qt::ElideRight, width);
}

void RotaGridView::updateSizes() {
    // The vertical scroll bar's room is always kept, so its coming and going never moves the columns.
    const int gridWidth = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    // The narrowest slot that still fits the sample short name with its insets is passed to
    // RotaGridSizing as a floor.
    const int minSlot = QFontMetrics(nameFont()).horizontalAdvance(typicalShortName) + 2 * weekTextInset;
    const RotaGridSizes sizes =
        RotaGridSizing::sizesFor(m_density, gridWidth, m_model ? m_model->columnCount() : 0, minSlot);
    // Also checks the header's own section size, so a header still holding its constructor default
    // gets the width even when the computed sizes match m_sizes.
    if (sizes == m_sizes && horizontalHeader()->defaultSectionSize() == sizes.columnWidth) return;
    m_sizes = sizes;
    // Stacked "Week" rows are 51 px, the slot plus 6; other densities use 57.
    verticalHeader()->setDefaultSectionSize(m_density == RotaDensity::week ? stackedRowHeight : rowHeight);
    verticalHeader()->setFixedWidth(sizes.clientColumnWidth);
    horizontalHeader()->setDefaultSectionSize(sizes.columnWidth);
    viewport()->update();
}

// Runs after the base handler so width() and the scroll bar are current.
void RotaGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    updateSizes();
}

// A palette or style change recolours the corner, which does not take the theme's style sheet.
void RotaGridView::changeEvent(QEvent* event) {
    if (!event || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        QPalette palette = m_corner->palette();
        palette.setColor(QPalette::Window, themeColor(&ColorScheme::surfaceContainerHighest));
        m_corner->setPalette(palette);
        // The table's frame and background come from the theme's style sheet for tables.
        viewport()->update();
    }
    if (event) QTableView::changeEvent(event);
    // A font change alters nameFont's metrics and so the minimum slot width.
    if (event && event->type() == QEvent::FontChange) updateSizes();
}

// The corner widget covers the area of the disabled corner button. It is moved each time the base
// class lays out the headers and raised so the headers do not cover it.
void RotaGridView::updateGeometries() {
    QTableView::updateGeometries();
    const int frame = frameWidth();
    m_corner->setGeometry(frame, frame, verticalHeader()->width(), horizontalHeader()->height());
    m_corner->raise();
}

// Scans row by row and returns the first enabled cell, or an invalid index when none is enabled or
// no model is set.
QModelIndex RotaGridView::firstSlot() const {
    if (!m_model) return {};
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (m_model->flags(m_model->index(r, c)) & Qt::ItemIsEnabled) return m_model->index(r, c);
    return {};
}

void RotaGridView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // When the current cell is not an enabled slot, focus jumps to the first slot; if there is
    // none, nothing is announced.
    if (m_model && !(m_model->flags(currentIndex()) & Qt::ItemIsEnabled)) {
        // Moving onto the first slot announces it.
        const QModelIndex first = firstSlot();
        if (first.isValid()) setCurrentIndex(first);
        return;
    }
    // The grid itself is announced by its name; the slot the keys act on follows.
    announceCurrentSlot(QAccessible::Focus);
}

void RotaGridView::keyPressEvent(QKeyEvent* event) {
    // The slot id is empty when there is no model or the current cell is not a slot. The keys
    // below are still accepted so they do not reach parent widgets.
    const QString slotId = m_model ? m_model->slotIdAt(currentIndex()) : QString();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!slotId.isEmpty()) emit slotActivated(slotId);
        event->accept();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (!slotId.isEmpty()) emit removeRequested(slotId);
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape emits even with no model or no current slot.
        emit leaveRequested();
        event->accept();
        return;
    default: break;
    }
    // Every other key, arrows included, gets the base class's handling first.
    QTableView::keyPressEvent(event);
    // Arrow keys stay in the grid even at its edges.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ||
        event->key() == Qt::Key_Down)
        event->accept();
}

// The current index is set even when the grid is hidden, so the slot is current once it is shown.
void RotaGridView::scrollToSlot(const QString& slotId) {
    if (!m_model) return;
    const QModelIndex index = m_model->indexOfSlot(slotId);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    if (!isVisible()) return;
    const int fromH = horizontalScrollBar()->value();
    const int fromV = verticalScrollBar()->value();
    // Stopping both animations first keeps a running one from overwriting the new scroll values.
    m_scrollH->stop();
    m_scrollV->stop();
    // scrollTo runs only to find the target values. The bars are then put back to where they
    // started and animated there, unless reduced motion is requested, in which case the jump
    // stays.
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    const int toH = horizontalScrollBar()->value();
    const int toV = verticalScrollBar()->value();
    if (Motion::reducedMotionRequested()) return;
    horizontalScrollBar()->setValue(fromH);
    verticalScrollBar()->setValue(fromV);
    m_scrollH->setStartValue(fromH);
    m_scrollH->setEndValue(toH);
    m_scrollV->setStartValue(fromV);
    m_scrollV->setEndValue(toV);
    m_scrollH->start();
    m_scrollV->start();
}

// ---- Drag and drop -----------------------------------------------------------

void RotaGridView::dragEnterEvent(QDragEnterEvent* event) {
    // Drags that carry no staff id are refused outright. Otherwise the drag state is cleared and
    // the edge auto-scroll timer starts.
    if (RotaGridModel::staffIdOf(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    m_dragIndex = QPersistentModelIndex();
    m_dragAccepted = false;
    event->acceptProposedAction();
    m_autoScroll->start();
}

void RotaGridView::dragMoveEvent(QDragMoveEvent* event) {
    const QString staffId = RotaGridModel::staffIdOf(event->mimeData());
    // Kept for autoScrollStep, which only sees this stored position.
    m_dragPos = event->position().toPoint();
    const QModelIndex index = indexAt(m_dragPos);
    const QString slotId = m_model ? m_model->slotIdAt(index) : QString();
    // Off any slot, the old hover slot is repainted plain and the drag is refused at this spot.
    if (staffId.isEmpty() || slotId.isEmpty()) {
        if (m_dragIndex.isValid()) viewport()->update(visualRect(m_dragIndex));
        m_dragIndex = QPersistentModelIndex();
        m_dragAccepted = false;
        event->ignore();
        return;
    }
    // The verdict is computed only on entering a new slot, not on every move, so dropRefused fires
    // once per entry into a blocked slot.
    if (index != m_dragIndex) {
        // Entering a slot: a fresh verdict on this person here.
        if (m_dragIndex.isValid()) viewport()->update(visualRect(m_dragIndex));
        m_dragIndex = index;
        const ValidationResult verdict = m_model->document()->verdictForPlacing(staffId, slotId);
        // Only the block severity refuses; any other severity accepts the drop.
        m_dragAccepted = verdict.severity != ValidationSeverity::block;
        if (!m_dragAccepted) emit dropRefused(verdict.message);
        // Repaints the new slot so it shows the hover look or stays plain.
        viewport()->update(visualRect(index));
    }
    if (m_dragAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void RotaGridView::dragLeaveEvent(QDragLeaveEvent* event) {
    endDrag();
    event->accept();
}

void RotaGridView::dropEvent(QDropEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // The drop counts only on the slot that was judged and accepted; any other index is refused.
    const bool accepted = m_dragAccepted && index == m_dragIndex;
    // The drag ends before the model is called, so the hover look and timer are cleared whatever
    // the model returns.
    endDrag();
    if (!accepted || !m_model) {
        event->ignore();
        return;
    }
    // Row and column -1 with the slot as parent asks the model to drop onto that item. A false
    // result refuses the drop.
    if (!m_model->dropMimeData(event->mimeData(), Qt::CopyAction, -1, -1, index)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Shared by dragLeaveEvent and dropEvent: stops auto-scroll, repaints the last hover slot and
// clears the drag state.
void RotaGridView::endDrag() {
    m_autoScroll->stop();
    if (m_dragIndex.isValid()) viewport()->update(visualRect(m_dragIndex));
    m_dragIndex = QPersistentModelIndex();
    m_dragAccepted = false;
}

void RotaGridView::autoScrollStep() {
    const QRect area = viewport()->rect();
    const auto step = [](int pos, int low, int high) {
        if (pos < low + edgeForScroll) return -24;
        if (pos > high - edgeForScroll) return 24;
        return 0;
    };
    // A stored position outside the viewport does not scroll.
    if (!area.contains(m_dragPos)) return;
    // With a viewport spanning 0..499, x 10 gives -24, x 480 is past 471 and gives +24, and
    // anything between gives 0. The scroll bars clamp values to their own range.
    const int dx = step(m_dragPos.x(), area.left(), area.right());
    const int dy = step(m_dragPos.y(), area.top(), area.bottom());
    if (dx) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
    if (dy) verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}
