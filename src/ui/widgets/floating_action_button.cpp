/*
 * A push button that places itself over its parent instead of living in a layout. It watches the
 * parent's resize and layout-request events and works out its geometry from its size hint each
 * time. reposition also asks MessageBar for the window's current bar and moves the button above
 * that bar when the two would overlap. MessageBar calls reposition on these buttons whenever a bar
 * appears, goes or is resized.
 */
#include "ui/widgets/floating_action_button.h"

#include "ui/widgets/material_icon.h"
#include "ui/widgets/message_bar.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

namespace {
constexpr int margin = 16;
}

FloatingActionButton::FloatingActionButton(const QString& iconName, const QString& label, QWidget* parent)
    : QPushButton(label, parent) {
    setProperty("role", "fab");
    setIcon(MaterialIcon::icon(iconName, QPalette::ButtonText));
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    // The parent must not be null; it is used here and in every reposition call.
    parent->installEventFilter(this);
    reposition();
    // Raised so that siblings created earlier do not cover it.
    raise();
}

bool FloatingActionButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        reposition();
    return QPushButton::eventFilter(watched, event);
}

void FloatingActionButton::changeEvent(QEvent* event) {
    // The shadow is switched off while the button is disabled and switched on again when it is
    // enabled.
    if (event->type() == QEvent::EnabledChange && graphicsEffect()) graphicsEffect()->setEnabled(isEnabled());
    QPushButton::changeEvent(event);
}

int FloatingActionButton::footprint() const { return sizeHint().height() + 2 * margin; }

void FloatingActionButton::reposition() {
    const QSize size = sizeHint();
    const QWidget* p = parentWidget();
    QRect box(p->width() - size.width() - margin, p->height() - size.height() - margin, size.width(), size.height());
    if (const MessageBar* bar = MessageBar::current(this); bar && bar->isVisible()) {
        // The bar's geometry is in window coordinates, so its top-left corner is mapped into the
        // parent's coordinates, where box lives.
        const QRect barBox(p->mapFrom(window(), bar->geometry().topLeft()), bar->size());
        // On overlap, the button's bottom is placed margin / 2 = 8 px above the bar's top.
        if (box.intersects(barBox)) box.moveBottom(barBox.top() - margin / 2);
    }
    setGeometry(box);
}
