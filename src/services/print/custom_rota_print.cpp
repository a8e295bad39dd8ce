/*
 * Turns a loaded live rota into print input and PDF bytes. customRotaPrintInput narrows dates,
 * clients, patterns and assignments by the range and filters. customRotaPdfBytes then picks the
 * staff-week or list layout. staffWeekPdfBytes loads a range and runs both steps for one carer.
 * Both steps receive the same filters, so the staff filter decides both which assignments survive
 * and which layout prints.
 */
#include "services/print/custom_rota_print.h"

#include "models/app_error.h"
#include "services/data/custom_rota_loader.h"
#include "services/print/rota_pdf_service.h"

#include <algorithm>

CustomRotaPrintInput customRotaPrintInput(const AssignmentMap& loaded, const QList<ServiceUserModel>& clients,
                                          const QList<ShiftPattern>& patterns, const QDate& rangeStart,
                                          const QDate& rangeEnd, const CustomRotaFilters& filters) {
    CustomRotaPrintInput input;
    // daysTo is negative when the start lies after the end, so no date is added; a start equal to
    // the end gives exactly one date.
    for (qint64 day = 0, last = rangeStart.daysTo(rangeEnd); day <= last; ++day)
        input.dates.append(rangeStart.addDays(day));

    for (const ServiceUserModel& client : clients)
        if (!filters.clientId || client.id == *filters.clientId) input.clients.append(client);
    for (const ShiftPattern& pattern : patterns)
        if (!filters.shiftId || pattern.id == *filters.shiftId) input.patterns.append(pattern);

    if (!filters.staffId) {
        input.assignments = loaded;
    } else {
        // Under a staff filter, slots with no staff are dropped along with other people's; without
        // one they are all kept.
        for (const auto& [slotId, staff] : loaded)
            if (staff && staff->id == *filters.staffId) input.assignments.set(slotId, staff);
    }
    return input;
}

QFuture<QByteArray> customRotaPdfBytes(const CustomRotaPrintInput& input, const QList<EmployeeModel>& staff,
                                       const CustomRotaFilters& filters) {
    if (filters.staffId) {
        const auto person = std::find_if(staff.begin(), staff.end(),
                                         [&](const EmployeeModel& e) { return e.id == *filters.staffId; });
        // A staff filter naming nobody in staff falls through to the list layout, which then
        // prints the already narrowed assignments.
        if (person != staff.end())
            return RotaPdfService::generateStaffWeekPdfBytes(*person, input.assignments, input.clients, input.dates,
                                                             input.patterns);
    }
    return RotaPdfService::generateListPdfBytes(input.assignments, input.clients, input.dates, input.patterns);
}

QFuture<QByteArray> staffWeekPdfBytes(DataService& data, const QString& staffId, const QDate& first,
                                      const QDate& last) {
    return CustomRotaLoader::load(data, first, last)
        .then([staffId, first, last](const Result<CustomRotaData>& loaded) {
            // A failed load becomes an AppError thrown inside the continuation, which fails the
            // future that unwrap returns.
            if (!loaded.ok()) throw AppError(loaded.error());
            const CustomRotaData& d = loaded.value();
            if (std::none_of(d.staff.begin(), d.staff.end(), [&](const EmployeeModel& e) { return e.id == staffId; }))
                throw AppError(QStringLiteral("No staff member has the identifier %1").arg(staffId));
            const CustomRotaFilters filters{staffId, std::nullopt, std::nullopt};
            return customRotaPdfBytes(customRotaPrintInput(*d.assignments, d.clients, d.patterns, first, last, filters),
                                      d.staff, filters);
        })
        .unwrap();
}
