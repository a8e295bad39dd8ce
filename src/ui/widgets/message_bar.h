#pragma once
// The transient message bar at the bottom of a window: green for success,
// orange for notices, red for errors, the theme's inverse surface otherwise.
// One bar per window; a new message replaces the one showing.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

enum class MessageKind { normal, success, notice, error };

struct MessageAction {
    QString label;
    std::function<void()> onPressed;
};

class MessageBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;
    // A bar that stays until it is dismissed (its action, or a newer message).
    static constexpr int untilDismissed = 0;

    // Shows `text` at the bottom of the window that holds `anyWidget` for
    // `durationMs` (untilDismissed: no time limit). Returns the bar, which deletes itself when it hides.
    static MessageBar* show(QWidget* anyWidget, const QString& text, MessageKind kind = MessageKind::normal,
                            int durationMs = defaultDurationMs, std::optional<MessageAction> action = std::nullopt);
    // "Error: {error}" in red, the wording screens use for failed operations.
    static MessageBar* showError(QWidget* anyWidget, const QString& error);
    // The bar showing in the window of `anyWidget`, if any.
    static MessageBar* current(QWidget* anyWidget);

    static QColor backgroundFor(MessageKind kind);

    QString text() const;
    MessageKind kind() const { return m_kind; }
    QPushButton* actionButton() const { return m_actionButton; }
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MessageBar(QWidget* window, const QString& text, MessageKind kind, std::optional<MessageAction> action);
    void place();
    void applyColours();
    // Floating action buttons of the window step aside while the bar shows.
    void moveFloatingButtons();

    MessageKind m_kind;
    QLabel* m_label;
    QPushButton* m_actionButton = nullptr;
    QTimer* m_timer;
};
