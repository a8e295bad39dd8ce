#include "ui/widgets/name_order.h"

#include <QCollator>

int NameOrder::compare(const QString& a, const QString& b) {
    // Opening a collator is costly, so one serves every list.
    static const QCollator collator = [] {
        QCollator made{QLocale(QLocale::English, QLocale::UnitedKingdom)};
        made.setCaseSensitivity(Qt::CaseInsensitive);
        made.setNumericMode(true);
        return made;
    }();
    return collator.compare(a, b);
}
