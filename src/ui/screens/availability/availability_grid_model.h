#pragma once
// The shown month of the availability grid: a row per date, the date in the
// first column and a cell per shift pattern after it. Cells read as the
// scheduling rules read them (the date key, else the weekday key, else
// available).
#include "services/engine/availability_month.h"

#include <QAbstractTableModel>
#include <QDate>

class AvailabilityGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int AvailableRole = Qt::UserRole + 1;
    static constexpr int TodayRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    void setMonth(const QDate& firstDay, const QList<ShiftPattern>& patterns, AvailabilityMonth::MonthMap month);
    const AvailabilityMonth::MonthMap& month() const { return m_month; }
    const QList<ShiftPattern>& patterns() const { return m_patterns; }
    QDate dateAt(int row) const { return m_dates.at(row); }

    // The cell's date key gets the opposite of its reading.
    void toggle(const QModelIndex& index);
    void setAll(bool value, const QString& patternId = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList patternIds() const;

    QDate m_first;
    QList<QDate> m_dates;
    QList<ShiftPattern> m_patterns;
    AvailabilityMonth::MonthMap m_month;
};
