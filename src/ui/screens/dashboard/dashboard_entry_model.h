#pragma once
// The entries of one dashboard card as a list model; each row is named for
// screen readers by its visible title and subtitle.
#include "ui/screens/dashboard/dashboard_entries.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class DashboardEntryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1 };

    explicit DashboardEntryModel(QObject* parent = nullptr);
    void setEntries(QList<DashboardEntry> entries);
    const DashboardEntry& entry(int row) const { return m_entries.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<DashboardEntry> m_entries;
};

// A dense row: the title, the subtitle below it in the muted colour, and a
// chevron at the right.
class DashboardEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 52;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
