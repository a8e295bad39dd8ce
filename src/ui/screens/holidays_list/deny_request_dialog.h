#pragma once
// "Deny Request?": an optional reason and "Cancel" / "Deny". Dismissing it
// is "Cancel".
#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

class DenyRequestDialog : public QDialog {
    Q_OBJECT
public:
    explicit DenyRequestDialog(QWidget* parent = nullptr);
    // The typed reason (possibly empty) when "Deny" was chosen; none otherwise.
    static std::optional<QString> ask(QWidget* parent);

    QString reason() const;
    QPlainTextEdit* reasonField() const { return m_reason; }
    QPushButton* denyButton() const { return m_deny; }

private:
    QPlainTextEdit* m_reason;
    QPushButton* m_deny;
};
