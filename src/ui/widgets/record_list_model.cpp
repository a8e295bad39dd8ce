/*
 * Emits stateChanged only when the state or the error text actually changes.
 */
#include "ui/widgets/record_list_model.h"

void RecordListModelBase::setState(State state, const QString& error) {
    if (state == m_state && error == m_error) return;
    m_state = state;
    m_error = error;
    emit stateChanged();
}
