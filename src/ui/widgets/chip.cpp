/*
 * A checkable pill button whose icon follows its checked state: updateIcon runs once at
 * construction and again on every toggle.
 */
#include "ui/widgets/chip.h"

#include "ui/widgets/material_icon.h"

Chip::Chip(const QString& label, const QString& iconName, QWidget* parent)
    : QPushButton(label, parent), m_iconName(iconName) {
    setProperty("role", "chip");
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    connect(this, &QPushButton::toggled, this, &Chip::updateIcon);
    updateIcon();
}

void Chip::updateIcon() {
    // The chip's own icon shows in both states; otherwise a check mark shows only while it is
    // checked.
    if (!m_iconName.isEmpty()) setIcon(MaterialIcon::icon(m_iconName, QPalette::ButtonText));
    else if (isChecked()) setIcon(MaterialIcon::icon(QStringLiteral("check"), QPalette::WindowText));
    else setIcon(QIcon());
}
