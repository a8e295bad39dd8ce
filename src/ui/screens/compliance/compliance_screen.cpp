/*
 * Lists compliance records as cards sorted by staff name. The sorting goes through a proxy over a
 * model that holds staff names and today's date, so each card's title, lines and avatar colour are
 * worked out when the view asks for them. Card actions and activation map the proxy index back to
 * the source row before opening the dialog or the delete confirmation. The constructor starts the
 * employee fetch and then subscribes the model to the data service's stream of compliance records,
 * so records can show before names arrive.
 */
#include "ui/screens/compliance/compliance_screen.h"

#include "models/date_text.h"
#include "services/data/data_service.h"
#include "services/engine/compliance_display.h"
#include "ui/screens/compliance/compliance_record_dialog.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/app_help.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/confirm_then_run.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/record_list_area.h"
#include "ui/widgets/when_done.h"

#include <QVBoxLayout>

namespace {

const QString editAction = QStringLiteral("Edit");
const QString deleteAction = QStringLiteral("Delete");

const HelpTopic complianceHelp{
    QStringLiteral("Compliance Records"),
    {{QStringLiteral("What this screen does"),
      QStringLiteral("Track DBS checks, right-to-work, driving licences and training certificates per employee, with "
                     "expiry dates. Records expiring within 30 days appear on the Dashboard.")}}};

// Second card line: the issue date, then either the expiry date or "No expiry", joined by a
// bullet, with both dates in "dd MMM yyyy".
QString datesLine(const ComplianceRecordModel& record) {
    QString line = QStringLiteral("Issued ") + dateText(record.issueDate.date(), QStringLiteral("dd MMM yyyy"));
    if (record.expiryDate)
        line += QStringLiteral(" • Expires ") + dateText(record.expiryDate->date(), QStringLiteral("dd MMM yyyy"));
    else line += QStringLiteral(" • No expiry");
    return line;
}

}  // namespace

// Rebuilds the id-to-name lookup from scratch; if two employees share an id, QHash::insert keeps
// the later name. Every row is marked changed because titles and the staff-name sort key depend on
// names, and the dynamic proxy then re-sorts. The range is skipped when empty, since
// index(rowCount() - 1) would be invalid.
void ComplianceListModel::setStaff(const QList<EmployeeModel>& staff) {
    m_staff = staff;
    m_names.clear();
    for (const auto& employee : staff) m_names.insert(employee.id, employee.name);
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// Any id missing from the lookup reads as "Unknown", including every id before the employee fetch
// has filled it.
QString ComplianceListModel::employeeName(const QString& id) const {
    const auto found = m_names.constFind(id);
    return found == m_names.cend() ? QStringLiteral("Unknown") : *found;
}

// Moves the date that status levels are measured against and refreshes every row, because level
// labels and colours follow it.
void ComplianceListModel::setToday(const QDate& today) {
    m_today = today;
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

// The status level is recomputed on each call from m_today and the record; nothing is cached, so a
// changed date or record shows on the next read.
QVariant ComplianceListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const ComplianceRecordModel& item = record(index.row());
    const ComplianceStatusLevel level = ComplianceStatus::computeStatus(m_today, item);
    const QString title = QStringLiteral("%1 — %2").arg(employeeName(item.employeeId), item.name);
    const QStringList lines{ComplianceDisplay::typeLabel(item.type), datesLine(item),
                            ComplianceDisplay::levelLabel(level)};
    switch (role) {
    case Qt::DisplayRole:
        return title;
    case Qt::AccessibleTextRole:
        // Screen readers get the title followed by the type, dates and status lines, all
        // comma-separated.
        return QStringList{title, lines.join(QStringLiteral(", "))}.join(QStringLiteral(", "));
    case IdRole:
        return item.id;
    case StaffNameRole:
        // Sort key for the proxy, so records are grouped by staff name rather than by title.
        return employeeName(item.employeeId);
    case CardRole::Lines:
        return lines;
    case CardRole::AvatarIcon:
        return QStringLiteral("shield");
    case CardRole::AvatarColor:
        return QColor::fromRgba(ComplianceDisplay::levelColor(level));
    default:
        return {};
    }
}

ComplianceScreen::ComplianceScreen(DataService& data, QWidget* parent) : QWidget(parent), m_data(data) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("Compliance Records"), false, this);
    bar->addAction(new HelpButton(complianceHelp, bar));
    layout->addWidget(bar);

    m_model = new ComplianceListModel(this);
    // By staff name, compared as plain text.
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(ComplianceListModel::StaffNameRole);
    m_sorted->setSortLocaleAware(false);
    // Dynamic sorting re-sorts the proxy when setStaff or the stream changes rows, not only once
    // at construction.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->sort(0);
    m_view = new CardListView(this);
    m_view->setModel(m_sorted);
    m_view->setAccessibleName(QStringLiteral("Compliance records"));
    m_view->setCardActions({{editAction, QStringLiteral("edit")}, {deleteAction, QStringLiteral("delete"), true}});
    // The view hands out proxy indexes, so each one is mapped to its source row; using the proxy
    // row directly would pick the wrong record once sorting reorders them. The lambda returns a
    // copy of the record.
    auto recordAt = [this](const QModelIndex& index) { return m_model->record(m_sorted->mapToSource(index).row()); };
    connect(m_view, &CardListView::actionTriggered, this,
            [this, recordAt](const QString& action, const QModelIndex& index) {
                const ComplianceRecordModel record = recordAt(index);
                if (action == editAction) showRecordDialog(record);
                else if (action == deleteAction) confirmDelete(record);
            });
    connect(m_view, &CardListView::cardActivated, this,
            [this, recordAt](const QModelIndex& index) { showRecordDialog(recordAt(index)); });
    auto* empty = new EmptyState(QStringLiteral("verified_user"), QStringLiteral("No compliance records yet."), {}, this);
    m_area = new RecordListArea(m_model, m_sorted, m_view, empty, this);
    layout->addWidget(m_area, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), QStringLiteral("New Record"), this);
    m_view->setEndRoom(add->footprint());
    connect(add, &QPushButton::clicked, this, [this] { showRecordDialog(); });

    // The fetch is asynchronous, so records from the subscription can appear first with "Unknown"
    // names until setStaff refreshes them.
    loadEmployees();
    // The lambda holds the DataService by reference, so that service must outlive the model.
    m_model->subscribe([&data](QObject* context, StreamCallback<ComplianceRecordModel> onEvent) {
        return data.streamComplianceRecords(context, std::move(onEvent));
    });
}

// A failed fetch is ignored: names stay "Unknown" and the dialog gets an empty staff list.
void ComplianceScreen::loadEmployees() {
    whenDone(
        m_data.fetchEmployees(), this, [this](const QList<EmployeeModel>& staff) { m_model->setStaff(staff); },
        [](const QString&) {});
}

// With no record this is "new"; the modal dialog gets the staff list the model holds right now,
// which is empty if the fetch has not finished.
void ComplianceScreen::showRecordDialog(const std::optional<ComplianceRecordModel>& initialRecord) {
    ComplianceRecordDialog dialog(m_data, m_model->staff(), initialRecord, this);
    dialog.exec();
}

void ComplianceScreen::confirmDelete(const ComplianceRecordModel& record) {
    // Only the id is captured, so the deletion does not depend on the record object outliving this
    // call.
    confirmThenRun(this, {QStringLiteral("Delete Compliance Record?"),
                          QStringLiteral("This will permanently remove this record."), QStringLiteral("Delete"),
                          [this, id = record.id] { return m_data.deleteComplianceRecord(id); }, {}});
}
