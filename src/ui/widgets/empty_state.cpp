/*
 * Builds a column centred by stretches above and below: icon, title, message and a row of buttons.
 * The button row starts with two stretches, and addButton inserts each button before the last one,
 * so buttons stay centred in the order they were added; the first gets the filled role. paintIcon
 * draws the icon and colours both labels with the scheme's muted colour. It runs at construction
 * and again on palette or style changes, so a theme switch repaints them.
 */
#include "ui/widgets/empty_state.h"

#include "ui/theme/app_theme.h"
#include "ui/widgets/material_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyState::EmptyState(const QString& iconName, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent), m_iconName(iconName) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(0);
    layout->addStretch();
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon);
    layout->addSpacing(16);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setProperty("textStyle", "titleMedium");
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addSpacing(8);
    m_message = new QLabel(message, this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setObjectName(QStringLiteral("emptyStateMessage"));
    m_message->setProperty("textStyle", "bodyMedium");
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    layout->addSpacing(16);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(12);
    // Two stretches, so buttons placed between them sit centred.
    m_buttons->addStretch();
    m_buttons->addStretch();
    layout->addLayout(m_buttons);
    layout->addStretch();
    paintIcon();
}

QString EmptyState::title() const { return m_title->text(); }
QString EmptyState::message() const { return m_message->text(); }

QPushButton* EmptyState::addButton(const QString& text) {
    auto* button = new QPushButton(text, this);
    // Not auto-default, so focus alone does not make it the Enter target.
    button->setAutoDefault(false);
    if (m_buttonList.isEmpty()) button->setProperty("role", "filledButton");
    // count() - 1 is the index of the trailing stretch: with one button the items are stretch,
    // button, stretch, and the second button goes in at index 2.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    m_buttonList.append(button);
    return button;
}

void EmptyState::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) paintIcon();
    QWidget::changeEvent(event);
}

void EmptyState::paintIcon() {
    // Muted on-surface colour for all three parts, taken from the current scheme.
    const QColor muted = AppTheme::mutedColor(AppTheme::current());
    // Drawn at the device pixel ratio so the 56-pixel icon stays sharp on high-density screens.
    m_icon->setPixmap(MaterialIcon::pixmap(m_iconName, muted, 56, devicePixelRatioF()));
    const QString style = QStringLiteral("color: %1;").arg(muted.name());
    m_title->setStyleSheet(style);
    m_message->setStyleSheet(style);
}
