/*
 * Lays out a title bar as one row: an optional back button, an elided title that stretches, and a
 * nested layout for actions. Actions appear in the order they are added. iconButton gives each
 * icon button a single name, used both as its tooltip and for screen readers.
 */
#include "ui/widgets/app_bar.h"

#include "ui/widgets/elided_label.h"

#include "ui/widgets/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>

QToolButton* iconButton(const QString& iconName, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(MaterialIcon::icon(iconName));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

AppBar::AppBar(const QString& title, bool withBack, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 8);
    row->setSpacing(8);
    // Without withBack, m_back stays null and backButton() returns null.
    if (withBack) {
        m_back = iconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), this);
        // Alt+Left clicks the button too, so it emits backRequested just as a mouse click does.
        m_back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
        connect(m_back, &QToolButton::clicked, this, &AppBar::backRequested);
        row->addWidget(m_back);
    }
    // A long stored name in the title is cut short rather than widening the window.
    m_title = new ElidedLabel(title, this);
    m_title->setProperty("textStyle", "titleLarge");
    // Stretch 1 gives the title all spare width, which pushes the actions to the right edge.
    row->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

// The label keeps the full text, and title() returns that rather than the shortened text on
// screen.
void AppBar::setTitle(const QString& title) { m_title->setFullText(title); }

QString AppBar::title() const { return m_title->fullText(); }

void AppBar::addAction(QWidget* action) { m_actions->addWidget(action); }
