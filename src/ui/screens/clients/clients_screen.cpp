/*
 * The client register screen joins a client list model, a filtering proxy and a shared list page.
 * The model follows the data service's client stream. The proxy hides rows by the optional group
 * and location filters held here. The page turns card, menu, add, filter and import requests into
 * signals that this screen answers with a dialog, the filter sheet, the important dates screen or
 * a navigation request. Every filter change refilters the proxy and then rebuilds the page's
 * removable filter chips.
 */
#include "ui/screens/clients/clients_screen.h"

#include "services/data/data_service.h"
#include "ui/screens/clients/client_list_model.h"
#include "ui/screens/clients/service_user_dialog.h"
#include "ui/screens/important_dates/important_dates_list_screen.h"
#include "ui/widgets/confirm_then_run.h"
#include "ui/widgets/filter_sheet.h"
#include "ui/widgets/name_order.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString importantDates = QStringLiteral("Important Dates");
const QString edit = QStringLiteral("Edit");
const QString deleteAction = QStringLiteral("Delete");

HelpTopic clientsHelp() {
    return {QStringLiteral("Service Users"),
            {{QStringLiteral("What this screen does"),
              QStringLiteral("Your client register. Each client appears as a row on the rota.")},
             {QStringLiteral("Staffing numbers"),
              QStringLiteral("AM/PM Staff Required set how many slots appear per day — e.g. AM Staff Required = 2 "
                             "creates two AM slots that must be filled by two different people.")},
             {QStringLiteral("Group and Location"),
              QStringLiteral("The scheduler prefers staff whose group and place of service match the client. "
                             "Neither is a hard rule — they are preferences you can reorder in Priority Settings.")},
             {QStringLiteral("Regular team"),
              QStringLiteral("Staff assigned to the client's team (via Groups) get a continuity bonus so familiar "
                             "faces are scheduled first.")}}};
}

}  // namespace

ClientsScreen::ClientsScreen(DataService& data, const QString& initialSearch, QWidget* parent)
    : QWidget(parent), m_data(data) {
    m_model = new ClientListModel(this);
    m_proxy = new RecordFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    // A row passes when each filter is unset or exactly equals the client's field, so with both
    // unset every row shows.
    m_proxy->setRowFilter([this](int row) {
        const ServiceUserModel& client = m_model->record(row);
        return (!m_group || client.group == *m_group) && (!m_location || client.location == *m_location);
    });
    m_page = new RecordListPage(m_model, m_proxy,
                                {.title = QStringLiteral("Service Users (Clients)"),
                                 .help = clientsHelp(),
                                 .withFilter = true,
                                 .listName = QStringLiteral("Service Users"),
                                 .cardActions = {{importantDates, QStringLiteral("event_note")}},
                                 .menuActions = {{edit, QStringLiteral("edit")}, {deleteAction, QStringLiteral("delete"), true}},
                                 .activateAction = edit,
                                 .emptyIcon = QStringLiteral("person_pin"),
                                 .emptyTitle = QStringLiteral("No service users found"),
                                 .emptyMessage = QStringLiteral("Add your clients one by one, or import them all from a workbook."),
                                 .filteredTitle = QStringLiteral("No service users match the search or filters"),
                                 .addLabel = QStringLiteral("Add Service User"),
                                 .offerImport = true,
                                 .sortKey = QStringLiteral("sort/clients"),
                                 .sortName = QStringLiteral("Sort service users by"),
                                 .densityKey = QStringLiteral("density/clients"),
                                 .densityName = QStringLiteral("Show service users as")},
                                this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // The page must exist before its search field can take the opening search text.
    m_page->searchField()->setText(initialSearch);
    connect(m_page, &RecordListPage::actionTriggered, this, &ClientsScreen::runAction);
    connect(m_page, &RecordListPage::addRequested, this, [this] { openDialog(std::nullopt); });
    connect(m_page, &RecordListPage::filterRequested, this, &ClientsScreen::openFilters);
    // Import is not handled here; the screen asks the window to show the bulk upload screen.
    connect(m_page, &RecordListPage::importRequested, this,
            [this] { emit navigationRequested({.screen = AppScreen::bulkUpload}); });
    // Each setter refilters and rebuilds the chips, so clearing both filters does that work twice.
    connect(m_page, &RecordListPage::clearFiltersRequested, this, [this] {
        setGroupFilter(std::nullopt);
        setLocationFilter(std::nullopt);
    });

    // Gives the model the way to open the client stream. The lambda holds the data service by
    // reference, so the service must outlive the model.
    m_model->subscribe([&data](QObject* context, StreamCallback<ServiceUserModel> onEvent) {
        return data.streamServiceUsers(context, std::move(onEvent));
    });
}

// The row is read from the unfiltered model, so the page must pass a source row, not a proxy row.
void ClientsScreen::runAction(const QString& action, int sourceRow) {
    // A copy: a delivery while a dialog is open may replace the model's rows.
    const ServiceUserModel client = m_model->record(sourceRow);
    // Actions are matched on the same label strings given to the page; an unmatched action does
    // nothing.
    if (action == importantDates) openImportantDates(client);
    else if (action == edit) openDialog(client);
    else if (action == deleteAction) confirmDelete(client);
}

// Example: with clients in "Weekend", "Day Centre" and "Day Centre", only "Day Centre" is added,
// once. The result is every fixed group, even one no client uses, followed by "Day Centre".
QStringList ClientsScreen::groupFilterChoices() const {
    QStringList others;
    for (const ServiceUserModel& client : m_model->records())
        if (!ServiceUserDialog::clientGroups().contains(client.group) && !others.contains(client.group))
            others.append(client.group);
    NameOrder::sort(others, [](const QString& name) { return name; });
    return ServiceUserDialog::clientGroups() + others;
}

// A nullopt group removes that filter, so all groups show again.
void ClientsScreen::setGroupFilter(const std::optional<QString>& group) {
    m_group = group;
    m_proxy->refilter();
    showActiveFilters();
}

void ClientsScreen::setLocationFilter(const std::optional<QString>& location) {
    m_location = location;
    m_proxy->refilter();
    showActiveFilters();
}

// Each chip's removal clears only its own filter; with no filter set the page gets an empty list.
void ClientsScreen::showActiveFilters() {
    QList<ActiveFilter> active;
    if (m_group) active.append({QStringLiteral("Group: %1").arg(*m_group), [this] { setGroupFilter(std::nullopt); }});
    if (m_location)
        active.append({QStringLiteral("Location: %1").arg(*m_location), [this] { setLocationFilter(std::nullopt); }});
    m_page->setActiveFilters(active);
}

// The sheet runs modally. Its callbacks go through the setters, so a choice there refilters and
// updates the chips like any other change. The location choices are fixed to two names.
void ClientsScreen::openFilters() {
    FilterSheet sheet(QStringLiteral("Filter Service Users"),
                      {{QStringLiteral("Group"), groupFilterChoices(), m_group,
                        [this](const std::optional<QString>& value) { setGroupFilter(value); }},
                       {QStringLiteral("Location"),
                        {QStringLiteral("Leicester"), QStringLiteral("Northampton")},
                        m_location,
                        [this](const std::optional<QString>& value) { setLocationFilter(value); }}},
                      this);
    sheet.exec();
}

// A nullopt existing opens a new client. Names from every stored client, not only the visible
// ones, go to the dialog for its same-name check.
void ClientsScreen::openDialog(const std::optional<ServiceUserModel>& existing) {
    ServiceUserDialog dialog(m_data, existing, this);
    QStringList names;
    for (const auto& person : m_model->records()) names << person.name;
    dialog.setNamesInUse(names);
    // The lambda holds the local dialog by reference; the dialog is the sender, so the connection
    // ends when the dialog is destroyed.
    connect(&dialog, &RecordDialog::saved, this,
            [this, &dialog] { showSavedMessage(this, dialog.savedName(), dialog.isNew()); });
    dialog.exec();
}

// The delete closure captures only the client's id and calls deleteServiceUser with it when run.
void ClientsScreen::confirmDelete(const ServiceUserModel& client) {
    confirmDeleteRecord(this, QStringLiteral("Delete Service User"), client.name,
                        [this, id = client.id] { return m_data.deleteServiceUser(id); });
}

// When no page stack is found for this screen, nothing opens.
void ClientsScreen::openImportantDates(const ServiceUserModel& client) {
    if (PageStack* stack = PageStack::of(this)) stack->push(new ImportantDatesManagerScreen(m_data, client));
}
