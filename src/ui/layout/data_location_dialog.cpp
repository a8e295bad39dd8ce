/*
 * Builds the data location dialog: two radio choices, a server address field, a status line and
 * Test Connection, Cancel and Save buttons. Test Connection and Save both go through tryLocation,
 * which sets m_trying to disable the controls and asks StoreLocation::check about location(). When
 * the returned future finishes without an exception, it runs the caller's follow-up: a success
 * message for a test, or saving the preference and accepting for Save. A failed check leaves the
 * dialog open with the error in the status line.
 */
#include "ui/layout/data_location_dialog.h"

#include "models/app_error.h"
#include "services/platform/store_preference.h"
#include "services/store/store_location.h"
#include "ui/widgets/wrapped_label.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DataLocationDialog::DataLocationDialog(const QString& saved, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Data location"));
    setMinimumWidth(460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(8);
    QLabel* title = wrappedPlainLabel(QStringLiteral("Data location"));
    title->setProperty("textStyle", "titleLarge");
    column->addWidget(title);

    m_local = new QRadioButton(QStringLiteral("This computer (the data file)"));
    m_server = new QRadioButton(QStringLiteral("A database server shared by several computers"));
    for (QRadioButton* choice : {m_local, m_server}) choice->setAccessibleName(choice->text());
    auto* group = new QButtonGroup(this);
    group->addButton(m_local);
    group->addButton(m_server);
    column->addWidget(m_local);
    column->addWidget(m_server);

    const QString addressLabel = QStringLiteral("Server address");
    QLabel* label = wrappedPlainLabel(addressLabel);
    m_address = new QLineEdit(saved);
    m_address->setPlaceholderText(QStringLiteral("postgresql://user@host/database"));
    m_address->setAccessibleName(addressLabel);
    label->setBuddy(m_address);
    column->addWidget(label);
    column->addWidget(m_address);
    column->addWidget(wrappedPlainLabel(QStringLiteral("The password is read from ~/.pgpass; it is never saved here.")));
    m_status = wrappedPlainLabel(QString());
    m_status->setObjectName(QStringLiteral("dataLocationStatus"));
    column->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    m_test = new QPushButton(QStringLiteral("Test Connection"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setDefault(true);
    for (QPushButton* button : {m_test, cancel, m_save}) button->setAccessibleName(button->text());
    buttons->addWidget(m_test);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    (saved.isEmpty() ? m_local : m_server)->setChecked(true);
    connect(m_local, &QRadioButton::toggled, this, &DataLocationDialog::updateEnabled);
    connect(m_test, &QPushButton::clicked, this, &DataLocationDialog::testConnection);
    connect(m_save, &QPushButton::clicked, this, &DataLocationDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called once here because toggled fires only on later changes, so the controls would
    // otherwise not match the preselected choice.
    updateEnabled();
}

// Spaces around the typed address are dropped; with the local choice the result is empty whatever
// the field holds.
QString DataLocationDialog::location() const { return m_server->isChecked() ? m_address->text().trimmed() : QString(); }

void DataLocationDialog::updateEnabled() {
    // While a check runs, every control but Cancel is disabled, so a second test or save cannot
    // start before the first answers; the address and the test button also need the server choice.
    m_address->setEnabled(m_server->isChecked() && !m_trying);
    m_test->setEnabled(m_server->isChecked() && !m_trying);
    m_save->setEnabled(!m_trying);
}

void DataLocationDialog::showStatus(const QString& text) {
    m_status->setText(text);
    m_status->setAccessibleName(text);
}

void DataLocationDialog::tryLocation(const std::function<void()>& done) {
    m_trying = true;
    updateEnabled();
    showStatus(QStringLiteral("Connecting…"));
    // The continuation runs in the dialog's context. m_trying is cleared before the result is
    // looked at, so the controls come back after both success and failure; waitForFinished
    // rethrows the check's exception, whose message goes to the status line.
    StoreLocation::check(location()).then(this, [this, done](QFuture<void> tried) {
        m_trying = false;
        updateEnabled();
        try {
            tried.waitForFinished();
        } catch (...) {
            showStatus(errorMessage(std::current_exception()));
            return;
        }
        done();
    });
}

void DataLocationDialog::testConnection() {
    tryLocation([this] { showStatus(QStringLiteral("Connected: this server can hold Cobalune's data.")); });
}

void DataLocationDialog::save() {
    tryLocation([this] {
        // The preference is written only after the check succeeded, so an address whose check
        // failed is not saved from here.
        StorePreference::save(location());
        accept();
    });
}
