#pragma once
// Whether two people's names are the same name as a manager would read them:
// letter case and spaces do not count ("Ann  Smith", "ann smith", "AnnSmith").
#include <QString>
#include <QStringList>

namespace NameMatch {

inline QString key(const QString& name) {
    QString folded;
    for (const QChar c : name)
        if (!c.isSpace()) folded.append(c);
    return folded.toCaseFolded();
}

// The first of names that is the same name as `name`, or an empty text.
inline QString sameNameIn(const QString& name, const QStringList& names) {
    const QString wanted = key(name);
    if (wanted.isEmpty()) return {};
    for (const QString& other : names)
        if (key(other) == wanted) return other;
    return {};
}

}  // namespace NameMatch
