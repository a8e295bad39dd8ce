/*
 * Registers a fixed list of font files with the application's font database on first use and
 * caches the result. The cached result is either the families, one per file in file order, or the
 * first error. Each later call returns the same families or throws the same error without reading
 * the files again.
 */
#include "services/print/print_fonts.h"

#include "models/app_error.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

const QStringList& printFontFiles() {
    static const QStringList files = {
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"),
        QStringLiteral("/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/lohit-bengali/Lohit-Bengali.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/lohit-gujarati/Lohit-Gujarati.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/lohit-punjabi/Lohit-Gurmukhi.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/lohit-tamil/Lohit-Tamil.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/lohit-malayalam/Lohit-Malayalam.ttf"),
    };
    return files;
}

namespace {

struct Loaded {
    QStringList families;
    QString error;
};

// Stops at the first file that fails to register or reports no family, so an error leaves the
// family list partial. A family shared by two files is listed only once, at its first place.
Loaded load() {
    Loaded loaded;
    for (const QString& file : printFontFiles()) {
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            loaded.error = QStringLiteral("The font %1 is missing or unreadable; reinstall Cobalune to print these names.")
                               .arg(file);
            return loaded;
        }
        if (!loaded.families.contains(families.first())) loaded.families << families.first();
    }
    return loaded;
}

}  // namespace

QStringList printFontFamilies() {
    // Checked before the static is initialised, so a call without a QGuiApplication throws without
    // caching anything, and a later call from a GUI program still loads the fonts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw AppError(QStringLiteral("Names in this script can only be printed by a program with a font database."));
    // The function-local static is initialised once and thread-safely, and a failed load is cached
    // with it, so every later call rethrows the same error.
    static const Loaded loaded = load();
    if (!loaded.error.isEmpty()) throw AppError(loaded.error);
    return loaded.families;
}
