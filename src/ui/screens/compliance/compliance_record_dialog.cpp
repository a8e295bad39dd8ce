/*
 * Edits one compliance record for a staff member. The constructor copies the record as read, or
 * starts a new one issued today, builds the staff and type choices and shows the dates on buttons.
 * Date picks and the clear button change m_record at once and redraw the buttons through
 * showDates, while text fields and choices are read only in write. validate needs a staff member
 * and a name. write merges the form into a copy of m_record and saves it either guarded against
 * the record as read or as new.
 */
#include "ui/screens/compliance/compliance_record_dialog.h"

#include "models/date_range.h"
#include "models/date_text.h"
#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "services/engine/compliance_display.h"
#include "ui/widgets/name_order.h"
#include "ui/widgets/date_button.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/text_area.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sets which types the drop-down offers and in what order.
const QList<ComplianceRecordType> types{ComplianceRecordType::dbs, ComplianceRecordType::rightToWork,
                                        ComplianceRecordType::drivingLicense, ComplianceRecordType::training};

}  // namespace

ComplianceRecordDialog::ComplianceRecordDialog(DataService& data, const QList<EmployeeModel>& staff,
                                               const std::optional<ComplianceRecordModel>& record, QWidget* parent)
    : RecordDialog(record ? QStringLiteral("Edit Compliance Record") : QStringLiteral("New Compliance Record"),
                   QStringLiteral("Save"), 500, parent),
      m_data(data), m_asRead(record) {
    // m_asRead keeps the record as opened for the guarded save; m_record is the working copy that
    // date changes edit.
    if (record) {
        m_record = *record;
    } else {
        m_record.issueDate = QDate::currentDate().startOfDay();
    }

    // No staff member is picked for the manager; one the list no longer holds
    // stays selected (as "Unknown") so saving keeps it.
    QList<ChoiceBox::Choice> people;
    // An empty employee id counts as known, so a new record never gets the "Unknown" entry.
    bool known = m_record.employeeId.isEmpty();
    for (const auto& employee : staff) {
        people.append({employee.name, employee.id});
        known = known || employee.id == m_record.employeeId;
    }
    NameOrder::sort(people, [](const ChoiceBox::Choice& person) { return person.label; });
    // Appended after sorting, so a missing person shows last; e.g. an id "e7" that no staff member
    // has becomes "Unknown" at the end and stays selected.
    if (!known) people.append({QStringLiteral("Unknown"), m_record.employeeId});
    m_staff = new ChoiceBox(this);
    m_staff->setPlaceholderText(QStringLiteral("Select staff member"));
    // An empty employee id selects nothing, leaving the placeholder showing.
    m_staff->setChoices(people, m_record.employeeId.isEmpty() ? std::nullopt
                                                              : std::optional<QString>(m_record.employeeId));
    m_staffField = new FormField(QStringLiteral("Employee"), m_staff, {}, this);
    formLayout()->addWidget(m_staffField);

    QList<ChoiceBox::Choice> typeChoices;
    for (ComplianceRecordType type : types)
        typeChoices.append({ComplianceDisplay::typeLabel(type), complianceRecordTypeName(type)});
    m_type = new ChoiceBox(this);
    // Choice values are type names; write turns the chosen name back into a type.
    m_type->setChoices(typeChoices, complianceRecordTypeName(m_record.type));
    formLayout()->addWidget(new FormField(QStringLiteral("Type"), m_type, {}, this));

    m_name = new QLineEdit(m_record.name, this);
    m_nameField = new FormField(QStringLiteral("Name / Label"), m_name, {}, this);
    formLayout()->addWidget(m_nameField);
    m_reference = new QLineEdit(m_record.referenceNumber, this);
    formLayout()->addWidget(new FormField(QStringLiteral("Reference Number (optional)"), m_reference, {}, this));

    m_issue = outlinedDateButton(QStringLiteral("calendar_today"), this);
    connect(m_issue, &QPushButton::clicked, this, &ComplianceRecordDialog::chooseIssueDate);
    formLayout()->addWidget(new FormField(QStringLiteral("Issue Date"), m_issue, {}, this));

    auto* expiryRow = new QWidget(this);
    auto* expiryLayout = new QHBoxLayout(expiryRow);
    expiryLayout->setContentsMargins(0, 0, 0, 0);
    m_expiry = outlinedDateButton(QStringLiteral("event_busy"), expiryRow);
    connect(m_expiry, &QPushButton::clicked, this, &ComplianceRecordDialog::chooseExpiryDate);
    expiryLayout->addWidget(m_expiry, 1);
    m_clearExpiry = new QPushButton(MaterialIcon::icon(QStringLiteral("clear")), QString(), expiryRow);
    m_clearExpiry->setToolTip(QStringLiteral("Clear expiry date"));
    m_clearExpiry->setAccessibleName(QStringLiteral("Clear expiry date"));
    m_clearExpiry->setProperty("role", "textButton");
    // Clearing sets no expiry, marks the form modified, and showDates then hides this button.
    connect(m_clearExpiry, &QPushButton::clicked, this, [this] { setExpiryDate(std::nullopt); });
    expiryLayout->addWidget(m_clearExpiry);
    auto* expiryField = new FormField(QStringLiteral("Expiry Date"), expiryRow, {}, this);
    m_expiry->setAccessibleName(QStringLiteral("Expiry Date"));
    formLayout()->addWidget(expiryField);

    m_notes = new TextArea(2, m_record.notes, this);
    formLayout()->addWidget(new FormField(QStringLiteral("Notes (optional)"), m_notes, {}, this));

    // The date buttons are not watched here; setIssueDate and setExpiryDate mark the form modified
    // themselves.
    for (QWidget* field : {static_cast<QWidget*>(m_staff), static_cast<QWidget*>(m_type),
                           static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_reference),
                           static_cast<QWidget*>(m_notes)})
        watchForChanges(field);
    // Runs last because it needs the issue, expiry and clear buttons to exist.
    showDates();
}

// A missing expiry reads "Does not expire" and hides the clear button; otherwise both dates use
// the same day, month-name, year format.
void ComplianceRecordDialog::showDates() {
    m_issue->setText(dateText(m_record.issueDate.date(), QStringLiteral("dd MMMM yyyy")));
    m_expiry->setText(m_record.expiryDate ? dateText(m_record.expiryDate->date(), QStringLiteral("dd MMMM yyyy"))
                                          : QStringLiteral("Does not expire"));
    m_clearExpiry->setVisible(m_record.expiryDate.has_value());
}

void ComplianceRecordDialog::setIssueDate(const QDate& date) {
    // The picker gives a date only, so it is stored at the start of that day.
    m_record.issueDate = date.startOfDay();
    markModified();
    showDates();
}

void ComplianceRecordDialog::setExpiryDate(const std::optional<QDate>& date) {
    m_record.expiryDate = date ? OptionalDate(date->startOfDay()) : OptionalDate();
    markModified();
    showDates();
}

void ComplianceRecordDialog::chooseIssueDate() {
    const QDate today = QDate::currentDate();
    const QDate initial = m_record.issueDate.date();
    // The base range runs from 3650 days before today to 365 days after; the current issue date is
    // passed to spanIncluding as well.
    const DateRange span = spanIncluding({today.addDays(-3650), today.addDays(365)}, initial);
    // A cancelled pick gives no date and leaves the record and its modified state as they were.
    if (const auto date = DatePickerDialog::pick(this, initial, span.start, span.end, QStringLiteral("Issue Date")))
        setIssueDate(*date);
}

void ComplianceRecordDialog::chooseExpiryDate() {
    const QDate today = QDate::currentDate();
    // With no expiry the picker opens on today. Its base range is 3650 days on each side of today,
    // wider ahead than the issue date's range.
    const QDate initial = m_record.expiryDate ? m_record.expiryDate->date() : today;
    const DateRange span = spanIncluding({today.addDays(-3650), today.addDays(3650)}, initial);
    if (const auto date = DatePickerDialog::pick(this, initial, span.start, span.end, QStringLiteral("Expiry Date")))
        setExpiryDate(*date);
}

bool ComplianceRecordDialog::validate() {
    // Both messages are set before returning, so a missing staff member and a missing name show
    // together.
    const bool hasStaff = m_staff->value().has_value();
    const bool hasName = !m_name->text().isEmpty();
    m_staffField->setMessage(hasStaff ? QString() : QStringLiteral("Select a staff member"));
    m_nameField->setMessage(hasName ? QString() : QStringLiteral("Enter a name"));
    return hasStaff && hasName;
}

QFuture<void> ComplianceRecordDialog::write() {
    ComplianceRecordModel record = m_record;
    // Relies on validate having required a staff choice before write runs.
    record.employeeId = *m_staff->value();
    // An empty or unrecognised type name keeps the type the record already has.
    record.type = complianceRecordTypeFromName(m_type->value().value_or(QString())).value_or(m_record.type);
    record.name = m_name->text();
    record.referenceNumber = m_reference->text();
    record.notes = m_notes->toPlainText();
    // An edit is saved guarded against the record as read; a new record is saved directly.
    if (m_asRead) return GuardedSaves::saveEdited(m_data, record, *m_asRead);
    return m_data.saveComplianceRecord(record);
}
