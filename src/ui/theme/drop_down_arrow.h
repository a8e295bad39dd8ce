#pragma once
// The drop-down mark of the theme's fields: a small solid triangle pointing
// down in the given colour. Style sheets take images only from files, so it
// is painted once per colour into a folder that lasts as long as the process.
#include <QColor>
#include <QString>

// The file's path, for a style sheet's url(); empty when no file could be written.
QString dropDownArrowImage(const QColor& ink);
