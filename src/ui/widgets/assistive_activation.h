#pragma once
// Lets a screen reader or an outside test robot open a row of a list. Qt
// offers a list row to assistive technology with a single "Toggle" action,
// which only selects the row; on the lists where a click opens or ticks a
// row, that selection is taken as the click instead. The request is told
// apart by what it asks of the selection (a bare select of one row, which
// neither the mouse nor the keyboard asks in a single-selection list), and
// the selection is left as it was. Qt offers no way to untoggle a row that is
// already selected, so lists whose rows need not show a selection never hold
// one (the current row shows by its focus), and every Toggle is one activation.
#include <QItemSelectionModel>
#include <functional>

class QAbstractItemView;

enum class RowSelection { none, shown };

class AssistiveSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    AssistiveSelectionModel(QAbstractItemModel* model, std::function<void(const QModelIndex&)> activate,
                            RowSelection rows, QObject* parent);

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    std::function<void(const QModelIndex&)> m_activate;
    RowSelection m_rows;
};

// Replaces the view's selection model (call after setModel) so that an
// assistive "Toggle" on a row calls activate with the row's index.
void activateRowsFromAssistiveTechnology(QAbstractItemView* view, std::function<void(const QModelIndex&)> activate,
                                         RowSelection rows = RowSelection::none);
