/*
 * Builds a card's hours bar. The fraction is hours over the maximum (48 when unset), clamped to
 * 0..1. The colour comes from thresholds tested in order, and the caption shows hours to one
 * decimal.
 */
#include "ui/screens/rota/staff_hours_bar.h"

#include "services/engine/rota_slots.h"
#include "ui/screens/rota/rota_colors.h"

#include <algorithm>

StaffHoursBar staffHoursBar(const EmployeeModel& staff, double hours) {
    const double scale = staff.maxHours > 0 ? staff.maxHours : 48.0;
    StaffHoursBar bar;
    bar.fraction = std::clamp(hours / scale, 0.0, 1.0);
    // Tested in order. With a maximum of 40, contract 37 and minimum 20, 38 hours is orange, 30 is
    // green and 15 is blue-grey.
    if (hours > staff.maxHours) bar.color = RotaColors::red;
    else if (hours > staff.contractHours) bar.color = RotaColors::orange;
    else if (hours >= staff.minHours) bar.color = RotaColors::green;
    else bar.color = RotaColors::blueGrey;
    bar.caption = QStringLiteral("%1h / contract %2h · max %3h")
                      .arg(rota::oneDecimal(hours), QString::number(staff.contractHours, 'f', 0),
                           QString::number(staff.maxHours, 'f', 0));
    return bar;
}
