/*
 * Adds a location or renames one. The constructor fills the single name field from the record when
 * editing, validate refuses an empty name, and write stores either a new location or an edited
 * copy of the record as it was read.
 */
#include "ui/screens/services/location_dialog.h"

#include "services/data/data_service.h"
#include "services/data/guarded_saves.h"
#include "ui/widgets/record_fields.h"

#include <QLineEdit>
#include <QVBoxLayout>

LocationDialog::LocationDialog(DataService& data, const std::optional<LocationModel>& location, QWidget* parent)
    : RecordDialog(location ? QStringLiteral("Edit Location") : QStringLiteral("New Location"),
                   location ? QStringLiteral("Save") : QStringLiteral("Add"), 400, parent),
      m_data(data), m_location(location) {
    m_name = new QLineEdit(location ? location->name : QString(), this);
    m_field = new FormField(QStringLiteral("Location Name"), m_name, {}, this);
    formLayout()->addWidget(m_field);
    watchForChanges(m_name);
    m_name->setFocus();
}

bool LocationDialog::validate() {
    // A name of spaces is a name: only an empty field is refused.
    m_field->setMessage(m_name->text().isEmpty() ? QStringLiteral("Enter a location name") : QString());
    return !m_name->text().isEmpty();
}

QFuture<void> LocationDialog::write() {
    // With no record this is a new location, so only the typed name is passed.
    if (!m_location) return m_data.addLocation(m_name->text());
    // Copying the record keeps every other field at its read value; the unchanged original goes to
    // saveEdited alongside the edit.
    LocationModel edited = *m_location;
    edited.name = m_name->text();
    return GuardedSaves::saveEdited(m_data, edited, *m_location);
}
