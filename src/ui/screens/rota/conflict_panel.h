#pragma once
// The strip across the bottom of the rota screen: "{n} Conflicts" or
// "No Conflicts", opening onto the list of findings ("All good!" when there
// are none). It starts closed and stays as the manager leaves it; opened, its
// list may be made taller than its first 120 pixels (the screen puts it under
// a splitter). Choosing a finding that names a slot emits slotChosen.
#include "services/engine/rota_rules_engine.h"

#include <QWidget>

class QPushButton;
class QStackedWidget;
class WarningListView;

class ConflictPanel : public QWidget {
    Q_OBJECT
public:
    explicit ConflictPanel(QWidget* parent = nullptr);

    // The clients and patterns name the slots of the rows.
    void setConflicts(const QList<SchedulerWarning>& conflicts, const QList<ServiceUserModel>& clients = {},
                      const QList<ShiftPattern>& patterns = {});
    bool isExpanded() const;
    void setExpanded(bool expanded);

    QPushButton* headerButton() const { return m_header; }
    WarningListView* conflictList() const { return m_list; }

signals:
    void slotChosen(const QString& slotId);

private:
    QPushButton* m_header;
    QStackedWidget* m_body;
    WarningListView* m_list;
};
