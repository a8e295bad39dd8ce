#pragma once
// The hours bar under a staff card: how much of the person's week the working
// rota already fills, against their maximum (48 hours when none is set), in
// the colour of where the hours stand: over the maximum, over contract,
// within contract, or under the minimum.
#include "models/models.h"

#include <QColor>
#include <QMetaType>
#include <QString>

struct StaffHoursBar {
    double fraction = 0;  // of the bar's length, 0..1
    QColor color;
    QString caption;  // "{hours}h / contract {contract}h · max {max}h"
};

StaffHoursBar staffHoursBar(const EmployeeModel& staff, double hours);

Q_DECLARE_METATYPE(StaffHoursBar)
