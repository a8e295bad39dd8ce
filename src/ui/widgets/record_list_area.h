#pragma once
// The body of a record list: a progress indicator until the first delivery,
// "Error: {error}" when the stream fails, the empty state when there are no
// records, the filtered empty state (when given) when records exist but none
// passes the search and filters, and the list otherwise.
#include <QStackedWidget>

class EmptyState;
class QAbstractItemModel;
class QLabel;
class RecordListModelBase;

class RecordListArea : public QStackedWidget {
    Q_OBJECT
public:
    enum class Page { loading, error, empty, filteredEmpty, list };

    // shown is what the list displays (usually the filter proxy over model).
    RecordListArea(RecordListModelBase* model, QAbstractItemModel* shown, QWidget* list, EmptyState* empty,
                   QWidget* parent = nullptr, EmptyState* filteredEmpty = nullptr);

    Page page() const;
    QString errorText() const;

private:
    void update();

    RecordListModelBase* m_model;
    QAbstractItemModel* m_shown;
    QWidget* m_loading;
    QLabel* m_error;
    EmptyState* m_empty;
    EmptyState* m_filteredEmpty;
    QWidget* m_list;
};
