#pragma once
// Icons from the embedded Material Icons font, by their names in the font's
// codepoint list ("calendar_month", "help_outline", ...).
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

namespace MaterialIcon {

// The icon font at a pixel size.
QFont font(int pixelSize);
// The glyph of a name as text in that font; empty for an unknown name.
QString glyph(const QString& name);
// An icon drawn in a fixed colour.
QIcon icon(const QString& name, const QColor& color);
// An icon drawn in the application palette's colour of `role` at the moment it
// is painted, so it follows theme changes.
QIcon icon(const QString& name, QPalette::ColorRole role = QPalette::WindowText);
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace MaterialIcon
