/*
 * Shows the service locations as cards fed by a live stream, and lets the user add, rename or
 * delete them. LocationListModel maps each location to card roles, and ServicesScreen wires the
 * card view, an empty state and a floating add button around it. Activating a card opens
 * LocationDialog for that record, and the add button opens it blank. The Delete card action asks
 * for confirmation before deleting by id. The list never changes by itself after a write: it waits
 * for the location stream subscribed at the end of the constructor.
 */
#include "ui/screens/services/services_screen.h"

#include "services/data/data_service.h"
#include "ui/screens/services/location_dialog.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/when_done.h"

#include <QVBoxLayout>

namespace {
const QString deleteAction = QStringLiteral("Delete");
const QColor teal(0xFF009688);
}  // namespace

QVariant LocationListModel::data(const QModelIndex& index, int role) const {
    // Invalid indexes and unlisted roles yield an empty QVariant; every card gets the same place
    // icon and teal avatar.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const LocationModel& location = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return location.name;
    case IdRole:
        return location.id;
    case CardRole::AvatarIcon:
        return QStringLiteral("place");
    case CardRole::AvatarColor:
        return teal;
    default:
        return {};
    }
}

ServicesScreen::ServicesScreen(DataService& data, QWidget* parent) : QWidget(parent), m_data(data) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("Service Locations"), false, this));

    m_model = new LocationListModel(this);
    m_view = new CardListView(this);
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Service locations"));
    // The Delete action is matched by its text, so deleteAction is shared between the action list
    // and the handler below.
    m_view->setCardActions({{deleteAction, QStringLiteral("delete"), true}});
    connect(m_view, &CardListView::actionTriggered, this, [this](const QString& action, const QModelIndex& index) {
        // deleteLocation takes an id and finds the record itself, so the handler passes no index
        // on.
        if (action == deleteAction) deleteLocation(index.data(RecordListModelBase::IdRole).toString());
    });
    connect(m_view, &CardListView::cardActivated, this,
            [this](const QModelIndex& index) { openDialog(m_model->record(index.row())); });
    auto* empty = new EmptyState(QStringLiteral("place"), QStringLiteral("No service locations added."), {}, this);
    // The model is passed twice because no sorting or filtering proxy sits between it and the
    // view.
    m_area = new RecordListArea(m_model, m_model, m_view, empty, this);
    layout->addWidget(m_area, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("Add Location"), this);
    m_view->setEndRoom(add->footprint());
    connect(add, &QPushButton::clicked, this, [this] { openDialog(); });

    // The location stream fills and refreshes the model; rows change only through it.
    m_model->subscribe([&data](QObject* context, StreamCallback<LocationModel> onEvent) {
        return data.streamLocations(context, std::move(onEvent));
    });
}

void ServicesScreen::openDialog(const std::optional<LocationModel>& location) {
    // Modal: returns once the dialog closes, and any stored change reaches the list through the
    // stream, not from here.
    LocationDialog dialog(m_data, location, this);
    dialog.exec();
}

void ServicesScreen::deleteLocation(const QString& id) {
    // An id no longer in the model, or a cancelled confirmation, ends here with nothing written.
    const LocationModel* location = m_model->findRecord(id);
    if (!location || !ConfirmDialog::ask(this, QStringLiteral("Delete Location"),
                                         QStringLiteral("Are you sure you want to delete %1?").arg(location->name),
                                         QStringLiteral("Delete"), true))
        return;
    // The list follows the stream.
    whenDone(m_data.deleteLocation(id), this, [] {}, [this](const QString& error) { MessageBar::showError(this, error); });
}
