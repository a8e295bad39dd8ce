#pragma once
// A confirmation whose action is a write: on the named action the write runs
// with both buttons disabled; success closes the dialog and calls onSuccess,
// a failure keeps it open with "{errorPrefix}{error}" in red.
#include <QFuture>
#include <QString>
#include <functional>

class QWidget;

struct ConfirmedWrite {
    QString title;
    QString message;
    QString actionLabel;
    std::function<QFuture<void>()> run;
    std::function<void()> onSuccess;
    QString errorPrefix = QStringLiteral("Error: ");
    bool destructive = true;
};

// Modal; true when the write ran and succeeded.
bool confirmThenRun(QWidget* parent, const ConfirmedWrite& write);

// A record screen's delete: "Are you sure you want to delete {name}?" with a
// red "Delete"; success shows "{name} deleted" (orange) on the parent's
// window, a failure "Error deleting: {error}" in the question.
bool confirmDeleteRecord(QWidget* parent, const QString& title, const QString& name,
                         std::function<QFuture<void>()> remove);
