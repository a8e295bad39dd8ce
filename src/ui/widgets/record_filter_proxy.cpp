/*
 * Sorts and filters a record list's rows. lessThan chooses the comparison from m_order and falls
 * back to source row order. filterAcceptsRow applies the screen's row filter before a lower-cased
 * substring search over the chosen roles. Each setter stores its value and then invalidates, so
 * the view updates.
 */
#include "ui/widgets/record_filter_proxy.h"

#include "ui/widgets/name_order.h"
#include "ui/widgets/record_list_model.h"

RecordFilterProxy::RecordFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    // Sorting by column 0 is turned on once; dynamic sorting keeps the rows in order as the source
    // changes.
    sort(0);
}

void RecordFilterProxy::setOrder(RecordOrder order) {
    if (order == m_order) return;
    m_order = order;
    // sort() does nothing when asked for the column it already sorts by.
    invalidate();
}

bool RecordFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    switch (m_order) {
    case RecordOrder::name:
        // Equal names fall through to source row order, so ties keep a fixed order.
        if (const int byName = NameOrder::compare(left.data().toString(), right.data().toString()); byName != 0)
            return byName < 0;
        break;
    case RecordOrder::recentlyAdded:
        if (const auto* records = qobject_cast<const RecordListModelBase*>(sourceModel()))
            return records->arrival(left.row()) > records->arrival(right.row());
        break;
    case RecordOrder::stored:
        break;
    }
    // Stored order, and the tie-break for the other orders or a source that is not a record model.
    return left.row() < right.row();
}

void RecordFilterProxy::setSearchRoles(QList<int> roles) {
    m_roles = std::move(roles);
    refilter();
}

void RecordFilterProxy::setSearchText(const QString& text) {
    // Lower-cased once here; each row's text is lower-cased when compared.
    const QString lowered = text.toLower();
    if (lowered == m_search) return;
    m_search = lowered;
    refilter();
}

void RecordFilterProxy::setRowFilter(RowFilter filter) {
    m_filter = std::move(filter);
    refilter();
}

void RecordFilterProxy::refilter() { invalidateRowsFilter(); }

bool RecordFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The screen's filter goes first, and the search is skipped for rows it rejects.
    if (m_filter && !m_filter(sourceRow)) return false;
    if (m_search.isEmpty()) return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    for (int role : m_roles)
        if (index.data(role).toString().toLower().contains(m_search)) return true;
    return false;
}
