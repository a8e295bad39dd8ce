#include "services/print/grid_fit.h"

#include "models/short_name.h"

#include <QSet>

#include <algorithm>
#include <cmath>

double commonFitSize(const QStringList& texts, double width, double largest, double smallest,
                     const TextWidth& widthOf) {
    // Text widths grow with the size, so the widest text at the largest size decides.
    double widest = 0;
    QSet<QString> seen;
    for (const QString& text : texts) {
        if (text.isEmpty() || seen.contains(text)) continue;
        seen.insert(text);
        widest = std::max(widest, widthOf(text, largest));
    }
    if (widest <= width) return largest;
    const double fitting = std::floor(2 * largest * width / widest) / 2;
    return std::max(smallest, fitting);
}

double sizeForWidestWord(const QString& text, double size, double width, const TextWidth& widthOf) {
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const auto widestAt = [&](double at) {
        double widest = 0;
        for (const QString& word : words) widest = std::max(widest, widthOf(word, at));
        return widest;
    };
    double widest = widestAt(size);
    // Widths need not grow exactly with the size (a font may snap to whole
    // pixels), so the size is checked again until the word fits.
    for (int tries = 0; widest > width && tries < 20; ++tries) {
        size *= width / widest * 0.98;
        widest = widestAt(size);
    }
    return size;
}

FittedText fitName(const QString& name, double size, double width, const TextWidth& widthOf) {
    if (widthOf(name, size) <= width) return {name, size};
    const QString shortName = rotaShortName(name);
    if (widthOf(shortName, size) <= width) return {shortName, size};
    return {shortName, sizeForWidestWord(shortName, size, width, widthOf)};
}
