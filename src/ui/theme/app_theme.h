#pragma once
// Puts a colour scheme on the whole program: the palette that every widget
// reads, and one generated style sheet for the shapes the palette cannot
// express (rounded fields, filled buttons, cards, chips). Shared widgets mark
// themselves with the dynamic property "role"; screens may use the same roles
// and the text styles below instead of colours of their own.
//
//   role:      card, chip, fab, sectionHeader, sidebar, filledButton,
//              textButton, outlinedButton, dangerButton, dateField
//   textStyle: titleLarge, titleMedium, bodyMedium, bodySmall, muted, hint
#include "services/platform/theme_service.h"
#include "ui/theme/color_scheme.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

namespace AppTheme {

// The scheme of a mode, computed once from the program's seed.
const ColorScheme& scheme(ThemeMode mode);
// The scheme last applied; light before the first applyTheme.
const ColorScheme& current();
ThemeMode currentMode();

QPalette palette(const ColorScheme& scheme);
QString styleSheet(const ColorScheme& scheme);

// The few named colours screens ask for by meaning.
QColor cardColor(const ColorScheme& scheme);        // sidebar, cards
QColor backgroundColor(const ColorScheme& scheme);  // content area behind screens
QColor hintColor(const ColorScheme& scheme);        // secondary small text
QColor mutedColor(const ColorScheme& scheme);       // empty states, disabled-looking text

}  // namespace AppTheme

// Applies the scheme of `mode` to the application at once. Windows already on
// screen cross-fade from their old look over 200 ms; the new look is in place
// under the fading picture from the first frame.
void applyTheme(QApplication& app, ThemeMode mode);
