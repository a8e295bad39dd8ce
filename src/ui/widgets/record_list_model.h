#pragma once
// A list model over one collection's records, fed by its change stream. The
// subscription is held here, so the model (and the screen that owns it)
// stops listening when it is deleted. A delivery updates the rows in place
// (removed rows go, new rows are inserted, the rest change), so views keep
// their scroll position, current row and selection.
#include "services/data/data_service.h"

#include <QAbstractListModel>
#include <QSet>
#include <functional>
#include <memory>

class RecordListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    enum class State { loading, error, ready };
    // The record's identifier, on every row.
    static constexpr int IdRole = Qt::UserRole + 100;

    using QAbstractListModel::QAbstractListModel;

    State state() const { return m_state; }
    // The stream's failure message while the state is error.
    QString error() const { return m_error; }
    // A failure of something the rows depend on (another stream) shown as the list's error.
    void setError(const QString& error) { setState(State::error, error); }
    // When the row's record first arrived, as a rank: a larger rank arrived
    // later. The records carry no time of their own, so the records of the
    // first delivery rank in the store's order and later additions above them.
    virtual qint64 arrival(int row) const = 0;

signals:
    // Loading ended, an error arrived, or records arrived after an error.
    void stateChanged();
    // Every delivery, after the rows were updated.
    void recordsChanged();

protected:
    void setState(State state, const QString& error = {});
    std::unique_ptr<Subscription> m_subscription;

private:
    State m_state = State::loading;
    QString m_error;
};

template <class T>
class RecordListModel : public RecordListModelBase {
public:
    using Stream = std::function<std::unique_ptr<Subscription>(QObject*, StreamCallback<T>)>;

    using RecordListModelBase::RecordListModelBase;

    // Listens to the stream until the model is deleted or subscribes again.
    void subscribe(const Stream& stream) {
        m_subscription = stream(this, [this](const Result<QList<T>>& event) {
            if (event.ok()) setRecords(event.value());
            else setState(State::error, event.error());
        });
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_records.size()); }
    const QList<T>& records() const { return m_records; }
    const T& record(int row) const { return m_records.at(row); }
    qint64 arrival(int row) const override { return m_arrivals.value(m_records.at(row).id); }
    const T* findRecord(const QString& id) const {
        for (const T& record : m_records)
            if (record.id == id) return &record;
        return nullptr;
    }

    void setRecords(QList<T> next) {
        QSet<QString> nextIds;
        nextIds.reserve(next.size());
        for (const T& record : next) {
            nextIds.insert(record.id);
            // Ranked before the rows change, so a sorting view places new rows at once.
            if (!m_arrivals.contains(record.id)) m_arrivals.insert(record.id, ++m_lastArrival);
        }
        removeRowsMissingFrom(nextIds);

        QSet<QString> keptIds;
        keptIds.reserve(m_records.size());
        for (const T& record : m_records) keptIds.insert(record.id);
        if (!sameOrder(next, keptIds)) {
            // Streams deliver in identifier order, so kept records never move;
            // should they, the rows are rebuilt.
            beginResetModel();
            m_records = std::move(next);
            endResetModel();
        } else {
            insertRowsNewIn(next, keptIds);
            m_records = std::move(next);
            if (!m_records.isEmpty()) emit dataChanged(index(0), index(int(m_records.size()) - 1));
        }
        m_arrivals.removeIf([&nextIds](const auto& entry) { return !nextIds.contains(entry.key()); });
        setState(State::ready);
        emit recordsChanged();
    }

private:
    void removeRowsMissingFrom(const QSet<QString>& nextIds) {
        for (int row = int(m_records.size()) - 1; row >= 0;) {
            if (nextIds.contains(m_records[row].id)) {
                --row;
                continue;
            }
            const int last = row;
            while (row >= 0 && !nextIds.contains(m_records[row].id)) --row;
            beginRemoveRows({}, row + 1, last);
            m_records.remove(row + 1, last - row);
            endRemoveRows();
        }
    }

    bool sameOrder(const QList<T>& next, const QSet<QString>& keptIds) const {
        int kept = 0;
        for (const T& record : next) {
            if (!keptIds.contains(record.id)) continue;
            if (kept >= m_records.size() || m_records[kept].id != record.id) return false;
            ++kept;
        }
        return kept == m_records.size();
    }

    void insertRowsNewIn(const QList<T>& next, const QSet<QString>& keptIds) {
        for (int row = 0; row < next.size();) {
            if (keptIds.contains(next[row].id)) {
                ++row;
                continue;
            }
            const int first = row;
            while (row < next.size() && !keptIds.contains(next[row].id)) ++row;
            beginInsertRows({}, first, row - 1);
            m_records.insert(first, row - first, T{});
            for (int i = first; i < row; ++i) m_records[i] = next[i];
            endInsertRows();
        }
    }

    QList<T> m_records;
    QHash<QString, qint64> m_arrivals;
    qint64 m_lastArrival = 0;
};
