#pragma once
// The state of a compliance record on a given day.
#include "models/models.h"

#include <QDate>
#include <QList>

enum class ComplianceStatusLevel { valid, expiringSoon, expired, noExpiry };
QString complianceStatusLevelName(ComplianceStatusLevel level);

class ComplianceStatus {
public:
    // Expired the day after its expiry date; expiring soon from 30 days before it through that date.
    static ComplianceStatusLevel computeStatus(const QDate& today, const ComplianceRecordModel& record);
    // Records expiring soon or expired on that day, soonest expiry first.
    static QList<ComplianceRecordModel> computeExpiringRecords(const QDate& today,
                                                               const QList<ComplianceRecordModel>& records);
};
