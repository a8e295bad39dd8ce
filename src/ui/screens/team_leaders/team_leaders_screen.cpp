/*
 * Builds the team leaders page: an app bar with a help button, and a document-mode tab widget
 * holding the client assignments tab and the general team leaders tab, both fed by the same
 * DataService.
 */
#include "ui/screens/team_leaders/team_leaders_screen.h"

#include "ui/screens/clients/client_assignments_tab.h"
#include "ui/screens/team_leaders/general_team_leaders_tab.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_help.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The help text behind the app bar's help button, in three titled sections: client assignments,
// their standing as a preference, and the general flag.
const HelpTopic teamLeadersHelp{
    QStringLiteral("Team Leaders"),
    {{QStringLiteral("Client assignments"),
      QStringLiteral("Assign a Team Leader per client. Auto-Fill then prefers that person for every one of that "
                     "client's shifts. How strongly is up to you: the \"Team Leader match\" rule's position in "
                     "Priority Settings sets its weight, and switching that rule off disables the preference "
                     "entirely.")},
     {QStringLiteral("It is a preference, not a lock"),
      QStringLiteral("Other staff can still be scheduled for that client, and they are not flagged for it — a client "
                     "needing two carers on a shift can only ever have one team leader.")},
     {QStringLiteral("General Team Leaders"),
      QStringLiteral("A flag on the employee marking org-wide seniority. It does not currently affect scheduling "
                     "scores — use client assignments for that.")}}};

}  // namespace

TeamLeadersScreen::TeamLeadersScreen(DataService& data, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("Team Leaders Management"), false, this);
    bar->addAction(new HelpButton(teamLeadersHelp, bar));
    layout->addWidget(bar);
    m_tabs = new QTabWidget(this);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(new ClientAssignmentsTab(data, m_tabs), QStringLiteral("Client Assignments"));
    // Only the general tab is kept in a member, for generalTab; the client assignments tab is
    // reached through the tab widget.
    m_general = new GeneralTeamLeadersTab(data, m_tabs);
    m_tabs->addTab(m_general, QStringLiteral("General Team Leaders"));
    // Stretch factor 1 gives the tabs all the height left under the app bar.
    layout->addWidget(m_tabs, 1);
}
