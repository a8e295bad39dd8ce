#pragma once
// Reads what the dashboard shows, with the reads that report failures: a
// dashboard that could not read its records says so instead of showing an
// all-clear. Shared by the dashboard screen and cobalune-cli.
#include "models/result.h"
#include "services/engine/dashboard_service.h"

#include <QDate>
#include <QFuture>
#include <QHash>
#include <QList>

class DataService;

struct DashboardBase {
    QList<EmployeeModel> staff;
    QList<ServiceUserModel> clients;
    qsizetype locationCount = 0;
    QList<ShiftPattern> patterns;
    QList<ComplianceRecordModel> complianceRecords;
    QList<TimeOffRequestModel> pendingTimeOff;

    // Staff whose contract status is exactly "Active".
    qsizetype activeStaffCount() const;
    // The staff member's name, or "Unknown" when they are not among the staff.
    QString staffName(const QString& staffId) const;

    QHash<QString, QString> staffNames;  // filled by load, first record of an id wins
};

class DashboardLoader {
public:
    // The six reads together; fails as a whole with the first failure's message.
    static QFuture<Result<DashboardBase>> loadBase(DataService& data);
    // Today and the rest of its week, Monday to Sunday (on a Sunday, that day only).
    static QList<QDate> restOfWeek(const QDate& today);
    // The empty places of the live rota from today to Sunday.
    static QFuture<Result<QList<UnfilledShift>>> loadUnfilledShifts(DataService& data, const DashboardBase& base,
                                                                    const QDate& today);
};
