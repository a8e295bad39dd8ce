/*
 * Shows every client on the left and the chosen client's important dates on the right.
 * ImportantDatesScreen streams clients into ClientModel, and activating a card calls choose, which
 * highlights that card and hands a copy of the client to ImportantDatesManager. Every add, edit or
 * delete in the manager builds a whole new date list and passes the changed client through its
 * Save callback to ImportantDatesScreen::saveClient. saveClient writes the client and, if that
 * client is still chosen, calls choose again with what was saved. From the start of a save until
 * its continuation runs, the manager stays disabled and ignores dialog and delete requests.
 */
#include "ui/screens/important_dates/important_dates_screen.h"

#include "services/data/data_service.h"
#include "ui/screens/important_dates/important_date_dialog.h"
#include "ui/screens/important_dates/important_date_list_model.h"
#include "ui/screens/important_dates/important_dates_help.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/initial_badge.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/record_list_model.h"
#include "ui/widgets/when_done.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Used both to register the card action and to recognise it in actionTriggered, so the two cannot
// drift apart.
const QString deleteAction = QStringLiteral("Delete");
}

// Builds two pages in m_pages: an empty-state page with its own add button, and a list page with
// an app bar and the date cards. setClient picks between them. Both add buttons pass no position
// to openDialog, which means a new date.
ImportantDatesManager::ImportantDatesManager(DataService& data, Save save, QWidget* parent)
    : QWidget(parent), m_data(data), m_save(std::move(save)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    layout->addWidget(m_pages);

    m_empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch();
    auto* none = new QLabel(QStringLiteral("No Important Dates configured"));
    none->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(none);
    emptyColumn->addSpacing(16);
    auto* addFirst = new QPushButton(MaterialIcon::icon(QStringLiteral("add"), QPalette::ButtonText),
                                     QStringLiteral("Add Important Date"));
    addFirst->setProperty("role", "filledButton");
    connect(addFirst, &QPushButton::clicked, this, [this] { openDialog(std::nullopt); });
    emptyColumn->addWidget(addFirst, 0, Qt::AlignCenter);
    emptyColumn->addStretch();

    m_list = new QWidget;
    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_bar = new AppBar(QString());
    m_bar->addAction(new HelpButton(importantDatesHelp()));
    auto* add = iconButton(QStringLiteral("add"), QStringLiteral("Add Important Date"));
    connect(add, &QToolButton::clicked, this, [this] { openDialog(std::nullopt); });
    m_bar->addAction(add);
    listColumn->addWidget(m_bar);
    m_model = new ImportantDateListModel(ImportantDateListModel::Style::manager, this);
    m_view = new CardListView;
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Important Dates"));
    m_view->setCardActions({{deleteAction, QStringLiteral("delete"), true}});
    auto* cards = new QVBoxLayout;
    cards->setContentsMargins(16, 0, 16, 16);
    cards->addWidget(m_view);
    listColumn->addLayout(cards, 1);
    // The index into m_client.importantDates is read from PositionRole, not taken from the view
    // row, and deleteAt checks it against the current list.
    connect(m_view, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        if (action == deleteAction) deleteAt(index.data(ImportantDateListModel::PositionRole).toInt());
    });
    connect(m_view, &CardListView::cardActivated, this, [this](const QModelIndex& index) {
        openDialog(index.data(ImportantDateListModel::PositionRole).toInt());
    });
    // The empty page is added first, so it shows until setClient runs.
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_list);
}

// Replaces the whole client copy. The page switches to the empty state whenever the list becomes
// empty, for example after the last date is deleted and the save comes back through choose.
void ImportantDatesManager::setClient(const ServiceUserModel& client) {
    m_client = client;
    m_bar->setTitle(QStringLiteral("Important Dates for %1").arg(client.name));
    m_model->setDates(client.importantDates);
    m_pages->setCurrentWidget(client.importantDates.isEmpty() ? m_empty : m_list);
}

// Never edits m_client: it sends a copy carrying the new list. m_client changes only when
// setClient is called again after a successful write.
QFuture<void> ImportantDatesManager::saveDates(const QList<ImportantDateModel>& dates) {
    ServiceUserModel changed = m_client;
    changed.importantDates = dates;
    // Set before the save is started, so a second click while the write runs is ignored by
    // openDialog and deleteAt.
    m_saving = true;
    setEnabled(false);
    // One continuation per future: this one re-enables and passes the outcome on.
    return m_save(changed).then(this, [this](QFuture<void> done) {
        m_saving = false;
        setEnabled(true);
        // waitForFinished on a finished future rethrows a stored exception, so a failed save still
        // reaches the caller's failure handler after the widget is re-enabled.
        done.waitForFinished();
    });
}

void ImportantDatesManager::openDialog(std::optional<int> position) {
    // Ignored while a save runs, so two writes built from the same old list cannot overlap.
    if (m_saving) return;
    std::optional<ImportantDateModel> existing;
    // For an edit, the dialog is seeded with a copy of the stored date; with no position it opens
    // for a new one.
    if (position) existing = m_client.importantDates.value(*position);
    // The callback rebuilds the list from m_client at the moment of saving, replacing the entry at
    // position or appending, and returns the future from saveDates to the dialog.
    ImportantDateDialog dialog(m_data, existing, [this, position](const ImportantDateModel& date) {
        QList<ImportantDateModel> dates = m_client.importantDates;
        if (position) dates[*position] = date;
        else dates.append(date);
        return saveDates(dates);
    }, this);
    dialog.exec();
}

void ImportantDatesManager::deleteAt(int position) {
    // Out-of-range positions and deletes during a save return before the question is asked. With 3
    // dates, positions 0 to 2 proceed, while 3 or -1 return.
    if (m_saving || position < 0 || position >= m_client.importantDates.size()) return;
    if (!ConfirmDialog::ask(this, QStringLiteral("Delete Important Date"),
                            QStringLiteral("Are you sure you want to delete this important date?"),
                            QStringLiteral("Delete"), true))
        return;
    // Works on a copy, so if the save fails, m_client and the cards still hold the date.
    QList<ImportantDateModel> dates = m_client.importantDates;
    dates.removeAt(position);
    // Success needs no work here because the saved client comes back through setClient; only a
    // failure is reported.
    whenDone(saveDates(dates), this, [] {}, [this](const QString& error) { MessageBar::showError(this, error); });
}

// The client list: name, "{location} • {count} important dates", the chosen one highlighted.
class ImportantDatesScreen::ClientModel : public RecordListModel<ServiceUserModel> {
public:
    using RecordListModel<ServiceUserModel>::RecordListModel;
    // Compared with each row's id to answer CardRole::Highlighted.
    QString chosenId;

    // Builds the secondary line once per call and serves it both as the card line and inside the
    // accessible text. For example, location Leeds with 2 dates gives "Leeds • 2 important dates",
    // and the accessible text becomes the name, a comma, then that line.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        const ServiceUserModel& client = record(index.row());
        const QString line =
            QStringLiteral("%1 • %2 important dates").arg(client.location).arg(client.importantDates.size());
        switch (role) {
        case Qt::DisplayRole:
            return client.name;
        case Qt::AccessibleTextRole:
            return QStringLiteral("%1, %2").arg(client.name, line);
        case IdRole:
            return client.id;
        case CardRole::Lines:
            return QStringList{line};
        case CardRole::AvatarText:
            return initialOf(client.name);
        case CardRole::Highlighted:
            return client.id == chosenId;
        default:
            return {};
        }
    }

    // A new choice can move the highlight between any two rows, so every row is reported as
    // changed, for the Highlighted role only. With no rows there is nothing to signal, and
    // index(-1) is avoided.
    void setChosen(const QString& id) {
        chosenId = id;
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CardRole::Highlighted});
    }
};

// The client list sits in RecordListArea at a fixed 300 pixels on the left. The right side is a
// stack that shows a prompt until choose switches it to the manager.
ImportantDatesScreen::ImportantDatesScreen(DataService& data, std::optional<QString> clientId, QWidget* parent)
    : QWidget(parent), m_data(data), m_clientId(std::move(clientId)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_model = new ClientModel(this);
    m_clients = new CardListView;
    m_clients->setModel(m_model);
    m_clients->setAccessibleName(QStringLiteral("Clients"));
    m_area = new RecordListArea(m_model, m_model, m_clients,
                                new EmptyState(QStringLiteral("person_pin"), QStringLiteral("No service users found"), {}));
    m_area->setFixedWidth(300);
    row->addWidget(m_area);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setForegroundRole(QPalette::Mid);
    row->addWidget(divider);

    m_right = new QStackedWidget;
    m_prompt = new QLabel(QStringLiteral("Select a Client to manage Important Dates"));
    m_prompt->setAlignment(Qt::AlignCenter);
    // The manager's writes go through this screen, so the continuation in saveClient can refresh
    // the chosen client afterwards.
    m_manager = new ImportantDatesManager(data, [this](const ServiceUserModel& client) { return saveClient(client); });
    m_right->addWidget(m_prompt);
    m_right->addWidget(m_manager);
    row->addWidget(m_right, 1);

    // choose copies the record into m_chosen, so later list changes reach it only through the
    // recordsChanged handler below.
    connect(m_clients, &CardListView::cardActivated, this,
            [this](const QModelIndex& index) { choose(m_model->record(index.row())); });
    connect(m_model, &RecordListModelBase::recordsChanged, this, [this] {
        // The chosen client follows the store, so dates changed elsewhere show at once.
        if (m_chosen)
            if (const ServiceUserModel* client = m_model->findRecord(m_chosen->id)) choose(*client);
        // m_applied makes the clientId choice happen on the first recordsChanged only; later
        // changes just refresh the chosen client.
        if (m_applied) return;
        m_applied = true;
        if (!m_clientId) return;
        // Chosen once the list is on screen, once per visit.
        QTimer::singleShot(0, this, [this] {
            // If the id is not in the list, nothing is chosen and the prompt stays.
            if (const ServiceUserModel* client = m_model->findRecord(*m_clientId)) choose(*client);
        });
    });
    // The recordsChanged connection is made before subscribing, so records delivered during
    // subscribe still reach it.
    m_model->subscribe([&data](QObject* context, StreamCallback<ServiceUserModel> onEvent) {
        return data.streamServiceUsers(context, std::move(onEvent));
    });
}

// Every call resets the manager's cards from the passed copy; saved and streamed updates reach the
// manager this way too.
void ImportantDatesScreen::choose(const ServiceUserModel& client) {
    m_chosen = client;
    m_model->setChosen(client.id);
    m_manager->setClient(client);
    m_right->setCurrentWidget(m_manager);
}

// The continuation takes no future, so it runs only when the update succeeds. A failure passes
// through to the manager's continuation and then to the caller's failure handler.
QFuture<void> ImportantDatesScreen::saveClient(const ServiceUserModel& client) {
    return m_data.updateServiceUser(client.id, client).then(this, [this, client] {
        // The chosen client shows the dates as saved; another choice meanwhile wins.
        if (m_chosen && m_chosen->id == client.id) choose(client);
    });
}
