/*
 * Builds the deny dialog: a text area for an optional reason inside a form field, plus Cancel and
 * Deny buttons wired to reject and accept. ask() runs it modally and turns the result into an
 * optional string, so callers can tell a cancel apart from an empty reason.
 */
#include "ui/screens/holidays_list/deny_request_dialog.h"

#include "ui/widgets/record_fields.h"
#include "ui/widgets/text_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

DenyRequestDialog::DenyRequestDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Deny Request?"));
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("textStyle", "titleLarge");
    layout->addWidget(heading);
    m_reason = new TextArea(2, {}, this);
    layout->addWidget(new FormField(QStringLiteral("Reason (optional)"), m_reason, {}, this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setProperty("role", "textButton");
    m_deny = new QPushButton(QStringLiteral("Deny"), this);
    m_deny->setProperty("role", "dangerButton");
    buttons->addWidget(cancel);
    buttons->addWidget(m_deny);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only Deny accepts. Cancel and closing the window both reject.
    connect(m_deny, &QPushButton::clicked, this, &QDialog::accept);
}

// The text is taken exactly as typed and can be empty.
QString DenyRequestDialog::reason() const { return m_reason->toPlainText(); }

// The dialog lives on the stack for the duration of exec(). Any result other than Accepted gives
// nullopt, and the reason is read only after Deny.
std::optional<QString> DenyRequestDialog::ask(QWidget* parent) {
    DenyRequestDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.reason();
}
