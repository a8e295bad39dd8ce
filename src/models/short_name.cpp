/*
 * Shortens a name to its first word and the last word's initial.
 */
#include "models/short_name.h"

#include <QStringList>

QString rotaShortName(const QString& name) {
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2) return name.simplified();
    // "Mary Jane Baker" gives "Mary B.": middle words are dropped.
    return words.first() + QLatin1Char(' ') + words.last().left(1) + QLatin1Char('.');
}
