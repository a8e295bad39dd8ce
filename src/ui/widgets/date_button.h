#pragma once
// A button shaped as a text field, showing a date (or range) beside an icon, for record
// dialogs whose date text is their own ("Not Set (Indefinite)", a range).
// Its accessible name comes from the FormField it is placed in.
#include <QPushButton>

QPushButton* outlinedDateButton(const QString& iconName, QWidget* parent);
