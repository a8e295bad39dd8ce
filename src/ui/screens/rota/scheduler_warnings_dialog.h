#pragma once
// "Some Slots Could Not Be Filled": the scheduler's warnings, one row each.
// Choosing a row that names a slot closes the dialog and emits slotChosen, so
// the screen can highlight the slot and scroll to it.
#include "models/models.h"
#include "services/engine/rota_rules_engine.h"

#include <QDialog>

class WarningListView;

class SchedulerWarningsDialog : public QDialog {
    Q_OBJECT
public:
    // clients and patterns name the slots.
    SchedulerWarningsDialog(const QList<SchedulerWarning>& warnings, const QList<ServiceUserModel>& clients,
                            const QList<ShiftPattern>& patterns, QWidget* parent = nullptr);

    WarningListView* warningList() const { return m_list; }

signals:
    void slotChosen(const QString& slotId);

private:
    WarningListView* m_list;
};
