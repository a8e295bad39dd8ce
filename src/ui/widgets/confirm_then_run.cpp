/*
 * Runs a confirmed write inside a modal ConfirmDialog. The action button's clicked-to-accept link
 * is replaced by a handler that starts write.run(), disables both buttons and blocks reject until
 * whenDone reports the future's end. Success accepts the dialog, so exec returns Accepted and
 * onSuccess runs after it closes. Failure re-enables the buttons and shows the prefixed error on
 * the dialog, which stays open. confirmDeleteRecord only fills a ConfirmedWrite with delete
 * wording.
 */
#include "ui/widgets/confirm_then_run.h"

#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/message_bar.h"
#include "ui/widgets/when_done.h"

#include <QPushButton>

namespace {
// Escape or closing the window must not abandon a write that runs.
class WriteConfirmDialog : public ConfirmDialog {
public:
    using ConfirmDialog::ConfirmDialog;
    // While true, reject does nothing, so Escape or the window's close button cannot dismiss the
    // dialog mid-write.
    bool running = false;
    void reject() override {
        if (!running) ConfirmDialog::reject();
    }
};
}  // namespace

bool confirmThenRun(QWidget* parent, const ConfirmedWrite& write) {
    WriteConfirmDialog dialog(write.title, write.message, write.actionLabel, write.destructive, parent);
    QPushButton* action = dialog.actionButton();
    // Without removing this link, a click would close the dialog at once and report success before
    // the write had run.
    QObject::disconnect(action, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto setRunning = [&](bool running) {
        dialog.running = running;
        action->setEnabled(!running);
        dialog.cancelButton()->setEnabled(!running);
    };
    QObject::connect(action, &QPushButton::clicked, &dialog, [&] {
        // A second clicked signal while a write is in flight starts no second write.
        if (dialog.running) return;
        setRunning(true);
        whenDone(
            write.run(), &dialog,
            [&] {
                setRunning(false);
                dialog.accept();
            },
            [&](const QString& error) {
                setRunning(false);
                MessageBar::show(&dialog, write.errorPrefix + error, MessageKind::error);
            });
    });
    // Accepted can only come from the success callback, because the action no longer accepts and
    // Cancel or reject gives Rejected.
    const bool done = dialog.exec() == QDialog::Accepted;
    // onSuccess runs only after exec has returned, so it acts with the dialog already closed; for
    // a delete the notice goes to the parent.
    if (done && write.onSuccess) write.onSuccess();
    return done;
}

bool confirmDeleteRecord(QWidget* parent, const QString& title, const QString& name,
                         std::function<QFuture<void>()> remove) {
    // destructive is not set here, so the struct's default of true applies.
    return confirmThenRun(parent, {.title = title,
                                   .message = QStringLiteral("Are you sure you want to delete %1?").arg(name),
                                   .actionLabel = QStringLiteral("Delete"),
                                   .run = std::move(remove),
                                   .onSuccess =
                                       [parent, name] {
                                           MessageBar::show(parent, QStringLiteral("%1 deleted").arg(name),
                                                            MessageKind::notice);
                                       },
                                   .errorPrefix = QStringLiteral("Error deleting: ")});
}
