#pragma once
// A count with its noun, singular for exactly one ("1 Member", "2 Members").
#include <QString>

inline QString countText(qsizetype count, const QString& one, const QString& many) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}
