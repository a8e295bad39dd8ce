/*
 * Builds the heading, the scrolling form and the button row, then drives the save. Save validates,
 * disables the controls, and waits for write()'s future in the dialog's thread. It then either
 * accepts the dialog or shows the failure in a message bar while the dialog stays open. m_saving
 * blocks a second save, Cancel and the Escape prompt. m_modified is set once by watched fields and
 * adds " *" to the title.
 */
#include "ui/widgets/record_dialog.h"

#include "models/changed_elsewhere_error.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/message_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

RecordDialog::RecordDialog(const QString& title, const QString& saveLabel, int width, QWidget* parent)
    : QDialog(parent), m_title(title) {
    setWindowTitle(title);
    setMinimumWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("textStyle", "titleLarge");
    layout->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The host is created without a parent; the scroll area takes ownership when it is set as its
    // widget below.
    m_formHost = new QWidget;
    m_form = new QVBoxLayout(m_formHost);
    m_form->setContentsMargins(0, 0, 4, 0);
    m_form->setSpacing(12);
    scroll->setWidget(m_formHost);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setProperty("role", "textButton");
    // Only Save is the default button, so Enter in a field presses Save, even while Cancel has
    // focus.
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(saveLabel, this);
    m_save->setProperty("role", "filledButton");
    m_save->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &RecordDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &RecordDialog::save);
}

void RecordDialog::watchForChanges(QWidget* field) {
    // Line edits and combo boxes count only user edits, because textEdited and activated ignore
    // programmatic changes. Plain and rich text edits and check boxes also fire when their content
    // is set in code. Any other widget type is ignored.
    if (auto* line = qobject_cast<QLineEdit*>(field)) connect(line, &QLineEdit::textEdited, this, &RecordDialog::markModified);
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        connect(combo, &QComboBox::activated, this, &RecordDialog::markModified);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        connect(text, &QPlainTextEdit::textChanged, this, &RecordDialog::markModified);
    else if (auto* rich = qobject_cast<QTextEdit*>(field))
        connect(rich, &QTextEdit::textChanged, this, &RecordDialog::markModified);
    else if (auto* box = qobject_cast<QCheckBox*>(field))
        connect(box, &QCheckBox::toggled, this, &RecordDialog::markModified);
}

void RecordDialog::markModified() {
    // Runs its effect once: a second edit neither repeats the " *" suffix nor emits again.
    if (m_modified) return;
    m_modified = true;
    setWindowTitle(windowTitle() + QStringLiteral(" *"));
    emit modifiedChanged(true);
}

void RecordDialog::save() {
    // A save already running or a failed validation stops here, so a double click writes at most
    // once.
    if (m_saving || !validate()) return;
    setSaving(true);
    write().then(this, [this](QFuture<void> done) {
        // The controls come back before the result is checked, so after a failure the user can
        // correct the form and save again.
        setSaving(false);
        try {
            // Rethrows the exception the write's future holds, and the handlers below sort it.
            done.waitForFinished();
        } catch (const ChangedElsewhereError& refused) {
            // A sentence of its own; the edits stay in the open dialog.
            MessageBar::show(this, refused.message(), MessageKind::error, 15000);
            return;
        } catch (...) {
            // Any other failure is turned into text by errorMessage and shown as "Error: ..."; the
            // dialog also stays open here.
            MessageBar::showError(this, errorMessage(std::current_exception()));
            return;
        }
        // saved is emitted before accept, so listeners run while the dialog is still open.
        emit saved();
        accept();
    });
}

void RecordDialog::reject() {
    // While a write runs, Cancel, closing the window and a plain Escape all do nothing.
    if (!m_saving) QDialog::reject();
}

void RecordDialog::keyPressEvent(QKeyEvent* event) {
    // Escape is easily pressed by mistake; typed work is not thrown away unasked.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_modified && !m_saving) {
        if (ConfirmDialog::ask(this, QStringLiteral("Discard changes?"),
                               QStringLiteral("%1 has changes that are not saved.").arg(m_title),
                               QStringLiteral("Discard"), true))
            QDialog::reject();
        // The key is consumed even when the user chooses to keep the changes.
        return;
    }
    QDialog::keyPressEvent(event);
}

void RecordDialog::setSaving(bool saving) {
    // Disabling the form host disables every field inside it at once.
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_formHost->setEnabled(!saving);
}

void showSavedMessage(QWidget* anyWidget, const QString& name, bool added) {
    // Example: name "Room 2" with added false gives "Room 2 updated successfully".
    MessageBar::show(anyWidget,
                     QStringLiteral("%1 %2 successfully")
                         .arg(name, added ? QStringLiteral("added") : QStringLiteral("updated")),
                     MessageKind::success);
}
