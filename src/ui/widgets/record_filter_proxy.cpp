#include "ui/widgets/record_filter_proxy.h"

RecordFilterProxy::RecordFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
}

void RecordFilterProxy::setSearchRoles(QList<int> roles) {
    m_roles = std::move(roles);
    refilter();
}

void RecordFilterProxy::setSearchText(const QString& text) {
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
    if (m_filter && !m_filter(sourceRow)) return false;
    if (m_search.isEmpty()) return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    for (int role : m_roles)
        if (index.data(role).toString().toLower().contains(m_search)) return true;
    return false;
}
