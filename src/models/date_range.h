#pragma once
// A span of calendar days, both ends included. An end left invalid means the
// span is still open (a range picker after its first click).
#include <QDate>

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};
