/*
 * Redo writes one slot through the document. The first redo alone records the previous occupant
 * and, for a removal, its place in the order. Undo then either restores that entry in place or
 * writes the old value back.
 */
#include "ui/screens/rota/rota_undo_commands.h"

#include "ui/screens/rota/rota_document.h"

SetSlotCommand::SetSlotCommand(RotaDocument* document, QString slotId, std::optional<QString> staffId,
                               QUndoCommand* parent)
    : QUndoCommand(parent), m_document(document), m_slotId(std::move(slotId)), m_staffId(std::move(staffId)) {
    setText(m_staffId ? QStringLiteral("Assign %1").arg(m_slotId) : QStringLiteral("Remove %1").arg(m_slotId));
}

void SetSlotCommand::redo() {
    // Captured only once, so a redo after an undo never records the command's own result as the
    // earlier state.
    if (!m_captured) {
        m_captured = true;
        if (const EmployeeModel* held = m_document->occupant(m_slotId)) m_before = held->id;
        // Only a removal needs the place back; finding it walks the rota.
        if (m_before && !m_staffId) m_position = m_document->positionOf(m_slotId);
    }
    m_document->writeSlot(m_slotId, m_staffId);
}

void SetSlotCommand::undo() {
    if (m_before && !m_staffId) {
        m_document->restoreSlot(m_slotId, m_before, m_position);
    } else {
        m_document->writeSlot(m_slotId, m_before);
    }
}
