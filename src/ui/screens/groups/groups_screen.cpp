/*
 * Splits the window into a sortable list of clients on the left and a GroupMembersManager for the
 * chosen client on the right. Activating a card passes that client's record to selectClient, which
 * updates the highlight and the manager together. Two paths keep the selection current:
 * clientUpdated after the manager stores a change, and followStream on each delivery of the client
 * stream. followStream does nothing while the manager is storing, and the client list is disabled
 * for that time.
 */
#include "ui/screens/groups/groups_screen.h"

#include "models/count_text.h"
#include "services/data/data_service.h"
#include "ui/screens/groups/group_members_manager.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/sort_choice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const HelpTopic groupsHelp{
    QStringLiteral("Groups"),
    {{QStringLiteral("What groups are"),
      QStringLiteral("Care teams linking staff to the clients they usually support. Membership feeds two scheduler "
                     "preferences: group match and continuity of care (regular carers are chosen first).")}}};

}  // namespace

// The index is checked first so that record() only gets valid rows. The member text is built once
// and used both in the accessible text and on the card.
QVariant ClientGroupListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const ServiceUserModel& client = record(index.row());
    // countText is given the singular and plural forms and the number of assigned ids.
    const QString members = countText(client.assignedStaffIds.size(), QStringLiteral("Member"), QStringLiteral("Members"));
    switch (role) {
    case Qt::DisplayRole:
        return client.name;
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1, %2").arg(client.name, members);
    case IdRole:
        return client.id;
    case CardRole::Lines:
        return QStringList{members};
    case CardRole::AvatarIcon:
        return QStringLiteral("groups");
    case CardRole::Highlighted:
        // Each row compares its own id with the stored one, so only the matching row is
        // highlighted.
        return client.id == m_selectedId;
    default:
        return {};
    }
}

void ClientGroupListModel::setSelectedId(const QString& id) {
    m_selectedId = id;
    // The old and new highlighted rows can be anywhere, so the whole range is signalled, for the
    // Highlighted role only. An empty model is skipped because index(rowCount() - 1) would be
    // invalid.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CardRole::Highlighted});
}

GroupsScreen::GroupsScreen(DataService& data, QWidget* parent) : QWidget(parent), m_data(data) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QWidget(this);
    left->setFixedWidth(300);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 8, 4);
    auto* title = new QLabel(QStringLiteral("Client Groups"), left);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("textStyle", "titleLarge");
    header->addWidget(title, 1);
    header->addWidget(new HelpButton(groupsHelp, left));
    leftColumn->addLayout(header);

    m_clients = new ClientGroupListModel(this);
    m_order = new RecordFilterProxy(this);
    m_order->setSourceModel(m_clients);
    m_sort = new SortChoice(QStringLiteral("sort/groups"), QStringLiteral("Sort client groups by"), m_order, left);
    m_sort->setContentsMargins(16, 0, 16, 4);
    leftColumn->addWidget(m_sort);
    m_clientList = new CardListView(left);
    m_clientList->setModel(m_order);
    m_clientList->setTrailing(CardListView::Trailing::chevron);
    m_clientList->setAccessibleName(QStringLiteral("Client Groups"));
    // Card indexes come from the sort proxy, so they are mapped to source rows before the record
    // is read.
    connect(m_clientList, &CardListView::cardActivated, this,
            [this](const QModelIndex& index) { selectClient(m_clients->record(m_order->mapToSource(index).row())); });
    auto* empty = new EmptyState(QStringLiteral("groups"), QStringLiteral("No clients yet"),
                                 QStringLiteral("Clients added on the Clients screen appear here."), left);
    m_clientArea = new RecordListArea(m_clients, m_order, m_clientList, empty, left);
    leftColumn->addWidget(m_clientArea, 1);
    row->addWidget(left);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);

    // Index 0 is the prompt shown when nothing is selected, and followStream returns to it by
    // index.
    m_right = new QStackedWidget(this);
    auto* prompt = new QLabel(QStringLiteral("Select a Client Group to manage members"), m_right);
    prompt->setTextFormat(Qt::PlainText);
    prompt->setAlignment(Qt::AlignCenter);
    prompt->setProperty("textStyle", "muted");
    prompt->setAccessibleName(prompt->text());
    m_right->addWidget(prompt);
    m_manager = new GroupMembersManager(data, m_right);
    m_right->addWidget(m_manager);
    row->addWidget(m_right, 1);

    // The client list waits while a membership change is stored.
    connect(m_manager, &GroupMembersManager::updatingChanged, m_clientList,
            [this](bool updating) { m_clientList->setEnabled(!updating); });
    // After a stored change, the client returned by the manager becomes the selection, which
    // refreshes the highlight and the manager.
    connect(m_manager, &GroupMembersManager::clientUpdated, this, &GroupsScreen::selectClient);
    connect(m_clients, &ClientGroupListModel::recordsChanged, this, &GroupsScreen::followStream);
    m_clients->subscribe([&data](QObject* context, StreamCallback<ServiceUserModel> onEvent) {
        return data.streamServiceUsers(context, std::move(onEvent));
    });
}

// The record is copied, so the selection is not tied to any row of the model. The highlight and
// the manager are updated before the manager's page is shown.
void GroupsScreen::selectClient(const ServiceUserModel& client) {
    m_selectedClient = client;
    m_clients->setSelectedId(client.id);
    m_manager->setClient(client);
    m_right->setCurrentWidget(m_manager);
}

void GroupsScreen::followStream() {
    // While a store runs, a delivery could carry the old ids and overwrite the manager's client.
    // The selection therefore waits for clientUpdated instead.
    if (!m_selectedClient || m_manager->isUpdating()) return;
    // The current record, found by id, replaces the held copy, so edits made elsewhere, such as a
    // new name or member list, appear at once.
    if (const ServiceUserModel* current = m_clients->findRecord(m_selectedClient->id)) {
        selectClient(*current);
        return;
    }
    // The client was deleted elsewhere.
    m_selectedClient.reset();
    m_clients->setSelectedId({});
    m_right->setCurrentIndex(0);
}
