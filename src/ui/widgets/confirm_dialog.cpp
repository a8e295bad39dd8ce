/*
 * Builds a modal confirmation from a title, a plain-text message and two buttons. Cancel rejects
 * and the action button accepts. ask runs the dialog with exec and returns true only when the
 * action button is pressed.
 */
#include "ui/widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& actionLabel,
                             bool destructive, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setMinimumWidth(360);
    setMaximumWidth(560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    // Titles and messages carry stored names: shown as written, never as markup.
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    heading->setProperty("textStyle", "titleLarge");
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* text = new QLabel(message, this);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("confirmMessage"));
    text->setProperty("textStyle", "muted");
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setProperty("role", "textButton");
    // Enter answers "Cancel", so a destructive action needs a deliberate press.
    m_cancel->setDefault(true);
    m_action = new QPushButton(actionLabel, this);
    // The role property lets the style sheet draw a destructive action differently from an
    // ordinary one.
    m_action->setProperty("role", destructive ? "dangerButton" : "filledButton");
    // Otherwise the action button would become the default once it took focus, and Enter would
    // trigger it.
    m_action->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel->setFocus();
}

bool ConfirmDialog::ask(QWidget* parent, const QString& title, const QString& message, const QString& actionLabel,
                        bool destructive) {
    // exec blocks in a nested event loop until the dialog closes. Cancel, Escape or closing the
    // window all return false.
    ConfirmDialog dialog(title, message, actionLabel, destructive, parent);
    return dialog.exec() == QDialog::Accepted;
}
