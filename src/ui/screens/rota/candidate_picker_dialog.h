#pragma once
// The candidates for one slot: everyone who may take it, best score first,
// then everyone the rules block, greyed and not selectable. The screen gives
// the engine's rows and reads what the manager chose.
#include "services/engine/rota_rules_engine.h"

#include <QDialog>
#include <optional>

class QListView;
class QPushButton;

class CandidatePickerDialog : public QDialog {
    Q_OBJECT
public:
    // occupantName: the slot's occupant, offered for removal; none for an empty slot.
    CandidatePickerDialog(const QString& slotLabel, QList<CandidateRow> rows,
                          const std::optional<QString>& occupantName = std::nullopt, QWidget* parent = nullptr);

    // The staff member chosen for the slot; none after Cancel or Remove.
    std::optional<QString> chosenStaffId() const { return m_chosen; }
    // The manager chose "Remove {name}".
    bool removeChosen() const { return m_remove; }

    QListView* candidateList() const { return m_list; }
    QPushButton* removeButton() const { return m_removeButton; }

private:
    void choose(const QModelIndex& index);

    QListView* m_list;
    QPushButton* m_removeButton = nullptr;
    std::optional<QString> m_chosen;
    bool m_remove = false;
};
