/*
 * Keeps at most one bar per top-level window, centred along its bottom. A dynamic property on the
 * window holds the current bar; show dismisses any earlier bar before making the new one, and
 * dismiss clears the property and schedules deletion. A bar ends through a single-shot timer or
 * its action button. An event filter keeps it placed as the window resizes, and it moves the
 * window's floating action buttons whenever it appears, goes or moves. An accessibility factory,
 * installed on the first construction, exposes it as an alert named by its text.
 */
#include "ui/widgets/message_bar.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/floating_action_button.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int margin = 16;
constexpr int maxWidth = 720;
// Name of the dynamic property on the window that holds the current bar as a QObject*.
const char* barProperty = "cobaluneMessageBar";

// Screen readers speak an alert as it appears, wherever their focus is.
class MessageBarAccessible : public QAccessibleWidget {
public:
    explicit MessageBarAccessible(MessageBar* bar) : QAccessibleWidget(bar, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        // Only the Name text is replaced with the bar's text; every other kind comes from the base
        // class.
        return t == QAccessible::Name ? static_cast<MessageBar*>(widget())->text() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* messageBarInterface(const QString& className, QObject* object) {
    // Returns nullptr for any other class, so Qt keeps looking in its other factories.
    return className == QLatin1String("MessageBar") ? new MessageBarAccessible(static_cast<MessageBar*>(object))
                                                    : nullptr;
}
}  // namespace

QColor MessageBar::backgroundFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::success: return QColor(0xFF388E3C);
    case MessageKind::notice: return QColor(0xFFEF6C00);
    case MessageKind::error: return QColor(0xFFD32F2F);
    case MessageKind::normal: break;
    }
    // The normal kind falls through to the theme's inverse surface; the other kinds use fixed
    // colours.
    return QColor::fromRgb(AppTheme::current().inverseSurface);
}

MessageBar* MessageBar::current(QWidget* anyWidget) {
    if (!anyWidget) return nullptr;
    // An unset property gives a null QObject*, so qobject_cast returns nullptr.
    return qobject_cast<MessageBar*>(anyWidget->window()->property(barProperty).value<QObject*>());
}

MessageBar* MessageBar::show(QWidget* anyWidget, const QString& text, MessageKind kind, int durationMs,
                             std::optional<MessageAction> action) {
    QWidget* window = anyWidget->window();
    // The old bar is dismissed while it is still current, so it clears the property, which the
    // next lines then fill with the new bar.
    if (MessageBar* old = current(window)) old->dismiss();
    auto* bar = new MessageBar(window, text, kind, std::move(action));
    window->setProperty(barProperty, QVariant::fromValue<QObject*>(bar));
    // untilDismissed skips the timer. Any other duration is at least 1 ms, so zero or negative
    // values still end the bar.
    if (durationMs != untilDismissed) bar->m_timer->start(qMax(1, durationMs));
    // QWidget::show is named because the static MessageBar::show hides it.
    bar->QWidget::show();
    bar->raise();
    // Called after the bar is shown, so reposition finds it visible and lifts the buttons.
    bar->moveFloatingButtons();
    QAccessibleEvent alert(bar, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return bar;
}

MessageBar* MessageBar::showError(QWidget* anyWidget, const QString& error) {
    return show(anyWidget, QStringLiteral("Error: %1").arg(error), MessageKind::error);
}

MessageBar::MessageBar(QWidget* window, const QString& text, MessageKind kind, std::optional<MessageAction> action)
    : QWidget(window), m_kind(kind), m_timer(new QTimer(this)) {
    // The static initialiser installs the factory only on the first construction; the comma
    // expression gives it a bool to initialise.
    static const bool factoryInstalled = (QAccessible::installFactory(messageBarInterface), true);
    Q_UNUSED(factoryInstalled);
    // The background comes only from paintEvent, not from any style sheet background.
    setAttribute(Qt::WA_StyledBackground, false);
    setAccessibleName(text);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(8);
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);  // messages carry stored names and errors
    m_label->setWordWrap(true);
    m_label->setMinimumHeight(36);
    layout->addWidget(m_label, 1);
    if (action) {
        m_actionButton = new QPushButton(action->label, this);
        m_actionButton->setCursor(Qt::PointingHandCursor);
        auto onPressed = std::move(action->onPressed);
        connect(m_actionButton, &QPushButton::clicked, this, [this, onPressed] {
            // Dismissing first clears the window's property, so a callback that shows a new bar
            // leaves that bar registered.
            dismiss();
            if (onPressed) onPressed();
        });
        layout->addWidget(m_actionButton);
    }
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
    window->installEventFilter(this);
    applyColours();
    place();
}

void MessageBar::applyColours() {
    // The neutral bar follows the theme; the coloured ones carry white text.
    const ColorScheme& s = AppTheme::current();
    const bool neutral = m_kind == MessageKind::normal;
    const QColor foreground = neutral ? QColor::fromRgb(s.inverseOnSurface) : QColor(Qt::white);
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(foreground.name()));
    if (m_actionButton) {
        const QColor actionColor = neutral ? QColor::fromRgb(s.inversePrimary) : QColor(Qt::white);
        m_actionButton->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; color: %1; font-weight: 600; "
                           "padding: 8px 12px; } QPushButton:hover { background: rgba(255, 255, 255, 30); }")
                .arg(actionColor.name()));
    }
    // Repaints the background, which paintEvent reads from the current theme for a normal bar.
    update();
}

void MessageBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyColours();
    QWidget::changeEvent(event);
}

QString MessageBar::text() const { return m_label->text(); }

void MessageBar::dismiss() {
    m_timer->stop();
    // The property is cleared only while it still points at this bar, so a bar that has already
    // been replaced leaves its successor registered.
    if (QWidget* window = parentWidget(); window && current(window) == this)
        window->setProperty(barProperty, QVariant());
    hide();
    // Runs after the property is cleared and the bar hidden, so the buttons drop back to the
    // corner.
    moveFloatingButtons();
    // Deleted later, because dismiss can run from this bar's own timer or button signal.
    deleteLater();
}

void MessageBar::moveFloatingButtons() {
    if (QWidget* window = parentWidget())
        for (auto* fab : window->findChildren<FloatingActionButton*>()) fab->reposition();
}

void MessageBar::place() {
    QWidget* window = parentWidget();
    // A window 600 wide gives 568; a window 1200 wide is capped at 720.
    const int width = qMin(window->width() - 2 * margin, maxWidth);
    // The wrapping label gives the layout a height for the width. If it reports none (not
    // positive), the size hint's height is used.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Centred across the window, with its bottom margin pixels above the window's bottom edge.
    setGeometry((window->width() - width) / 2, window->height() - height - margin, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // Placed first so the buttons are moved against the bar's new geometry.
        place();
        moveFloatingButtons();
    }
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(backgroundFor(m_kind));
    // Rounded corners of radius 4, drawn with antialiasing and no outline.
    p.drawRoundedRect(rect(), 4, 4);
}
