/*
 * Creates an icon button tagged "dateField" for styling, leaving its date text to the caller.
 */
#include "ui/widgets/date_button.h"

#include "ui/widgets/material_icon.h"

QPushButton* outlinedDateButton(const QString& iconName, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setIcon(MaterialIcon::icon(iconName));
    button->setProperty("role", "dateField");
    return button;
}
