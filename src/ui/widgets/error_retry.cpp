/*
 * Builds a centred column holding a selectable plain-text message and a filled Retry button, with
 * a stretch above and below so both stay in the middle of whatever height the widget gets. A click
 * on the button is passed on as retryRequested. The message takes the theme's error colour, which
 * is applied again on every palette change so it survives a theme switch.
 */
#include "ui/widgets/error_retry.h"

#include "ui/theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorRetry::ErrorRetry(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch();
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("errorMessage"));
    // Plain text, so a message holding angle brackets or ampersands shows exactly as given and is
    // never read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_message);
    m_retry = new QPushButton(QStringLiteral("Retry"), this);
    m_retry->setObjectName(QStringLiteral("retry"));
    m_retry->setAccessibleName(QStringLiteral("Retry"));
    m_retry->setProperty("role", "filledButton");
    m_retry->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_retry, 0, Qt::AlignCenter);
    column->addStretch();
    connect(m_retry, &QPushButton::clicked, this, &ErrorRetry::retryRequested);
    applyColour();
}

void ErrorRetry::setMessage(const QString& message) {
    m_message->setText(message);
    m_message->setAccessibleName(message);
}

QString ErrorRetry::message() const { return m_message->text(); }

void ErrorRetry::changeEvent(QEvent* event) {
    // Applied before the base handler runs, each time the palette changes, because a new palette
    // would otherwise bring back the default text colour.
    if (event->type() == QEvent::PaletteChange) applyColour();
    QWidget::changeEvent(event);
}

void ErrorRetry::applyColour() {
    // The label's own palette is copied, so only WindowText is replaced and every other role keeps
    // its current colour.
    QPalette p = m_message->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(AppTheme::current().error));
    m_message->setPalette(p);
}
