/*
 * Collects a director's name and role in a modal dialog. The caller runs exec and, on Accepted,
 * reads director(), which builds the model from the two fields with no photo.
 */
#include "ui/screens/organization_profile/add_director_dialog.h"

#include "ui/widgets/record_fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddDirectorDialog::AddDirectorDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Director"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("textStyle", "titleLarge");
    layout->addWidget(heading);
    m_name = new QLineEdit(this);
    m_role = new QLineEdit(this);
    layout->addWidget(new FormField(QStringLiteral("Name"), m_name, {}, this));
    layout->addWidget(new FormField(QStringLiteral("Role"), m_role, {}, this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setProperty("role", "textButton");
    // Not auto-default, so Cancel does not take over Enter when it has focus; Enter stays with
    // Add.
    cancel->setAutoDefault(false);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setProperty("role", "filledButton");
    // As the default, Add answers Enter, but only while it is enabled.
    m_add->setDefault(true);
    // Starts disabled because both fields start empty; updateAdd is the only thing that enables
    // it.
    m_add->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);

    // "Add" does nothing until both fields hold text.
    auto updateAdd = [this] { m_add->setEnabled(!m_name->text().isEmpty() && !m_role->text().isEmpty()); };
    connect(m_name, &QLineEdit::textChanged, this, updateAdd);
    connect(m_role, &QLineEdit::textChanged, this, updateAdd);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
}

// Text is taken as typed, and the photo is left unset.
DirectorModel AddDirectorDialog::director() const { return DirectorModel{m_name->text(), m_role->text(), std::nullopt}; }
