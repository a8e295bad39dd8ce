/*
 * Builds the client form and turns it back into a client record. The constructor fills the fields
 * from the existing client, or from defaults for a new one. validate marks every missing or bad
 * field and, for a new client only, checks the name against the names in use. write then either
 * saves an edit guarded against the client as opened or adds a new client. record starts from the
 * opened client, so fields the form does not show keep their stored values.
 */
#include "ui/screens/clients/service_user_dialog.h"

#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "ui/widgets/location_choice.h"
#include "ui/widgets/record_fields.h"
#include "ui/widgets/same_name_question.h"
#include "ui/widgets/text_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr qint64 maxStaffRequired = 20;
const QString required = QStringLiteral("Required");
// Built once with the limit, giving "Enter a whole number from 0 to 20".
const QString invalidNumber = QStringLiteral("Enter a whole number from 0 to %1").arg(maxStaffRequired);

// Places two fields side by side with equal stretch, top aligned so fields of different heights
// line up at their tops.
QWidget* row(QWidget* a, QWidget* b) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(a, 1, Qt::AlignTop);
    layout->addWidget(b, 1, Qt::AlignTop);
    return widget;
}

// A whole-number field followed by the word "staff".
QWidget* withSuffix(QWidget* field) {
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(new QLabel(QStringLiteral("staff")));
    return widget;
}

}  // namespace

// The fixed group list, built on first use and shared; the register's group filter lists these
// before any other group.
const QStringList& ServiceUserDialog::clientGroups() {
    static const QStringList groups{QStringLiteral("General"),     QStringLiteral("Emergency"),
                                    QStringLiteral("Specialist"),  QStringLiteral("Weekend"),
                                    QStringLiteral("Night Shift"), QStringLiteral("Leicester Primary"),
                                    QStringLiteral("Northampton Primary")};
    return groups;
}

ServiceUserDialog::ServiceUserDialog(DataService& data, std::optional<ServiceUserModel> existing, QWidget* parent)
    : RecordDialog(existing ? QStringLiteral("Edit Service User") : QStringLiteral("New Service User"),
                   existing ? QStringLiteral("Update User") : QStringLiteral("Save Service User"), 500, parent),
      m_data(data), m_existing(std::move(existing)) {
    // A new client starts from a default record, but the staffing numbers below are set to 1
    // rather than taken from it.
    const ServiceUserModel start = m_existing.value_or(ServiceUserModel{});

    m_name = new QLineEdit(start.name);
    addLeadingIcon(m_name, QStringLiteral("person"), QStringLiteral("Full Name"));
    m_fields.append(new FormField(QStringLiteral("Full Name"), m_name));
    formLayout()->addWidget(m_fields.last());

    m_initials = new QLineEdit(start.initials);
    m_initials->setPlaceholderText(QStringLiteral("e.g., H.R."));
    m_initials->setInputMethodHints(Qt::ImhUppercaseOnly);
    auto* initialsField = new FormField(QStringLiteral("Initials"), m_initials);
    // A client's location must be one of the defined ones whenever any is
    // defined, so a stored name the list lacks is not offered as a choice.
    m_location = new LocationChoice(m_data, QStringLiteral("Location"), std::nullopt, start.location);
    auto* locationField = new FormField(QStringLiteral("Location"), m_location);
    connect(m_location, &LocationChoice::edited, this, &RecordDialog::markModified);
    m_fields << initialsField << locationField;
    formLayout()->addWidget(row(initialsField, locationField));

    m_address = new TextArea(2, start.address);
    m_address->setPlaceholderText(QStringLiteral("Full address including postcode"));
    m_fields.append(new FormField(QStringLiteral("Address"), m_address));
    formLayout()->addWidget(m_fields.last());

    m_am = new WholeNumberField(0, maxStaffRequired);
    m_pm = new WholeNumberField(0, maxStaffRequired);
    // A new client starts with 1 AM and 1 PM staff; an edit shows the stored numbers.
    m_am->setValue(m_existing ? start.staff_required_am : 1);
    m_pm->setValue(m_existing ? start.staff_required_pm : 1);
    auto* amField = new FormField(QStringLiteral("Staff Required (AM)"), withSuffix(m_am));
    auto* pmField = new FormField(QStringLiteral("Staff Required (PM)"), withSuffix(m_pm));
    m_am->setAccessibleName(QStringLiteral("Staff Required (AM)"));
    m_pm->setAccessibleName(QStringLiteral("Staff Required (PM)"));
    m_fields << amField << pmField;
    formLayout()->addWidget(row(amField, pmField));

    m_group = new ChoiceBox;
    m_group->setChoices(clientGroups(), start.group);
    m_fields.append(new FormField(QStringLiteral("Service User Group"), m_group));
    formLayout()->addWidget(m_fields.last());
    formLayout()->addStretch();

    // The location choice is not in this list because it reports edits through its own signal,
    // connected above.
    for (QWidget* field : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_initials),
                           static_cast<QWidget*>(m_address),
                           static_cast<QWidget*>(m_am), static_cast<QWidget*>(m_pm), static_cast<QWidget*>(m_group)})
        watchForChanges(field);
    m_name->setFocus();
}

// Returns the first field whose editor has the label as its accessible name, or null when none
// has.
FormField* ServiceUserDialog::field(const QString& label) const {
    for (FormField* field : m_fields)
        if (field->editor()->accessibleName() == label) return field;
    return nullptr;
}

QString ServiceUserDialog::savedName() const { return m_name->text(); }

// Every field's message is set before any return, so all problems show together rather than only
// the first.
bool ServiceUserDialog::validate() {
    const bool named = !m_name->text().trimmed().isEmpty();
    field(QStringLiteral("Full Name"))->setMessage(named ? QString() : required);
    const bool located = !m_location->isMissing();
    field(QStringLiteral("Location"))->setMessage(located ? QString() : required);
    const bool amValid = m_am->value().has_value();
    const bool pmValid = m_pm->value().has_value();
    field(QStringLiteral("Staff Required (AM)"))->setMessage(amValid ? QString() : invalidNumber);
    field(QStringLiteral("Staff Required (PM)"))->setMessage(pmValid ? QString() : invalidNumber);
    if (!(named && located && amValid && pmValid)) return false;
    // Only a new client goes through the same-name question; an edit with a name already in use
    // saves without asking.
    return !isNew() || addDespiteSameName(this, QStringLiteral("client"), m_name->text(), m_namesInUse);
}

// Starts from the opened client, so every field the form lacks passes through unchanged. An empty
// number becomes 0 and no group becomes "General", though validate refuses empty numbers first.
ServiceUserModel ServiceUserDialog::record() const {
    ServiceUserModel client = m_existing.value_or(ServiceUserModel{});
    client.name = m_name->text();
    client.initials = m_initials->text();
    client.address = m_address->toPlainText();
    client.location = m_location->value();
    client.staff_required_am = m_am->value().value_or(0);
    client.staff_required_pm = m_pm->value().value_or(0);
    client.group = m_group->value().value_or(QStringLiteral("General"));
    return client;
}

// An edit is saved through the guarded save against the client as opened. A new client's returned
// id is dropped so that both paths give QFuture<void>.
QFuture<void> ServiceUserDialog::write() {
    const ServiceUserModel client = record();
    if (m_existing) return GuardedSaves::saveEdited(m_data, client, *m_existing);
    return m_data.addServiceUser(client).then([](const QString&) {});
}
