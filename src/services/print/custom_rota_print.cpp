#include "services/print/custom_rota_print.h"

CustomRotaPrintInput customRotaPrintInput(const AssignmentMap& loaded, const QList<ServiceUserModel>& clients,
                                          const QList<ShiftPattern>& patterns, const QDate& rangeStart,
                                          const QDate& rangeEnd, const CustomRotaFilters& filters) {
    CustomRotaPrintInput input;
    for (qint64 day = 0, last = rangeStart.daysTo(rangeEnd); day <= last; ++day)
        input.dates.append(rangeStart.addDays(day));

    for (const ServiceUserModel& client : clients)
        if (!filters.clientId || client.id == *filters.clientId) input.clients.append(client);
    for (const ShiftPattern& pattern : patterns)
        if (!filters.shiftId || pattern.id == *filters.shiftId) input.patterns.append(pattern);

    if (!filters.staffId) {
        input.assignments = loaded;
    } else {
        for (const auto& [slotId, staff] : loaded)
            if (staff && staff->id == *filters.staffId) input.assignments.set(slotId, staff);
    }
    return input;
}
