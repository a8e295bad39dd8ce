/*
 * Shows a Material icon as a pixmap in the colour of one palette role and draws it again on each
 * palette change, at the widget's device pixel ratio so it stays sharp on scaled screens.
 */
#include "ui/widgets/icon_label.h"

#include "ui/widgets/material_icon.h"

#include <QEvent>

IconLabel::IconLabel(const QString& icon, QPalette::ColorRole role, int size, QWidget* parent)
    : QLabel(parent), m_icon(icon), m_role(role), m_size(size) {
    draw();
}

void IconLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) draw();
    QLabel::changeEvent(event);
}

void IconLabel::draw() {
    setPixmap(MaterialIcon::pixmap(m_icon, palette().color(m_role), m_size, devicePixelRatioF()));
}
