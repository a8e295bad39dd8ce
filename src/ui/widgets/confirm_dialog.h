#pragma once
// The question asked before a destructive or overwriting action: "Cancel"
// and one named action. Closing the dialog any other way is "Cancel".
#include <QDialog>

class QPushButton;

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& message, const QString& actionLabel, bool destructive = false,
                  QWidget* parent = nullptr);

    // Asks modally; true only when the named action was chosen.
    static bool ask(QWidget* parent, const QString& title, const QString& message, const QString& actionLabel,
                    bool destructive = false);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* actionButton() const { return m_action; }

private:
    QPushButton* m_cancel;
    QPushButton* m_action;
};
