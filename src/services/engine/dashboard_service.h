#pragma once
// The lists the dashboard shows. Each sorts by calendar day, keeping the
// order of production for entries of one day.
#include "services/engine/assignment_map.h"

#include <QDate>
#include <QList>

struct UnfilledShift {
    QString clientName;
    QDate date;
    QString shiftName;
};

struct UnassignedImportantDate {
    ServiceUserModel client;
    ImportantDateModel importantDate;
};

struct ExpiringEmployee {
    EmployeeModel employee;
    QDate endDate;
};

class DashboardService {
public:
    // Every empty place of the given days, each counted separately.
    static QList<UnfilledShift> computeUnfilledShifts(const QList<ServiceUserModel>& clients,
                                                      const AssignmentMap& assignments,
                                                      const QList<ShiftPattern>& patterns, const QList<QDate>& days);
    static QList<TimeOffRequestModel> computePendingTimeOffRequests(const QList<TimeOffRequestModel>& requests);
    // Important dates nobody is nominated for whose first day lies in the next 14 days.
    static QList<UnassignedImportantDate> computeUpcomingImportantDatesNeedingStaff(
        const QList<ServiceUserModel>& clients, const QDate& today);
    // Staff whose service ends in the next 14 days.
    static QList<ExpiringEmployee> computeUpcomingServiceEndDates(const QList<EmployeeModel>& staff,
                                                                  const QDate& today);
};
