/*
 * Turns a ScheduleResult into checkable list rows. m_proposals keeps the scheduler's assignments
 * in their original order, and each row records its index there. This lets the rows be sorted by
 * slot identifier for display while accepted() still rebuilds the scheduler's order. The tick
 * state lives only in the rows. setData and toggleAll change it and report the change with
 * dataChanged.
 */
#include "ui/screens/rota/auto_fill_proposal_model.h"

#include "ui/screens/rota/rota_slot_label.h"
#include "ui/widgets/plain_tool_tip.h"

#include <QHash>
#include <algorithm>

AutoFillProposalModel::AutoFillProposalModel(const ScheduleResult& result, const QList<ServiceUserModel>& clients,
                                             const QList<ShiftPattern>& patterns, QObject* parent)
    : QAbstractListModel(parent), m_proposals(result.assignments) {
    // Reasons are looked up by slot. A slot with no reason gets an empty string, and if a slot id
    // repeats, the last reason inserted wins.
    QHash<QString, QString> reasons;
    for (const auto& [slotId, reason] : result.reasons) reasons.insert(slotId, reason);
    m_rows.reserve(m_proposals.size());
    for (size_t i = 0; i < m_proposals.size(); ++i) {
        const auto& [slotId, staff] = m_proposals[i];
        m_rows.push_back({rotaSlotLabel(slotId, clients, patterns) + QStringLiteral("  →  ") + staff.name,
                          reasons.value(slotId), i});
    }
    // Rows are sorted by comparing slot identifiers as strings. std::sort does not keep the input
    // order for equal ids.
    std::sort(m_rows.begin(), m_rows.end(),
              [this](const Row& a, const Row& b) { return slotOf(a) < slotOf(b); });
}

int AutoFillProposalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

Qt::ItemFlags AutoFillProposalModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

QVariant AutoFillProposalModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const Row& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.title;
    case Qt::CheckStateRole: return row.selected ? Qt::Checked : Qt::Unchecked;
    case ReasonRole:
    case Qt::AccessibleDescriptionRole: return row.reason;
    case Qt::ToolTipRole: return plainToolTip(row.reason);
    case SlotIdRole: return slotOf(row);
    default: return {};
    }
}

bool AutoFillProposalModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    Row& row = m_rows[size_t(index.row())];
    const bool selected = value.value<Qt::CheckState>() == Qt::Checked;
    // Setting the state a row already has returns true without emitting dataChanged, so listeners
    // are not woken for no change.
    if (row.selected == selected) return true;
    row.selected = selected;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

int AutoFillProposalModel::selectedCount() const {
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected; }));
}

void AutoFillProposalModel::toggleAll() {
    if (m_rows.empty()) return;
    // When all rows are ticked, this unticks all of them. Any mix, or none ticked, ticks all of
    // them.
    const bool select = selectedCount() != rowCount();
    for (Row& row : m_rows) row.selected = select;
    // One dataChanged covers the whole range, rather than one signal per row.
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

AssignmentMap AutoFillProposalModel::accepted() const {
    // chosen is indexed by each row's order, which maps the sorted rows back to the scheduler's
    // sequence before the map is filled.
    std::vector<bool> chosen(m_proposals.size(), false);
    for (const Row& row : m_rows) chosen[row.order] = row.selected;
    AssignmentMap map;
    for (size_t i = 0; i < m_proposals.size(); ++i)
        if (chosen[i]) map.set(m_proposals[i].first, m_proposals[i].second);
    return map;
}
