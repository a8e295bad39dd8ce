/*
 * Lays the document's clients, shift patterns and shown days out as a table and maps each index to
 * a slot identifier, "{client}_{day}_{pattern}" plus "_{place}" after the first place. rebuild
 * works out how many places each client needs for each pattern, then builds the rows and columns
 * for the chosen layout. It runs at construction, when records, range or stacking change, and
 * inside a model reset whenever the shape can change. data, flags, setData and drops all resolve
 * slots through slotIdAt, which is empty for a place beyond the client's need. Edits go to the
 * document's commands, and its assignmentsChanged signal repaints every cell through refreshAll.
 */
#include "ui/screens/rota/rota_grid_model.h"

#include "services/engine/rota_slots.h"
#include "ui/screens/rota/rota_document.h"
#include "ui/screens/rota/rota_slot_label.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/plain_tool_tip.h"

#include <QMimeData>
#include <algorithm>

namespace {

const QString idSeparator = QStringLiteral("_");

// The "am" and "pm" patterns take the client's own staff counts, and any other pattern needs one
// place. The count is widened to qint64 and clamped to 0..1000, so a stored -2 gives no place (the
// client has no slot for that pattern) and a huge count cannot blow up the grid.
int placesFor(const ServiceUserModel& client, const ShiftPattern& pattern) {
    qint64 n = 1;
    if (pattern.id == QLatin1String("am"))
        n = client.staff_required_am;
    else if (pattern.id == QLatin1String("pm"))
        n = client.staff_required_pm;
    return int(std::clamp<qint64>(n, 0, 1000));
}

// Key of m_firstColumn; indexOfSlot builds it again from a split slot identifier, so both sides
// must join with the same separator.
QString cellKey(const QString& dayText, const QString& patternId) { return dayText + idSeparator + patternId; }

}  // namespace

RotaGridModel::RotaGridModel(RotaDocument* document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document) {
    rebuild();
    // Records and range changes can change the rows and columns, so they need a full reset.
    connect(document, &RotaDocument::recordsChanged, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
    });
    connect(document, &RotaDocument::rangeChanged, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
    });
    // Assignment and highlight changes keep the shape, so repainting every cell is enough.
    connect(document, &RotaDocument::assignmentsChanged, this, &RotaGridModel::refreshAll);
    connect(document, &RotaDocument::highlightChanged, this, &RotaGridModel::refreshAll);
}

QString RotaGridModel::slotLabel(const QString& slotId) const {
    return rotaSlotLabel(slotId, m_document->clients(), m_document->patterns());
}

void RotaGridModel::setPlacesStacked(bool stacked) {
    // Skipping an unchanged layout avoids a reset, which would drop the view's selection and
    // scroll state.
    if (stacked == m_stacked) return;
    beginResetModel();
    m_stacked = stacked;
    rebuild();
    endResetModel();
}

void RotaGridModel::rebuild() {
    m_columns.clear();
    m_rows.clear();
    m_placesNeeded.clear();
    m_firstColumn.clear();
    m_rowOf.clear();
    // m_document is a QPointer and becomes null once the document is destroyed; the grid is then
    // left empty.
    if (!m_document) return;
    const auto& clients = m_document->clients();
    const auto& patterns = m_document->patterns();
    m_placesNeeded.resize(clients.size());
    // Starting at 1 keeps one column per day for a pattern that no client needs.
    QVector<int> widest(patterns.size(), 1);
    for (qsizetype r = 0; r < clients.size(); ++r) {
        m_placesNeeded[r].resize(patterns.size());
        // A client needing nothing still keeps one row in the stacked layout.
        int clientWidest = 1;
        for (qsizetype p = 0; p < patterns.size(); ++p) {
            const int n = placesFor(clients[r], patterns[p]);
            m_placesNeeded[r][p] = n;
            widest[p] = std::max(widest[p], n);
            clientWidest = std::max(clientWidest, n);
        }
        // A duplicate client identifier keeps its first row, so indexOfSlot only ever finds that
        // client's slots.
        if (!m_rowOf.contains(clients[r].id)) m_rowOf.insert(clients[r].id, int(m_rows.size()));
        // Stacked example: a client needing 2 for am and 3 for pm gets 3 rows, with places 0, 1
        // and 2.
        const int rows = m_stacked ? clientWidest : 1;
        for (int k = 0; k < rows; ++k) m_rows.append(Row{int(r), k, rows});
    }
    for (const QDate& day : m_document->visibleDates()) {
        const QString dayText = rota::dayText(day);
        for (qsizetype p = 0; p < patterns.size(); ++p) {
            m_firstColumn.insert(cellKey(dayText, patterns[p].id), int(m_columns.size()));
            // Side by side example: if the widest am need is 3, each shown day gets three am
            // columns.
            const int columns = m_stacked ? 1 : widest[p];
            for (int k = 0; k < columns; ++k) m_columns.append(Column{day, dayText, int(p), k, columns});
        }
    }
}

void RotaGridModel::refreshAll() {
    // An empty grid has no valid corner indexes to report.
    if (rowCount() == 0 || columnCount() == 0) return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int RotaGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RotaGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

// Out-of-range indexes count as needing no places, so they give no slot.
int RotaGridModel::placesNeeded(int client, int pattern) const {
    if (client < 0 || client >= m_placesNeeded.size()) return 0;
    const auto& places = m_placesNeeded[client];
    return pattern >= 0 && pattern < places.size() ? places[pattern] : 0;
}

// Indexes of other models (a proxy, for instance) are refused rather than read against this
// model's vectors.
QString RotaGridModel::slotIdAt(const QModelIndex& index) const {
    if (!m_document || !index.isValid() || index.model() != this) return {};
    const Column& c = m_columns[index.column()];
    const Row& r = m_rows[index.row()];
    // One of the two places is always 0: stacked columns and side-by-side rows each have a single
    // place. Their sum is therefore the place.
    const int place = r.place + c.place;
    // Example: the client needs 2 for am but this is column place 2 of 3, so the cell is no slot.
    if (place >= placesNeeded(r.client, c.pattern)) return {};
    QString id = m_document->clients()[r.client].id + idSeparator + c.dayText + idSeparator +
                 m_document->patterns()[c.pattern].id;
    // The first place carries no suffix; the second is "{client}_{day}_am_1".
    if (place > 0) id += idSeparator + QString::number(place);
    return id;
}

QModelIndex RotaGridModel::indexOfSlot(const QString& slotId) const {
    const rota::SlotParts parts = rota::splitSlot(slotId, rota::KnownPatterns(m_document->patterns()));
    if (!parts.isSlot) return {};
    const auto row = m_rowOf.constFind(parts.clientId);
    const auto first = m_firstColumn.constFind(cellKey(parts.day, parts.patternId));
    if (row == m_rowOf.constEnd() || first == m_firstColumn.constEnd()) return {};
    const Column& c = m_columns[*first];
    const Row& r = m_rows[*row];
    // A position past the layout's width, or past this client's need, is no slot of this grid.
    if (parts.position >= (m_stacked ? r.places : c.places) || parts.position >= placesNeeded(r.client, c.pattern))
        return {};
    // Only the grid's own spelling of the place is that place ("_1", not "_01" or "_x").
    const QModelIndex found =
        m_stacked ? index(*row + parts.position, *first) : index(*row, *first + parts.position);
    return slotIdAt(found) == slotId ? found : QModelIndex();
}

RotaGridModel::SlotView RotaGridModel::slotAt(const QModelIndex& index) const {
    SlotView v;
    v.slotId = slotIdAt(index);
    if (v.slotId.isEmpty()) return v;
    v.isSlot = true;
    v.occupant = m_document->occupant(v.slotId);
    // The verdict and auto-fill reason are read only for an occupied slot; an empty one keeps the
    // default verdict.
    if (v.occupant) {
        v.verdict = m_document->verdict(v.slotId);
        v.autoFillReason = m_document->autoFillReason(v.slotId);
    }
    v.highlighted = v.slotId == m_document->highlightedSlotId();
    const Column& c = m_columns[index.column()];
    const Row& r = m_rows[index.row()];
    // The important date goes only on a client's first place for each day and pattern, and the
    // first matching date in the list wins.
    if (c.place + r.place == 0) {
        for (const ImportantDateModel& date : m_document->clients()[r.client].importantDates) {
            if (date.date.date() == c.day) {
                v.importantDate = date.type + QStringLiteral(": ") + date.description;
                break;
            }
        }
    }
    return v;
}

// Precedence: the highlight beats everything, an empty slot takes the theme outline, and only then
// does the verdict choose the colour.
QColor RotaGridModel::borderColorOf(const SlotView& slot) {
    if (slot.highlighted) return highlightBorder();
    if (!slot.occupant) return QColor::fromRgba(AppTheme::current().outline);
    if (slot.verdict.isValid) return validBorder();
    return slot.verdict.severity == ValidationSeverity::block ? blockColor() : warningColor();
}

// The occupant's own colour (ARGB) takes precedence over the highlight fill.
QColor RotaGridModel::fillColorOf(const SlotView& slot) {
    if (slot.occupant) return QColor::fromRgba(quint32(slot.occupant->colorValue));
    if (slot.highlighted) return highlightFill();
    return QColor::fromRgba(AppTheme::current().surfaceContainerHighest);
}

QString RotaGridModel::accessibleName(const SlotView& slot) const {
    return slotLabel(slot.slotId) + QStringLiteral(": ") +
           (slot.occupant ? slot.occupant->name : QStringLiteral("empty"));
}

QString RotaGridModel::accessibleDescription(const SlotView& slot) {
    QStringList parts;
    if (!slot.occupant)
        parts << QStringLiteral("empty");
    else
        parts << (slot.verdict.isValid ? QStringLiteral("OK") : slot.verdict.message);
    if (!slot.importantDate.isEmpty()) parts << QStringLiteral("Important date: ") + slot.importantDate;
    if (!slot.autoFillReason.isEmpty()) parts << QStringLiteral("Auto-fill: ") + slot.autoFillReason;
    if (slot.highlighted) parts << QStringLiteral("Highlighted");
    return parts.join(QStringLiteral(". "));
}

QVariant RotaGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_document) return {};
    const SlotView v = slotAt(index);
    if (!v.isSlot) return {};
    switch (role) {
    case Qt::DisplayRole:
    case OccupantNameRole: return v.occupant ? v.occupant->name : QString();
    case Qt::AccessibleTextRole: return accessibleName(v);
    case Qt::AccessibleDescriptionRole: return accessibleDescription(v);
    // The tooltip appears only for an occupied slot with a problem or an auto-fill reason; a null
    // variant shows none.
    case Qt::ToolTipRole: {
        QStringList lines;
        if (v.occupant && !v.verdict.isValid) lines << v.verdict.message;
        if (v.occupant && !v.autoFillReason.isEmpty()) lines << QStringLiteral("Auto-fill: ") + v.autoFillReason;
        return lines.isEmpty() ? QVariant() : QVariant(plainToolTip(lines.join(QLatin1Char('\n'))));
    }
    case SlotIdRole: return v.slotId;
    case StaffIdRole: return v.occupant ? v.occupant->id : QString();
    // An empty slot reports the default verdict's severity.
    case SeverityRole: return int(v.verdict.severity);
    case VerdictMessageRole: return v.verdict.message;
    case IsValidRole: return v.verdict.isValid;
    case BorderColorRole: return borderColorOf(v);
    case FillColorRole: return fillColorOf(v);
    case HighlightedRole: return v.highlighted;
    case ImportantDateRole: return v.importantDate.isEmpty() ? QVariant() : QVariant(v.importantDate);
    case AutoFillReasonRole: return v.autoFillReason.isEmpty() ? QVariant() : QVariant(v.autoFillReason);
    default: return {};
    }
}

bool RotaGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Returning false when the document refuses edits tells the view that nothing changed.
    if ((role != Qt::EditRole && role != StaffIdRole) || !m_document->canEdit()) return false;
    const QString slotId = slotIdAt(index);
    if (slotId.isEmpty()) return false;
    const QString staffId = value.toString();
    // An empty value removes the occupant; it is refused when the slot is already empty, so no
    // empty undo step is pushed.
    if (staffId.isEmpty()) {
        if (!m_document->occupant(slotId)) return false;
        m_document->removeOccupant(slotId);
        return true;
    }
    // An unknown staff member is refused here, before any command is pushed.
    if (!m_document->employee(staffId)) return false;
    // No dataChanged is emitted here; the document's assignmentsChanged reaches refreshAll.
    m_document->assign(slotId, staffId);
    return true;
}

QVariant RotaGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!m_document) return {};
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount()) return {};
        const Row& r = m_rows[section];
        const ServiceUserModel& client = m_document->clients()[r.client];
        switch (role) {
        case Qt::DisplayRole: return client.name;
        case Qt::AccessibleTextRole:
            // Places are shown counting from 1, and only when the client has more than one row.
            return r.places > 1 ? client.name + QStringLiteral(" place %1").arg(r.place + 1) : client.name;
        case LocationRole: return client.location;
        case PlaceRole: return r.place;
        case PlacesRole: return r.places;
        default: return {};
        }
    }
    if (section < 0 || section >= columnCount()) return {};
    const Column& c = m_columns[section];
    const ShiftPattern& pattern = m_document->patterns()[c.pattern];
    const QString times = pattern.startTime + QLatin1Char('-') + pattern.endTime;
    // A fixed English locale keeps the header text independent of the system locale.
    const QString day = QLocale(QLocale::English).toString(c.day, QStringLiteral("ddd dd"));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        QString text = day + QLatin1Char(' ') + pattern.name + QLatin1Char(' ') + times;
        if (c.places > 1) text += QStringLiteral(" place %1").arg(c.place + 1);
        return text;
    }
    case DayRole: return c.day;
    case PatternNameRole: return pattern.name;
    case PatternTimesRole: return times;
    case PatternColorRole: return QColor::fromRgba(quint32(pattern.colorValue));
    case IsTodayRole: return c.day == m_document->today();
    case PlaceRole: return c.place;
    case PlacesRole: return c.places;
    default: return {};
    }
}

Qt::ItemFlags RotaGridModel::flags(const QModelIndex& index) const {
    // A place that is no slot is neither enabled, selectable nor a drop target.
    if (slotIdAt(index).isEmpty()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList RotaGridModel::mimeTypes() const { return {QString::fromLatin1(staffMimeType)}; }

Qt::DropActions RotaGridModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

// The payload is the staff identifier as UTF-8 bytes.
QString RotaGridModel::staffIdOf(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(staffMimeType))) return {};
    return QString::fromUtf8(data->data(QString::fromLatin1(staffMimeType)));
}

bool RotaGridModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int column,
                                    const QModelIndex& parent) const {
    // A drop onto an item arrives as a valid parent; otherwise the row and column name the target.
    const QModelIndex target = parent.isValid() ? parent : index(row, column);
    const QString slotId = slotIdAt(target);
    const QString staffId = staffIdOf(data);
    if (slotId.isEmpty() || staffId.isEmpty() || !m_document->canEdit()) return false;
    // Warnings still accept the drop; only a blocking verdict refuses it, and verdictForPlacing
    // refuses unknown staff.
    return m_document->verdictForPlacing(staffId, slotId).severity != ValidationSeverity::block;
}

bool RotaGridModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    const QModelIndex target = parent.isValid() ? parent : index(row, column);
    // The drop action is not read: copy and move both only assign, and the model never clears the
    // drag's source.
    m_document->assign(slotIdAt(target), staffIdOf(data));
    return true;
}
