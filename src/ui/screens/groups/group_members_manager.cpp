/*
 * Shows one client's group members by filtering a live staff list down to the identifiers the
 * client lists, and lets the user remove one member or choose a new set. The staff model streams
 * employees, and the filter proxy keeps only rows whose id is in m_client.assignedStaffIds, so it
 * must be refiltered whenever the client changes. showPage picks the stacked page from the
 * updating flag, the client's id list, the model state and the filtered count. updateGroupMembers
 * stores a list through the data service, ignores further changes until that finishes, then adopts
 * the returned client and emits clientUpdated.
 */
#include "ui/screens/groups/group_members_manager.h"

#include "services/data/data_service.h"
#include "services/data/group_membership.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/loading_indicator.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/staff_list_widget.h"
#include "ui/widgets/when_done.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The action key is shared by the card action list and the actionTriggered handler, which compares
// against it.
const QString removeMember = QStringLiteral("Remove");

// Plain text keeps a message from being read as rich text, and the accessible name repeats it for
// screen readers.
QLabel* notice(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("textStyle", "muted");
    label->setAccessibleName(text);
    return label;
}

// Wraps the widget in a host so that it sits centred in its stacked page instead of stretching to
// fill it.
QWidget* centred(QWidget* widget) {
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->addWidget(widget, 0, Qt::AlignCenter);
    return host;
}

}  // namespace

GroupMembersManager::GroupMembersManager(DataService& data, QWidget* parent) : QWidget(parent), m_data(data) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setProperty("textStyle", "titleLarge");
    header->addWidget(m_heading, 1);
    m_manage = new QPushButton(QStringLiteral("Manage Members"), this);
    // On the primary fill, in the fill's own text colour.
    m_manage->setIcon(MaterialIcon::icon(QStringLiteral("edit"), QPalette::HighlightedText));
    m_manage->setProperty("role", "filledButton");
    connect(m_manage, &QPushButton::clicked, this, &GroupMembersManager::showAddMembersDialog);
    header->addWidget(m_manage);
    layout->addLayout(header);

    m_staff = new StaffListModel({}, false, {}, this);
    m_memberFilter = new RecordFilterProxy(this);
    m_memberFilter->setSourceModel(m_staff);
    m_memberFilter->setOrder(RecordOrder::name);
    // The predicate reads m_client when it runs, so a new client has no effect until refilter() is
    // called, which setClient does.
    m_memberFilter->setRowFilter(
        [this](int row) { return m_client.assignedStaffIds.contains(m_staff->record(row).id); });
    m_members = new CardListView(this);
    m_members->setModel(m_memberFilter);
    m_members->setAccessibleName(QStringLiteral("Group members"));
    m_members->setCardActions({{removeMember, QStringLiteral("remove_circle_outline"), true}});
    // Remove goes through updateGroupMembers, the same path as the dialog, with the list that
    // withoutMember builds from the current ids and this card's id. The id is read from the proxy
    // index's IdRole, so no mapping to a source row is needed.
    connect(m_members, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        if (action != removeMember) return;
        updateGroupMembers(withoutMember(m_client.assignedStaffIds, index.data(RecordListModelBase::IdRole).toString()));
    });

    // Pages are added in the order of the Page enum (loading, noMembers, invalidMembers, members,
    // updating), because showPage and page() convert between enum and index directly.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(centred(new LoadingIndicator));
    m_pages->addWidget(notice(QStringLiteral("No staff assigned to this group yet.")));
    m_pages->addWidget(notice(QStringLiteral("No members found (IDs might be invalid)")));
    m_pages->addWidget(m_members);
    m_pages->addWidget(centred(new LoadingIndicator));
    layout->addWidget(m_pages, 1);

    // Both signals are connected before subscribing. A change of state from loading to ready can
    // then switch the page even when no records change.
    connect(m_staff, &StaffListModel::recordsChanged, this, &GroupMembersManager::showPage);
    connect(m_staff, &StaffListModel::stateChanged, this, &GroupMembersManager::showPage);
    // The model supplies the context and the callback; the lambda only forwards them to the data
    // service's employee stream.
    m_staff->subscribe([&data](QObject* context, StreamCallback<EmployeeModel> onEvent) {
        return data.streamEmployees(context, std::move(onEvent));
    });
}

// The heading and the filter follow the new client. showPage runs after refilter so that the count
// it checks is already current.
void GroupMembersManager::setClient(const ServiceUserModel& client) {
    m_client = client;
    m_heading->setText(QStringLiteral("%1 Group Members").arg(client.name));
    m_heading->setAccessibleName(m_heading->text());
    m_memberFilter->refilter();
    showPage();
}

GroupMembersManager::Page GroupMembersManager::page() const { return Page(m_pages->currentIndex()); }

// The checks run in priority order. A store in progress hides everything else, and an empty id
// list needs no staff data. The match count is trusted only once the model is ready. Example: ids
// ["a","b"] with a ready model that holds neither id gives invalidMembers, while one match gives
// members.
void GroupMembersManager::showPage() {
    Page page = Page::members;
    if (m_updating) page = Page::updating;
    else if (m_client.assignedStaffIds.isEmpty()) page = Page::noMembers;
    else if (m_staff->state() != RecordListModelBase::State::ready) page = Page::loading;
    else if (m_memberFilter->rowCount() == 0) page = Page::invalidMembers;
    m_pages->setCurrentIndex(int(page));
    // While a change is stored only the progress indicator shows.
    m_heading->setVisible(!m_updating);
    m_manage->setVisible(!m_updating);
}

void GroupMembersManager::updateGroupMembers(const QStringList& memberIds) {
    // A second change while one is being stored is dropped, not queued.
    if (m_updating) return;
    m_updating = true;
    emit updatingChanged(true);
    showPage();
    // Both outcomes share this, so the flag, the signal and the page return to normal whether the
    // store succeeds or fails.
    auto finish = [this] {
        m_updating = false;
        emit updatingChanged(false);
        showPage();
    };
    whenDone(
        ::updateGroupMembers(m_data, m_client, memberIds), this,
        [this, finish](const ServiceUserModel& client) {
            // setClient runs before finish, so when finish calls showPage with the flag cleared,
            // it already filters by the stored ids. clientUpdated is emitted only after that.
            setClient(client);
            finish();
            emit clientUpdated(client);
        },
        [this, finish](const QString& error) {
            // On failure m_client keeps its old ids, so the members shown stay as they were.
            finish();
            MessageBar::show(this, QStringLiteral("Error updating group: ") + error, MessageKind::error);
        });
}

void GroupMembersManager::showAddMembersDialog() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Manage %1 Group").arg(m_client.name));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    auto* title = new QLabel(dialog.windowTitle(), &dialog);
    title->setTextFormat(Qt::PlainText);
    title->setProperty("textStyle", "titleLarge");
    layout->addWidget(title);
    auto* prompt = new QLabel(QStringLiteral("Select staff to assign to this group:"), &dialog);
    prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt);

    // working starts as the current ids and is replaced on each selection change. The lambda holds
    // it by reference, which holds up because exec() blocks until the dialog and the list inside
    // it close.
    QStringList working = m_client.assignedStaffIds;
    StaffListOptions options;
    options.title = QStringLiteral("Staff List");
    options.selectionMode = true;
    options.initialSelectedIds = working;
    options.onSelectionChanged = [&working](const QStringList& ids) { working = ids; };
    auto* list = new StaffListWidget(m_data, options, &dialog);
    list->setFixedSize(500, 400);
    layout->addWidget(list);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setProperty("role", "textButton");
    // Cancel cannot become the default button when it takes focus, so Enter does not cancel the
    // dialog.
    cancel->setAutoDefault(false);
    auto* save = new QPushButton(QStringLiteral("Save Changes"), &dialog);
    save->setProperty("role", "filledButton");
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(save, &QPushButton::clicked, &dialog, &QDialog::accept);

    // Only "Save Changes" stores anything, and it passes the selection even when that selection is
    // unchanged.
    if (dialog.exec() == QDialog::Accepted) updateGroupMembers(working);
}
