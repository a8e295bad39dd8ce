#pragma once
// The order in which a manager looks for a name: letters before case and
// accents ("Émile" sits beside "Emily", "ann" beside "Ann"), numbers by value
// ("Room 2" before "Room 10").
#include <QList>
#include <QString>
#include <algorithm>

namespace NameOrder {

// Negative, zero or positive, as a comes before, with or after b.
int compare(const QString& a, const QString& b);

// Sorts items by the name `nameOf` gives; equal names keep their order.
template <class T, class NameOf>
void sort(QList<T>& items, NameOf nameOf) {
    std::stable_sort(items.begin(), items.end(),
                     [&nameOf](const T& a, const T& b) { return compare(nameOf(a), nameOf(b)) < 0; });
}

}  // namespace NameOrder
