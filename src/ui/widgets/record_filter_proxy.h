#pragma once
// The search and filters of a record list: a row passes when the search text
// is a plain substring (ignoring case) of one of its search roles and the
// screen's own filter accepts it. Never a pattern. The rows are shown in the
// chosen order: as stored (until told otherwise), by name (the display
// text), or newest first.
#include <QSortFilterProxyModel>
#include <functional>

enum class RecordOrder { name, recentlyAdded, stored };

class RecordFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using RowFilter = std::function<bool(int sourceRow)>;

    explicit RecordFilterProxy(QObject* parent = nullptr);

    // The roles the search looks in (the display text when not set).
    void setSearchRoles(QList<int> roles);
    void setSearchText(const QString& text);
    QString searchText() const { return m_search; }
    // The screen's filters (status, group, ...); call refilter() when they change.
    void setRowFilter(RowFilter filter);
    void refilter();
    void setOrder(RecordOrder order);
    RecordOrder order() const { return m_order; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QList<int> m_roles{Qt::DisplayRole};
    QString m_search;
    RowFilter m_filter;
    RecordOrder m_order = RecordOrder::stored;
};
