#include "ui/screens/employees/employees_screen.h"

#include "services/data/data_service.h"
#include "ui/screens/availability/availability_grid_screen.h"
#include "ui/screens/employees/employee_dialog.h"
#include "ui/screens/employees/employee_list_model.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/calendar_export_dialogs.h"
#include "ui/widgets/confirm_then_run.h"
#include "ui/widgets/filter_sheet.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_filter_proxy.h"
#include "ui/widgets/record_list_page.h"
#include "ui/widgets/when_done.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString editAvailability = QStringLiteral("Edit Availability");
const QString edit = QStringLiteral("Edit");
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
    m_proxy->setRowFilter([this](int row) {
        const EmployeeModel& staff = m_model->record(row);
        return (!m_status || staff.contractStatus == *m_status) &&
               (!m_group || staff.assignedGroups.contains(*m_group));
    });
    m_page = new RecordListPage(m_model, m_proxy,
                                {.title = QStringLiteral("Staff Management"),
                                 .help = employeesHelp(),
                                 .withFilter = true,
                                 .listName = QStringLiteral("Staff"),
                                 .cardActions = {{editAvailability, QStringLiteral("calendar_month")}},
                                 .menuActions = {{edit, QStringLiteral("edit")},
                                                 {exportCalendar, QStringLiteral("event")},
                                                 {deleteAction, QStringLiteral("delete"), true}},
                                 .activateAction = edit,
                                 .emptyIcon = QStringLiteral("people"),
                                 .emptyTitle = QStringLiteral("No employees found"),
                                 .addLabel = QStringLiteral("Add Employee")},
                                this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    m_page->searchField()->setText(initialSearch);
    connect(m_page, &RecordListPage::actionTriggered, this, &EmployeesScreen::runAction);
    connect(m_page, &RecordListPage::addRequested, this, [this] { openDialog(std::nullopt); });
    connect(m_page, &RecordListPage::filterRequested, this, &EmployeesScreen::openFilters);

    m_model->subscribe([&data](QObject* context, StreamCallback<EmployeeModel> onEvent) {
        return data.streamEmployees(context, std::move(onEvent));
    });
    whenDone(
        data.fetchServiceUsers(), this,
        [this](const QList<ServiceUserModel>& clients) {
            QHash<QString, QString> namesById;
            for (const ServiceUserModel& client : clients) {
                m_groups.append(client.name);
                namesById.insert(client.id, client.name);
            }
            m_model->setClientNames(namesById);
            m_clientNames = namesById;
        },
        [](const QString&) {});
}

void EmployeesScreen::runAction(const QString& action, int sourceRow) {
    // A copy: a delivery while a dialog is open may replace the model's rows.
    const EmployeeModel staff = m_model->record(sourceRow);
    if (action == editAvailability) openAvailability(staff);
    else if (action == edit) openDialog(staff);
    else if (action == deleteAction) confirmDelete(staff);
    else if (action == exportCalendar) CalendarExportDialogs::askForStaff(this, m_data, staff);
}

void EmployeesScreen::setStatusFilter(const std::optional<QString>& status) {
    m_status = status;
    m_proxy->refilter();
}

void EmployeesScreen::setGroupFilter(const std::optional<QString>& group) {
    m_group = group;
    m_proxy->refilter();
}

void EmployeesScreen::openFilters() {
    FilterSheet sheet(QStringLiteral("Filter Employees"),
                      {{QStringLiteral("Contract Status"),
                        {QStringLiteral("Active"), QStringLiteral("Expired")},
                        m_status,
                        [this](const std::optional<QString>& value) { setStatusFilter(value); }},
                       {QStringLiteral("Group"), m_groups, m_group,
                        [this](const std::optional<QString>& value) { setGroupFilter(value); }}},
                      this);
    sheet.exec();
}

void EmployeesScreen::openDialog(const std::optional<EmployeeModel>& existing) {
    EmployeeDialog dialog(m_data, existing, m_groups, this);
    QStringList names;
    for (const auto& person : m_model->records()) names << person.name;
    dialog.setNamesInUse(names);
    dialog.setClientNames(m_clientNames);
    connect(&dialog, &RecordDialog::saved, this,
            [this, &dialog] { showSavedMessage(this, dialog.savedName(), dialog.isNew()); });
    dialog.exec();
}

void EmployeesScreen::confirmDelete(const EmployeeModel& employee) {
    confirmDeleteRecord(this, QStringLiteral("Delete Employee"), employee.name,
                        [this, id = employee.id] { return m_data.deleteEmployee(id); });
}

void EmployeesScreen::openAvailability(const EmployeeModel& employee) {
    if (PageStack* stack = PageStack::of(this)) stack->push(new AvailabilityGridScreen(m_data, employee));
}
