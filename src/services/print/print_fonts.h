#pragma once
// The fonts that print texts beyond the Western European letters, loaded
// from their files (installed with the program's font packages), so what is
// printed does not depend on the other fonts of the machine.
#include <QStringList>

// Font files in fallback order: Latin, Greek, Cyrillic, Hebrew and Arabic;
// Chinese, Japanese and Korean; the Indian scripts.
const QStringList& printFontFiles();

// The families of printFontFiles, in the same order, loaded into the
// application's font database on first use. Needs a QGuiApplication; throws
// AppError naming a file that is missing or unreadable.
QStringList printFontFamilies();
