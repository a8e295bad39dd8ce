/*
 * A screen's top bar: a title label that takes the spare width and a nested row of action widgets
 * at its right end. Actions are appended in call order, so the first one added sits leftmost.
 */
#include "ui/widgets/screen_bar.h"

#include "ui/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

ScreenBar::ScreenBar(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("screenBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 16, 8);
    row->setSpacing(4);
    m_title = new QLabel(title, this);
    // Plain text keeps a title containing markup characters from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setProperty("textStyle", "titleLarge");
    m_title->setAccessibleName(title);
    // The stretch factor of 1 lets the title take all spare width, which pushes the actions layout
    // to the right edge.
    row->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

void ScreenBar::addAction(QWidget* action) { m_actions->addWidget(action); }

QToolButton* ScreenBar::addIconButton(const QString& iconName, const QString& toolTip) {
    QToolButton* button = makeIconButton(iconName, toolTip, this);
    addAction(button);
    return button;
}

QString ScreenBar::title() const { return m_title->text(); }

// The tooltip doubles as the accessible name, because the button shows no text.
QToolButton* makeIconButton(const QString& iconName, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(MaterialIcon::icon(iconName));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // StrongFocus lets the button take focus both by Tab and by click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
