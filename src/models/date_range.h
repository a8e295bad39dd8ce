#pragma once
// A span of calendar days, both ends included. An end left invalid means the
// span is still open (a range picker after its first click).
#include <QDate>

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

// The span widened to include day, so a stored date outside a picker's usual
// span can still be shown and kept.
inline DateRange spanIncluding(const DateRange& span, const QDate& day) {
    if (!day.isValid()) return span;
    return {qMin(span.start, day), qMax(span.end, day)};
}
