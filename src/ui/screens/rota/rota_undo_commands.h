#pragma once
// The undo steps of the rota document. One command sets or empties one slot;
// a step of many slots (an auto-fill, copy last week) is a parent command
// with one child per slot, undone in reverse order.
//
// Commands keep staff identifiers, not records: the occupant is found in the
// document's staff list when the command runs, so a step still undoes right
// after the records were read again. Undoing puts a removed entry back at its
// former place in the rota's order, which the engine's walks depend on.
#include <QString>
#include <QUndoCommand>
#include <optional>

class RotaDocument;

class SetSlotCommand : public QUndoCommand {
public:
    // staffId none empties the slot.
    SetSlotCommand(RotaDocument* document, QString slotId, std::optional<QString> staffId,
                   QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

    const QString& slotId() const { return m_slotId; }

private:
    RotaDocument* m_document;
    QString m_slotId;
    std::optional<QString> m_staffId;
    // What the slot held before the first redo, and where in the order.
    bool m_captured = false;
    std::optional<QString> m_before;
    qsizetype m_position = -1;
};
