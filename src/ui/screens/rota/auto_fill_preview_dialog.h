#pragma once
// "Auto-Fill Preview": the scheduler's proposals sorted by slot, each with a
// tick box (all ticked at first), three figures above them, and "Toggle all",
// "Cancel" and "Apply {n}". The screen opens it only when there are proposals
// and applies accepted() as one step.
#include "models/models.h"
#include "services/engine/assignment_map.h"
#include "services/engine/auto_scheduler.h"

#include <QDialog>
#include <QStringList>

class AutoFillProposalModel;
class QLabel;
class QListView;
class QPushButton;

class AutoFillPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // clients and patterns name the slots; clients also tell who is a regular carer.
    AutoFillPreviewDialog(const ScheduleResult& result, const QList<ServiceUserModel>& clients,
                          const QList<ShiftPattern>& patterns, QWidget* parent = nullptr);

    // The ticked proposals in the order the scheduler made them.
    AssignmentMap accepted() const;

    // The header's figures: "{filled} filled", "{unfilled} unfilled", "{share}% regular carers".
    QStringList chipTexts() const;

    int selectedCount() const;
    QListView* proposalList() const { return m_list; }
    QPushButton* toggleAllButton() const { return m_toggleAll; }
    QPushButton* applyButton() const { return m_apply; }

private:
    void refresh();

    AutoFillProposalModel* m_model;
    QList<QLabel*> m_chips;
    QListView* m_list;
    QPushButton* m_toggleAll;
    QPushButton* m_apply;
};
