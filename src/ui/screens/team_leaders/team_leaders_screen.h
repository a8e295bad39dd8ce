#pragma once
// "Team Leaders Management": each client's standing team leader (the client
// assignments tab) and the organisation-wide general team leader flag.
#include <QWidget>

class DataService;
class GeneralTeamLeadersTab;
class QTabWidget;

class TeamLeadersScreen : public QWidget {
    Q_OBJECT
public:
    explicit TeamLeadersScreen(DataService& data, QWidget* parent = nullptr);
    QTabWidget* tabs() const { return m_tabs; }
    GeneralTeamLeadersTab* generalTab() const { return m_general; }

private:
    QTabWidget* m_tabs;
    GeneralTeamLeadersTab* m_general;
};
