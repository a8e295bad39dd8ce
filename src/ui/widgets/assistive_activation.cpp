/*
 * Gives a view a selection model that turns an exact Select on one index into a deferred call to
 * the activate callback, without selecting the row. All other commands go to the base model. When
 * rows are not selectable, the selecting bits are stripped first.
 */
#include "ui/widgets/assistive_activation.h"

#include "ui/widgets/assistive_controls.h"

#include <QAbstractItemView>
#include <QTimer>

AssistiveSelectionModel::AssistiveSelectionModel(QAbstractItemModel* model,
                                                 std::function<void(const QModelIndex&)> activate, RowSelection rows,
                                                 QObject* parent)
    : QItemSelectionModel(model, parent), m_activate(std::move(activate)), m_rows(rows) {}

void AssistiveSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    // Only exactly Select, or Select with Rows, counts as a request. Other flags, such as
    // ClearAndSelect, pass through unchanged.
    const bool assistive = command == QItemSelectionModel::Select ||
                           command == (QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!assistive || !index.isValid()) {
        QItemSelectionModel::select(index, command);
        return;
    }
    // A row behind an open modal dialog could not be clicked either.
    if (isBehindModalDialog(qobject_cast<QWidget*>(parent()))) return;
    // Focus follows the request while the selection stays untouched.
    setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // After the request has been answered: what it opens may be a modal dialog
    // or menu, which would otherwise keep the screen reader waiting.
    QTimer::singleShot(0, this, [this, row = QPersistentModelIndex(index)] {
        // The persistent index becomes invalid if the row is removed before the timer fires. The
        // modal check is repeated because a dialog may have opened in the meantime.
        if (row.isValid() && !isBehindModalDialog(qobject_cast<QWidget*>(parent()))) m_activate(row);
    });
}

void AssistiveSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
    // With RowSelection::none, only flags such as Clear or Current reach the base model, so no row
    // ever becomes selected.
    if (m_rows == RowSelection::none)
        command &= ~(QItemSelectionModel::Select | QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
    QItemSelectionModel::select(selection, command);
}

void activateRowsFromAssistiveTechnology(QAbstractItemView* view, std::function<void(const QModelIndex&)> activate,
                                         RowSelection rows) {
    QItemSelectionModel* previous = view->selectionModel();
    view->setSelectionModel(new AssistiveSelectionModel(view->model(), std::move(activate), rows, view));
    // The view does not delete its old selection model, so it is deleted here. The new model is a
    // child of the view.
    delete previous;
}
