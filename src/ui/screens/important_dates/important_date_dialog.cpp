/*
 * Builds the add or edit form from an existing date or from defaults, keeps the day and the
 * nominated staff in members as they change, and assembles an ImportantDateModel in result() for
 * the caller's write. A new date's identifier comes from DataService::newId() once, at
 * construction, so every result() of the same dialog carries the same one. The type, description
 * and requirement widgets are watched for changes; the day picker and staff list mark the dialog
 * modified themselves.
 */
#include "ui/screens/important_dates/important_date_dialog.h"

#include "services/data/data_service.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/staff_list_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QStringList types{QStringLiteral("Appointment"), QStringLiteral("Family Visit"),
                        QStringLiteral("Authority Visit"), QStringLiteral("Birthday"), QStringLiteral("Other")};
// The first choice stores an empty value, which is how "no restriction" is saved.
const QList<ChoiceBox::Choice> requirements{{QStringLiteral("No specific role"), QString()},
                                            {QStringLiteral("Nurse Only"), QStringLiteral("Nurse Only")},
                                            {QStringLiteral("Senior Carer Only"), QStringLiteral("Senior Carer Only")},
                                            {QStringLiteral("Carer Only"), QStringLiteral("Carer Only")}};
}  // namespace

ImportantDateDialog::ImportantDateDialog(DataService& data, std::optional<ImportantDateModel> existing, Write write,
                                         QWidget* parent)
    : RecordDialog(existing ? QStringLiteral("Edit Date") : QStringLiteral("Add Important Date"),
                   QStringLiteral("Save"), 500, parent),
      m_existing(std::move(existing)), m_write(std::move(write)), m_newId(DataService::newId()) {
    resize(500, 720);
    // A new date starts at the current moment, including the time of day, which setDate later
    // keeps.
    m_date = m_existing ? m_existing->date : QDateTime::currentDateTime();
    m_assigned = m_existing ? m_existing->assignedStaffIds : QStringList();

    m_type = new ChoiceBox;
    m_type->setChoices(types, m_existing ? m_existing->type : QStringLiteral("Appointment"));
    formLayout()->addWidget(new FormField(QStringLiteral("Type"), m_type));
    m_description = new QLineEdit(m_existing ? m_existing->description : QString());
    formLayout()->addWidget(new FormField(QStringLiteral("Description"), m_description,
                                          QStringLiteral("Free text — shown on the rota grid star icon")));
    m_requirement = new ChoiceBox;
    // Only the offered requirements are kept; Auto-Fill reads nothing else, so free text is cleared.
    const bool offered = m_existing && std::any_of(requirements.begin(), requirements.end(), [this](const auto& choice) {
        return choice.value == m_existing->requirement;
    });
    // An existing requirement that matches no offered value, and every new date, starts on the
    // empty "No specific role" choice.
    m_requirement->setChoices(requirements, offered ? m_existing->requirement : QString());
    formLayout()->addWidget(
        new FormField(QStringLiteral("Staffing Requirement"), m_requirement,
                      QStringLiteral("Enforced by Auto-Fill: only staff with this role can be scheduled on this date")));
    m_dateField = new DateField(QStringLiteral("calendar_today"), QStringLiteral("dd MMM yyyy"));
    m_dateField->setDate(m_date.date());
    connect(m_dateField, &QPushButton::clicked, this, [this] {
        // The picker opens on the current day within fixed bounds; cancelling changes nothing.
        if (auto day = DatePickerDialog::pick(this, m_date.date(), QDate(2000, 1, 1), QDate(2100, 1, 1))) setDate(*day);
    });
    formLayout()->addWidget(new FormField(QStringLiteral("Date"), m_dateField));

    auto* staffHeading = new QLabel(QStringLiteral("Assigned Staff (Optional)"));
    QFont bold = staffHeading->font();
    bold.setBold(true);
    staffHeading->setFont(bold);
    formLayout()->addWidget(staffHeading);
    // The list runs in selection mode with the already assigned ids preselected; each change
    // replaces m_assigned wholesale.
    m_staff = new StaffListWidget(data, {.title = QStringLiteral("Staff List"),
                                         .selectionMode = true,
                                         .initialSelectedIds = m_assigned,
                                         .onSelectionChanged =
                                             [this](const QStringList& ids) {
                                                 m_assigned = ids;
                                                 markModified();
                                             }});
    // The search field and three and a half cards, so the list shows it goes on.
    m_staff->setFixedHeight(340);
    formLayout()->addWidget(m_staff);
    for (QWidget* field : {static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_description),
                           static_cast<QWidget*>(m_requirement)})
        watchForChanges(field);
}

void ImportantDateDialog::setDate(const QDate& day) {
    // Only the day changes; the time already held in m_date is carried over.
    m_date = QDateTime(day, m_date.time());
    m_dateField->setDate(day);
    markModified();
}

ImportantDateModel ImportantDateDialog::result() const {
    ImportantDateModel date;
    date.id = m_existing ? m_existing->id : m_newId;
    // With no choice made, the type falls back to "Other" and the requirement to empty.
    date.type = m_type->value().value_or(QStringLiteral("Other"));
    date.date = m_date;
    date.description = m_description->text();
    date.requirement = m_requirement->value().value_or(QString());
    date.assignedStaffIds = m_assigned;
    // The dialog edits the start only; a span's end stays where it was.
    if (m_existing) date.endDate = m_existing->endDate;
    return date;
}

// The returned future is the caller's, so the outcome of that save decides what the dialog does
// next.
QFuture<void> ImportantDateDialog::write() { return m_write(result()); }
