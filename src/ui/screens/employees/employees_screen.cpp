/*
 * Shows the staff register as a searchable, filterable card list, fed by the live employee stream,
 * and sends each card action to an edit dialog, the availability grid, weekly printing, calendar
 * export or delete. A one-time fetch of clients supplies the names that group entries are matched
 * against. The same names are used by the list model, the group filter and the edit dialog. The
 * status and group filters are optional members that the proxy's row filter reads; each setter
 * refilters and then redraws the active-filter chips.
 */
#include "ui/screens/employees/employees_screen.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/print/custom_rota_print.h"
#include "services/print/native_print_service.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/screens/employees/employee_dialog.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/calendar_export_dialogs.h"
#include "ui/widgets/confirm_then_run.h"
#include "models/group_names.h"
#include "ui/widgets/filter_sheet.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/name_order.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_page.h"
#include "ui/widgets/when_done.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Actions are matched by these label strings in runAction, so the labels given to RecordListPage
// must stay identical to them.
const QString editAvailability = QStringLiteral("Edit Availability");
const QString edit = QStringLiteral("Edit");
const QString printWeekAction = QStringLiteral("Print week");
const QString deleteAction = QStringLiteral("Delete");
const QString exportCalendar = QStringLiteral("Export calendar…");

HelpTopic employeesHelp() {
    return {QStringLiteral("Employees"),
            {{QStringLiteral("What this screen does"),
              QStringLiteral("Your staff register. Add, edit or archive employees; everything the auto-scheduler "
                             "knows about a person comes from here.")},
             {QStringLiteral("Roles"),
              QStringLiteral("Carer, Nurse or Senior Carer. Roles matter: a client Important Date with a staffing "
                             "requirement such as \"Nurse Only\" will only accept staff with that role.")},
             {QStringLiteral("Hours"),
              QStringLiteral("Contract Hours: the weekly hours the person is paid for — the scheduler prefers to "
                             "keep people within them. Min Hours: guaranteed minimum — staff under it are "
                             "prioritised for extra shifts. Max Hours: hard weekly ceiling — Auto-Fill will leave a "
                             "shift empty rather than exceed it.")},
             {QStringLiteral("Contract Status & End Date"),
              QStringLiteral("Setting status to Expired, or a Service End Date in the past, blocks the person from "
                             "all future scheduling.")},
             {QStringLiteral("Groups & Place of Service"),
              QStringLiteral("Groups link staff to the clients they usually support; the scheduler prefers group "
                             "matches. Place of Service (e.g. Leicester vs Northampton) is matched against each "
                             "client's location.")},
             {QStringLiteral("Username"),
              QStringLiteral("The login the employee uses in the staff portal to see their own rota, submit "
                             "availability and request time off.")}}};
}

}  // namespace

EmployeesScreen::EmployeesScreen(DataService& data, const QString& initialSearch, QWidget* parent)
    : QWidget(parent), m_data(data) {
    m_model = new EmployeeListModel(this);
    m_proxy = new RecordFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    // A row passes when each set filter matches it; an unset filter lets every row through. The
    // group filter compares shown names, so it works for identifiers once client names are known.
    m_proxy->setRowFilter([this](int row) {
        const EmployeeModel& staff = m_model->record(row);
        return (!m_status || staff.contractStatus == *m_status) && (!m_group || inGroup(staff));
    });
    m_page = new RecordListPage(m_model, m_proxy,
                                {.title = QStringLiteral("Staff Management"),
                                 .help = employeesHelp(),
                                 .withFilter = true,
                                 .listName = QStringLiteral("Staff"),
                                 .cardActions = {{editAvailability, QStringLiteral("event_available")}},
                                 .menuActions = {{edit, QStringLiteral("edit")},
                                                 {printWeekAction, QStringLiteral("print")},
                                                 {exportCalendar, QStringLiteral("ios_share")},
                                                 {deleteAction, QStringLiteral("delete"), true}},
                                 .activateAction = edit,
                                 .emptyIcon = QStringLiteral("people"),
                                 .emptyTitle = QStringLiteral("No employees found"),
                                 .emptyMessage = QStringLiteral("Add your staff one by one, or import them all from a workbook."),
                                 .filteredTitle = QStringLiteral("No employees match the search or filters"),
                                 .addLabel = QStringLiteral("Add Employee"),
                                 .offerImport = true,
                                 .sortKey = QStringLiteral("sort/staff"),
                                 .sortName = QStringLiteral("Sort staff by"),
                                 .densityKey = QStringLiteral("density/staff"),
                                 .densityName = QStringLiteral("Show staff as")},
                                this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    m_page->searchField()->setText(initialSearch);
    connect(m_page, &RecordListPage::actionTriggered, this, &EmployeesScreen::runAction);
    connect(m_page, &RecordListPage::addRequested, this, [this] { openDialog(std::nullopt); });
    connect(m_page, &RecordListPage::filterRequested, this, &EmployeesScreen::openFilters);
    connect(m_page, &RecordListPage::importRequested, this,
            [this] { emit navigationRequested({.screen = AppScreen::bulkUpload}); });
    connect(m_page, &RecordListPage::clearFiltersRequested, this, [this] {
        setStatusFilter(std::nullopt);
        setGroupFilter(std::nullopt);
    });

    // The model opens its own employee stream through this callback and passes in its context
    // object.
    m_model->subscribe([&data](QObject* context, StreamCallback<EmployeeModel> onEvent) {
        return data.streamEmployees(context, std::move(onEvent));
    });
    // On success the client names are sorted and added to the group choices, given to the list
    // model, and kept for filtering and dialogs. On failure nothing changes, and group entries
    // stay matched against whatever client map is already held.
    whenDone(
        data.fetchServiceUsers(), this,
        [this](const QList<ServiceUserModel>& clients) {
            QHash<QString, QString> namesById;
            QStringList names;
            for (const ServiceUserModel& client : clients) {
                names.append(client.name);
                namesById.insert(client.id, client.name);
            }
            NameOrder::sort(names, [](const QString& name) { return name; });
            m_groups.append(names);
            m_model->setClientNames(namesById);
            m_clientNames = namesById;
            // Memberships by identifier now show, and filter by, the client's name.
            m_proxy->refilter();
        },
        [](const QString&) {});
}

void EmployeesScreen::runAction(const QString& action, int sourceRow) {
    // A copy: a delivery while a dialog is open may replace the model's rows.
    const EmployeeModel staff = m_model->record(sourceRow);
    if (action == editAvailability) openAvailability(staff);
    else if (action == edit) openDialog(staff);
    else if (action == printWeekAction) printWeek(staff);
    else if (action == deleteAction) confirmDelete(staff);
    else if (action == exportCalendar) CalendarExportDialogs::askForStaff(this, m_data, staff);
}

void EmployeesScreen::printWeek(const EmployeeModel& employee) {
    const QDate today = QDate::currentDate();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so this always steps back to the Monday
    // of the current week. A Thursday (4) moves 3 days back; a Sunday (7) moves 6 days back. The
    // range then runs Monday to Sunday.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    staffWeekPdfBytes(m_data, employee.id, monday, monday.addDays(6))
        .then(this, [](const QByteArray& bytes) { return NativePrintService::printRota(bytes); })
        .unwrap()
        .onFailed(this, [this] {
            MessageBar::show(this, QStringLiteral("Print Error: %1").arg(errorMessage(std::current_exception())));
        });
}

bool EmployeesScreen::inGroup(const EmployeeModel& staff) const {
    for (const QString& entry : staff.assignedGroups)
        if (GroupNames::shown(entry, m_clientNames) == *m_group) return true;
    return false;
}

// Starts from the known group choices, adds any other shown group found on loaded staff once, then
// sorts the combined list by name order.
QStringList EmployeesScreen::groupFilterChoices() const {
    QStringList choices = m_groups;
    for (const EmployeeModel& staff : m_model->records())
        for (const QString& entry : staff.assignedGroups)
            if (const QString shown = GroupNames::shown(entry, m_clientNames); !choices.contains(shown))
                choices.append(shown);
    NameOrder::sort(choices, [](const QString& name) { return name; });
    return choices;
}

void EmployeesScreen::setStatusFilter(const std::optional<QString>& status) {
    m_status = status;
    m_proxy->refilter();
    showActiveFilters();
}

void EmployeesScreen::setGroupFilter(const std::optional<QString>& group) {
    m_group = group;
    m_proxy->refilter();
    showActiveFilters();
}

void EmployeesScreen::showActiveFilters() {
    QList<ActiveFilter> active;
    if (m_status)
        active.append({QStringLiteral("Contract Status: %1").arg(*m_status), [this] { setStatusFilter(std::nullopt); }});
    if (m_group) active.append({QStringLiteral("Group: %1").arg(*m_group), [this] { setGroupFilter(std::nullopt); }});
    m_page->setActiveFilters(active);
}

void EmployeesScreen::openFilters() {
    // The status filter offers only "Active" and "Expired"; the group choices are worked out fresh
    // each time the sheet opens.
    FilterSheet sheet(QStringLiteral("Filter Employees"),
                      {{QStringLiteral("Contract Status"),
                        {QStringLiteral("Active"), QStringLiteral("Expired")},
                        m_status,
                        [this](const std::optional<QString>& value) { setStatusFilter(value); }},
                       {QStringLiteral("Group"), groupFilterChoices(), m_group,
                        [this](const std::optional<QString>& value) { setGroupFilter(value); }}},
                      this);
    sheet.exec();
}

void EmployeesScreen::openDialog(const std::optional<EmployeeModel>& existing) {
    // The dialog is modal and lives on this stack frame. The saved connection captures it by
    // reference, which holds because exec() returns before the dialog is destroyed.
    EmployeeDialog dialog(m_data, existing, m_groups, this);
    QStringList names;
    // Names from every loaded record, not just the filtered rows, so a new employee with any
    // stored name triggers the same-name question.
    for (const auto& person : m_model->records()) names << person.name;
    dialog.setNamesInUse(names);
    dialog.setClientNames(m_clientNames);
    connect(&dialog, &RecordDialog::saved, this,
            [this, &dialog] { showSavedMessage(this, dialog.savedName(), dialog.isNew()); });
    dialog.exec();
}

void EmployeesScreen::confirmDelete(const EmployeeModel& employee) {
    // Only the identifier is captured, so the delete does not depend on the record still being in
    // the model.
    confirmDeleteRecord(this, QStringLiteral("Delete Employee"), employee.name,
                        [this, id = employee.id] { return m_data.deleteEmployee(id); });
}

void EmployeesScreen::openAvailability(const EmployeeModel& employee) {
    // Does nothing when this screen is not inside a PageStack.
    if (PageStack* stack = PageStack::of(this)) stack->push(new AvailabilityGridScreen(m_data, employee));
}
