/*
 * Collects a day or a span through the range picker and a free-text requirement, which the opener
 * reads through range() and requirement() once the dialog is accepted. setRange normalises the
 * pick and labels the button. validate reports both missing fields at once. write stores nothing.
 */
#include "ui/screens/important_dates/add_important_date_dialog.h"

#include "ui/widgets/date_picker.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/text_area.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

AddImportantDateDialog::AddImportantDateDialog(QWidget* parent)
    : RecordDialog(QStringLiteral("Add Important Date"), QStringLiteral("Add"), 400, parent) {
    m_rangeButton = new DateField(QStringLiteral("date_range"));
    m_rangeButton->setText(QStringLiteral("Select date or range"));
    m_rangeField = new FormField(QStringLiteral("Date Range"), m_rangeButton);
    connect(m_rangeButton, &QPushButton::clicked, this, [this] {
        const QDate today = QDate::currentDate();
        // The picker opens on the current choice and offers only today through a year ahead;
        // cancelling leaves the range as it was.
        if (auto range = DateRangePickerDialog::pick(this, m_range, today, today.addDays(365))) setRange(*range);
    });
    m_requirement = new TextArea(2);
    m_requirement->setPlaceholderText(QStringLiteral("e.g., Medical Review - Nurse Only"));
    m_requirementField = new FormField(QStringLiteral("Special Requirement"), m_requirement);
    formLayout()->addWidget(m_rangeField);
    formLayout()->addWidget(m_requirementField);
    formLayout()->addStretch();
    watchForChanges(m_requirement);
}

void AddImportantDateDialog::setRange(const DateRange& range) {
    DateRange chosen = range;
    // A pick with no end counts as a single day, so the end is set to the start and callers see a
    // filled end.
    if (!chosen.end.isValid()) chosen.end = chosen.start;
    m_range = chosen;
    const bool oneDay = chosen.start == chosen.end;
    m_rangeButton->setText(oneDay ? chosen.start.toString(QStringLiteral("dd/MM/yyyy"))
                                  : QStringLiteral("%1 - %2").arg(chosen.start.toString(QStringLiteral("dd/MM")),
                                                                  chosen.end.toString(QStringLiteral("dd/MM/yyyy"))));
    markModified();
}

QString AddImportantDateDialog::requirement() const { return m_requirement->toPlainText(); }

bool AddImportantDateDialog::validate() {
    // Both messages are set on every check, which clears old ones and lets both errors show
    // together; text made only of spaces counts as empty.
    m_rangeField->setMessage(m_range ? QString() : QStringLiteral("Please select a date"));
    const bool written = !requirement().trimmed().isEmpty();
    m_requirementField->setMessage(written ? QString() : QStringLiteral("Required"));
    return m_range && written;
}

// Nothing is stored here; the opener reads the accepted values back itself.
QFuture<void> AddImportantDateDialog::write() { return QtFuture::makeReadyFuture(); }
