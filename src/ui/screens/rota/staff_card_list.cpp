/*
 * Shows staff as draggable cards. StaffCardModel exposes each employee's name, identifier,
 * role-and-groups line, active state, colour and hours bar through its roles. StaffCardDelegate
 * paints the card with the bar and caption below it. StaffCardView starts drags itself when a
 * press on an active card is followed by a move past the drag distance. Hours updates go through
 * setHours without a reset, while setStaff resets the model. A drag carries only the staff
 * identifier and dims the source row until the drag loop returns.
 */
#include "ui/screens/rota/staff_card_list.h"

#include "ui/screens/rota/rota_colors.h"
#include "ui/screens/rota/staff_hours_bar.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "ui/widgets/assistive_activation.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/material_icon.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace {

// Every row is 52 + 5 + 4 + 14 + 10 = 85 pixels high, the same for all rows, which keeps
// setUniformItemSizes correct.
constexpr int cardHeight = 52;
constexpr int barGap = 5;
constexpr int barHeight = 4;
constexpr int captionHeight = 14;
constexpr int rowSpacing = 10;
constexpr int dragImageWidth = 240;

// Role alone when there are no groups, otherwise the role, a bullet, then the groups joined with
// commas.
QString secondLine(const EmployeeModel& staff) {
    if (staff.assignedGroups.isEmpty()) return staff.role;
    return staff.role + QStringLiteral(" • ") + staff.assignedGroups.join(QStringLiteral(", "));
}

class StaffCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Row painted at 40 % opacity while its card is being dragged, or -1 for none; dragCard sets
    // it and clears it again.
    int draggingRow = -1;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), cardHeight + barGap + barHeight + captionHeight + rowSpacing};
    }

    // The card is inset 4 pixels on each side and is 52 high from the row top. The press handler
    // uses the same rectangle, so presses on the bar area below start no drag.
    static QRect cardRect(const QRect& row) { return QRect(row.left() + 4, row.top(), row.width() - 8, cardHeight); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (index.row() == draggingRow) painter->setOpacity(0.4);
        const QRect card = cardRect(option.rect);
        paintCard(painter, card, option, index);

        const auto bar = index.data(StaffCardModel::HoursBarRole).value<StaffHoursBar>();
        // The track starts 5 pixels under the card. The fill is the track width times the
        // fraction, and it is skipped at zero so an empty bar shows no stub.
        const QRectF track(card.left(), card.bottom() + barGap, card.width(), barHeight);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgba(AppTheme::current().surfaceContainerHighest));
        painter->drawRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
        if (bar.fraction > 0) {
            painter->setBrush(bar.color);
            painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * bar.fraction, barHeight),
                                     barHeight / 2.0, barHeight / 2.0);
        }
        QFont tiny = option.font;
        tiny.setPointSizeF(option.font.pointSizeF() * 0.75);
        painter->setFont(tiny);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(QRectF(card.left(), track.bottom() + 1, card.width(), captionHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, bar.caption);
        painter->restore();
    }

    // The card itself, also drawn as the drag image.
    static void paintCard(QPainter* painter, const QRect& card, const QStyleOptionViewItem& option,
                          const QModelIndex& index) {
        // Inactive cards swap the staff colour for the neutral surface colour, and the text colour
        // follows contrast against whichever fill is used.
        const bool active = index.data(StaffCardModel::ActiveRole).toBool();
        const QColor fill = active ? index.data(StaffCardModel::ColorRole).value<QColor>()
                                   : QColor::fromRgba(AppTheme::current().surfaceContainerHighest);
        const QColor text = Contrast::textOn(fill);
        painter->setPen(QPen(fill.darker(115), 1));
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // A focus ring 2 pixels wide is drawn 1 pixel inside the border, over the fill.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 8, 8);
        }

        const QString name = index.data(Qt::DisplayRole).toString();
        // 28-pixel white badge, 10 pixels in from the card's left and centred vertically, with the
        // name's initial in black whatever the fill.
        const QRect circle(card.left() + 10, card.center().y() - 14, 28, 28);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawEllipse(circle);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(Qt::black);
        painter->drawText(circle, Qt::AlignCenter, initialOf(name));

        // Only active cards reserve 26 pixels on the right for the 20-pixel drag handle, so an
        // inactive name gets that width too.
        int right = card.right() - 8;
        if (active) {
            painter->drawPixmap(right - 20, card.center().y() - 10,
                                MaterialIcon::pixmap(QStringLiteral("drag_indicator"), text, 20,
                                                     painter->device()->devicePixelRatioF()));
            right -= 26;
        }
        const int left = circle.right() + 10;
        const int width = right - left;
        QFont nameFont = bold;
        nameFont.setStrikeOut(!active);
        const QFontMetrics nameMetrics(nameFont);
        painter->setFont(nameFont);
        painter->setPen(text);
        painter->drawText(QRect(left, card.top() + 7, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(name, Qt::ElideRight, width));
        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        const QFontMetrics smallMetrics(small);
        painter->setFont(small);
        QColor secondary = text;
        secondary.setAlphaF(0.75f);
        painter->setPen(secondary);
        painter->drawText(QRect(left, card.bottom() - 7 - smallMetrics.height(), width, smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(index.data(StaffCardModel::SecondLineRole).toString(),
                                                  Qt::ElideRight, width));
    }
};

}  // namespace

StaffCardModel::StaffCardModel(const QDate& today, QObject* parent) : QAbstractListModel(parent), m_today(today) {}

// A contract status of "expired" in any letter case makes someone inactive at once. Otherwise they
// stay active unless their service end date falls before today; the end day itself still counts as
// active.
bool StaffCardModel::isActive(const EmployeeModel& staff, const QDate& today) {
    if (staff.contractStatus.compare(QLatin1String("expired"), Qt::CaseInsensitive) == 0) return false;
    return !staff.serviceEndDate || staff.serviceEndDate->date() >= today;
}

// A full reset, which also invalidates persistent indexes such as the view's pressed card.
void StaffCardModel::setStaff(QList<EmployeeModel> staff, QHash<QString, double> hours) {
    beginResetModel();
    m_staff = std::move(staff);
    m_hours = std::move(hours);
    endResetModel();
}

// Rows stay as they are and only the hours roles are signalled across all rows. With no staff
// there is no valid range, so nothing is emitted.
void StaffCardModel::setHours(QHash<QString, double> hours) {
    m_hours = std::move(hours);
    if (!m_staff.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {HoursBarRole, Qt::AccessibleDescriptionRole});
}

int StaffCardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_staff.size()); }

Qt::ItemFlags StaffCardModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only active staff get the drag flag, and the view's press handler tests exactly this flag.
    if (isActive(m_staff.at(index.row()), m_today)) flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QVariant StaffCardModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const EmployeeModel& staff = m_staff.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return staff.name;
    case StaffIdRole: return staff.id;
    case SecondLineRole: return secondLine(staff);
    case ActiveRole: return isActive(staff, m_today);
    case ColorRole: return QColor::fromRgba(QRgb(staff.colorValue));
    // Anyone missing from the hours map counts as 0 hours.
    case HoursBarRole: return QVariant::fromValue(staffHoursBar(staff, m_hours.value(staff.id, 0.0)));
    case Qt::AccessibleDescriptionRole: {
        // Read by screen readers as the second line, the hours caption and, for inactive staff, a
        // trailing "inactive", all separated by commas.
        QString text = secondLine(staff) + QStringLiteral(", ") + staffHoursBar(staff, m_hours.value(staff.id)).caption;
        if (!isActive(staff, m_today)) text += QStringLiteral(", inactive");
        return text;
    }
    default: return {};
    }
}

QStringList StaffCardModel::mimeTypes() const { return {QString::fromLatin1(staffIdMimeType)}; }

// Only the first index is encoded, and an empty or invalid list gives null. The identifier is sent
// as UTF-8 bytes under the staff MIME type.
QMimeData* StaffCardModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty() || !indexes.first().isValid()) return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(staffIdMimeType), indexes.first().data(StaffIdRole).toString().toUtf8());
    return mime;
}

// Copy only, so a dropped card stays in the list.
Qt::DropActions StaffCardModel::supportedDragActions() const { return Qt::CopyAction; }

StaffCardView::StaffCardView(const QDate& today, QWidget* parent)
    : QListView(parent), m_model(new StaffCardModel(today, this)) {
    setModel(m_model);
    setItemDelegate(new StaffCardDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAccessibleName(QStringLiteral("Staff"));
    connect(this, &QListView::doubleClicked, this, &StaffCardView::open);
    // Assistive activation opens a card exactly as a double click does.
    activateRowsFromAssistiveTechnology(this, [this](const QModelIndex& index) { open(index); });
}

void StaffCardView::open(const QModelIndex& index) {
    // Invalid or inactive indexes do nothing, so an inactive card never requests availability.
    if (index.isValid() && index.data(StaffCardModel::ActiveRole).toBool())
        emit availabilityRequested(index.data(StaffCardModel::StaffIdRole).toString());
}

void StaffCardView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        open(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void StaffCardView::mousePressEvent(QMouseEvent* event) {
    // Base handling runs first so the current index and focus update. Any earlier pressed card is
    // then forgotten before this press is judged.
    QListView::mousePressEvent(event);
    m_pressedCard = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // An index from empty space has no flags, so a press there also ends here.
    if (!(m_model->flags(index) & Qt::ItemIsDragEnabled)) return;
    if (!StaffCardDelegate::cardRect(visualRect(index)).contains(event->position().toPoint())) return;
    m_pressedCard = index;
    m_pressPos = event->position().toPoint();
}

void StaffCardView::mouseMoveEvent(QMouseEvent* event) {
    // The drag starts once the Manhattan distance reaches the platform drag distance. With a
    // distance of 10, a move of 6 right and 4 down starts it, while smaller moves go to the base
    // view.
    if (m_pressedCard.isValid() && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before dragging so that moves arriving after the drag loop returns cannot start
        // a second drag from the same press.
        const QModelIndex card = m_pressedCard;
        m_pressedCard = QPersistentModelIndex();
        dragCard(card, m_pressPos);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void StaffCardView::mouseReleaseEvent(QMouseEvent* event) {
    m_pressedCard = QPersistentModelIndex();
    QListView::mouseReleaseEvent(event);
}

void StaffCardView::dragCard(const QModelIndex& index, const QPoint& taken) {
    // The static_cast relies on the constructor having installed a StaffCardDelegate.
    auto* delegate = static_cast<StaffCardDelegate*>(itemDelegate());
    const QRect card = StaffCardDelegate::cardRect(visualRect(index));

    // The card under the pointer: 240 wide at 90 % opacity, held where it was taken.
    const qreal dpr = devicePixelRatioF();
    QPixmap image(QSize(dragImageWidth, cardHeight) * dpr);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.9);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The card is painted at the fixed 240 width whatever the row width, with the card's own
        // name, badge and handle.
        StaffCardDelegate::paintCard(&painter, QRect(0, 0, dragImageWidth, cardHeight), option, index);
    }
    // The hot spot is the press point relative to the card, clamped into the image. In a 400-wide
    // card, a press 300 pixels from its left edge gives x = 239.
    const QPoint offset = taken - card.topLeft();

    auto* drag = new QDrag(this);
    drag->setMimeData(m_model->mimeData({index}));
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(qBound(0, offset.x(), dragImageWidth - 1), qBound(0, offset.y(), cardHeight - 1)));
    // Dims the source row for as long as exec blocks, which lasts until a drop or a cancel.
    delegate->draggingRow = index.row();
    viewport()->update(visualRect(index));
    emit dragStarted(index.data(StaffCardModel::StaffIdRole).toString());
    drag->exec(Qt::CopyAction);
    // The drop may have changed the rows' hours; the card is drawn whole again.
    delegate->draggingRow = -1;
    viewport()->update();
}
