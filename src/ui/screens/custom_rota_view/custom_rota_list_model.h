#pragma once
// The custom rota view's result rows: the rows read from the loaded rota and
// the positions the range and filters pick from them. A new pick resets the
// model; the rows themselves are shared, never copied. When the range spans
// more than one month, each row's day carries its month ("30 Sep").
#include "services/engine/custom_rota_rows.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

class CustomRotaListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DateRole = Qt::UserRole + 1, StaffRole, ColorRole, DayRole };

    explicit CustomRotaListModel(QObject* parent = nullptr);
    void setRows(std::shared_ptr<const std::vector<CustomRotaRow>> rows, std::vector<int> picked,
                 bool withMonth = false);
    const CustomRotaRow& row(int position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const std::vector<CustomRotaRow>> m_rows;
    std::vector<int> m_picked;
    bool m_withMonth = false;
};

// A result card: weekday over day of the month (and month) at the left, "{client} -
// {shift}" over "Staff: {name}", and a thin bar in the staff member's colour.
class CustomRotaRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 60;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
