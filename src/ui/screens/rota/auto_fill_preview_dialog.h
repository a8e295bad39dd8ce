#pragma once
// "Auto-Fill Preview": the scheduler's proposals sorted by slot, each with a
// tick box (all ticked at first), the figures above them, and "Toggle all",
// "Cancel" and "Apply {n}". The screen opens it only when there are proposals
// and applies accepted() as one step. The mode the proposals come from can be
// changed here: the dialog then closes with modeChosen, and the screen runs
// auto-fill again in that mode.
#include "models/models.h"
#include "services/engine/assignment_map.h"
#include "services/engine/auto_scheduler.h"
#include "services/engine/schedule_coverage.h"
#include "ui/screens/rota/auto_fill_mode.h"

#include <QDialog>
#include <QStringList>

class AutoFillProposalModel;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;

class AutoFillPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // clients and patterns name the slots; clients also tell who is a regular
    // carer. With a coverage, a figure tells how many clients it leaves
    // without a visit on some day.
    AutoFillPreviewDialog(const ScheduleResult& result, const QList<ServiceUserModel>& clients,
                          const QList<ShiftPattern>& patterns, QWidget* parent = nullptr,
                          AutoFillMode mode = AutoFillMode::fillInOrder,
                          const std::optional<ScheduleCoverage>& coverage = std::nullopt);

    // The ticked proposals in the order the scheduler made them.
    AssignmentMap accepted() const;

    // The header's figures: "{filled} filled", "{unfilled} unfilled", "{share}% regular carers",
    // and with a coverage "{n} clients without a visit on some day" ("1 client ...").
    QStringList chipTexts() const;
    QComboBox* modeChoice() const { return m_mode; }

    int selectedCount() const;
    QListView* proposalList() const { return m_list; }
    QPushButton* toggleAllButton() const { return m_toggleAll; }
    QPushButton* applyButton() const { return m_apply; }

signals:
    // The manager picked the other mode; the dialog has closed without applying anything.
    void modeChosen(AutoFillMode mode);

private:
    void refresh();

    AutoFillProposalModel* m_model;
    QList<QLabel*> m_chips;
    QListView* m_list;
    QComboBox* m_mode;
    QPushButton* m_toggleAll;
    QPushButton* m_apply;
};
