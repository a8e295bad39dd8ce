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
    double widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) widest = std::max(widest, widthOf(word, size));
    // A hair below the exact ratio, so rounding never leaves the word a point too wide.
    return widest <= width ? size : size * width / widest * 0.999;
}

FittedText fitName(const QString& name, double size, double width, const TextWidth& widthOf) {
    if (widthOf(name, size) <= width) return {name, size};
    const QString shortName = rotaShortName(name);
    if (widthOf(shortName, size) <= width) return {shortName, size};
    return {shortName, sizeForWidestWord(shortName, size, width, widthOf)};
}
