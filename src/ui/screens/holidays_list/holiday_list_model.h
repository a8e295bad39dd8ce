#pragma once
// A staff member's booked holidays as cards, one per day, written
// "EEEE, dd MMMM yyyy" (Monday, 06 January 2025).
#include <QAbstractListModel>
#include <QDateTime>

class HolidayListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setHolidays(const QList<QDateTime>& holidays);
    const QList<QDateTime>& holidays() const { return m_holidays; }

private:
    QList<QDateTime> m_holidays;
};
