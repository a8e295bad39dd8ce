#pragma once
// A client's important dates as cards. The manager of the sidebar screen
// shows them in list order with an icon by type; the client's page shows
// them by date with the day and month in the badge. Every row knows its
// position in the client's list, which is how a card is edited or deleted
// (old dates may share the identifier "").
#include "models/models.h"

#include <QAbstractListModel>

class ImportantDateListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Style { manager, page };
    static constexpr int PositionRole = Qt::UserRole + 50;

    explicit ImportantDateListModel(Style style, QObject* parent = nullptr);

    void setDates(const QList<ImportantDateModel>& dates);
    // The position in the client's list of the date shown in `row`.
    int positionOf(int row) const { return m_order.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QStringList lines(const ImportantDateModel& date) const;
    QString title(const ImportantDateModel& date) const;

    Style m_style;
    QList<ImportantDateModel> m_dates;
    QList<int> m_order;
};
