/*
 * Edits one employee's contract status, contracted hours and end-of-service date on a page popped
 * off its PageStack when done. The page keeps the employee as it was opened and compares the form
 * with it, both for isModified and to decide which end-date change to send. Save checks the hours,
 * builds EmployeeChanges, applies them with copyWith and waits for updateEmployee. m_saving blocks
 * both a second save and leaving while the write runs, and m_saved stops the discard prompt after
 * a successful save.
 */
#include "ui/screens/contracts_list/contract_manager_page.h"

#include "models/date_range.h"
#include "models/date_text.h"
#include "services/data/data_service.h"
#include "ui/widgets/app_bar.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/date_button.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/weekly_hours.h"
#include "ui/widgets/when_done.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Drops the stored time of day so the value compares directly with dates picked in the form.
std::optional<QDate> endDateOf(const EmployeeModel& staff) {
    if (!staff.serviceEndDate) return std::nullopt;
    return staff.serviceEndDate->date();
}
}  // namespace

ContractManagerPage::ContractManagerPage(DataService& data, const EmployeeModel& staff, QWidget* parent)
    : QWidget(parent), m_data(data), m_staff(staff), m_end(endDateOf(staff)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new AppBar(QStringLiteral("%1 - Contract").arg(staff.name), true, this);
    connect(bar, &AppBar::backRequested, this, [this] {
        if (PageStack* stack = PageStack::of(this)) stack->pop();
    });
    layout->addWidget(bar);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(16);
    m_status = new ChoiceBox(this);
    m_status->setPlaceholderText(QStringLiteral("Select status"));
    // An empty stored status leaves nothing chosen, so the placeholder shows.
    m_status->setChoices(statuses, staff.contractStatus.isEmpty() ? std::nullopt
                                                                   : std::optional<QString>(staff.contractStatus));
    form->addWidget(new FormField(QStringLiteral("Contract Status"), m_status, {}, this));

    // The hours are shown through decimalText, the same formatting isModified compares the field's
    // text against.
    m_hours = new QLineEdit(decimalText(staff.contractHours), this);
    m_hoursField = new FormField(QStringLiteral("Contracted Hours"), m_hours, {}, this);
    form->addWidget(m_hoursField);

    m_endDate = outlinedDateButton(QStringLiteral("calendar_today"), this);
    connect(m_endDate, &QPushButton::clicked, this, &ContractManagerPage::chooseEndDate);
    form->addWidget(new FormField(QStringLiteral("End of Service Date"), m_endDate, {}, this));
    m_clearEndDate = new QPushButton(QStringLiteral("Clear End Date"), this);
    m_clearEndDate->setProperty("role", "textButton");
    connect(m_clearEndDate, &QPushButton::clicked, this, [this] { setEndDate(std::nullopt); });
    form->addWidget(m_clearEndDate, 0, Qt::AlignLeft);
    form->addStretch();

    m_save = new QPushButton(QStringLiteral("Save Contract Details"), this);
    m_save->setProperty("role", "filledButton");
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &ContractManagerPage::save);
    form->addWidget(m_save);
    layout->addLayout(form, 1);
    // Runs last because it also touches m_clearEndDate, which must exist by then.
    showEndDate();
}

void ContractManagerPage::setEndDate(const std::optional<QDate>& date) {
    m_end = date;
    showEndDate();
}

void ContractManagerPage::showEndDate() {
    m_endDate->setText(m_end ? dateText(*m_end, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("Not Set (Indefinite)"));
    // The dynamic property only takes effect in the style sheet after the unpolish and polish that
    // follow.
    m_endDate->setProperty("textStyle", m_end ? QVariant() : QVariant(QStringLiteral("muted")));
    m_endDate->style()->unpolish(m_endDate);
    m_endDate->style()->polish(m_endDate);
    m_clearEndDate->setVisible(m_end.has_value());
}

void ContractManagerPage::chooseEndDate() {
    const QDate today = QDate::currentDate();
    const QDate initial = m_end.value_or(today);
    // The default window runs from 365 days before today to 1825 days after it, and spanIncluding
    // also receives the initial date.
    const DateRange span = spanIncluding({today.addDays(-365), today.addDays(1825)}, initial);
    if (const auto date = DatePickerDialog::pick(this, initial, span.start, span.end,
                                                 QStringLiteral("End of Service Date")))
        setEndDate(*date);
}

bool ContractManagerPage::isModified() const {
    // After a successful save the page never counts as modified, so the pop in save's success
    // handler does not prompt.
    if (m_saved) return false;
    // With no status chosen, the status counts as unchanged. Hours are compared as raw text, and
    // the end date is compared by date only.
    return m_status->value().value_or(m_staff.contractStatus) != m_staff.contractStatus ||
           m_hours->text() != decimalText(m_staff.contractHours) || m_end != endDateOf(m_staff);
}

bool ContractManagerPage::confirmLeave() {
    // While a write is pending, leaving is refused outright without asking.
    if (m_saving) return false;
    return !isModified() || ConfirmDialog::ask(this, QStringLiteral("Discard changes?"),
                                               QStringLiteral("The contract details have changes that are not saved."),
                                               QStringLiteral("Discard"), true);
}

void ContractManagerPage::save() {
    if (m_saving) return;
    // Hours that weeklyHours cannot parse leave a message on the field, move focus to it and send
    // nothing.
    const std::optional<double> hours = weeklyHours(m_hours->text());
    if (!hours) {
        m_hoursField->setMessage(weeklyHoursMessage);
        m_hours->setFocus();
        return;
    }
    m_hoursField->setMessage({});
    EmployeeChanges edit;
    // A status the list does not offer is kept while the manager leaves it alone.
    edit.contractStatus = m_status->value().value_or(m_staff.contractStatus);
    edit.contractHours = *hours;
    // An end date left as it was keeps its stored time of day.
    if (!m_end) edit.clearServiceEndDate = true;
    else if (m_end != endDateOf(m_staff)) edit.serviceEndDate = m_end->startOfDay();
    const EmployeeModel updated = m_staff.copyWith(edit);
    // Set before the request, so clicks and leave attempts during the write are refused.
    m_saving = true;
    m_save->setEnabled(false);
    whenDone(
        m_data.updateEmployee(updated.id, updated), this,
        [this] {
            m_saving = false;
            m_saved = true;
            m_save->setEnabled(true);
            // On success the page pops itself. If it is not on a stack it stays open, but counts
            // as saved.
            if (PageStack* stack = PageStack::of(this)) stack->pop();
        },
        [this](const QString& error) {
            m_saving = false;
            m_save->setEnabled(true);
            // On failure the edits stay in the form, save is enabled again and the error is shown.
            MessageBar::showError(this, error);
        });
}
