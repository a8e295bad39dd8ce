/*
 * Classifies one compliance record against a given day, and picks out the records that need
 * attention; computeExpiringRecords runs computeStatus on each record and then orders the matches
 * by expiry.
 */
#include "services/engine/compliance_status.h"

#include <algorithm>

QString complianceStatusLevelName(ComplianceStatusLevel level) {
    switch (level) {
    case ComplianceStatusLevel::valid: return QStringLiteral("valid");
    case ComplianceStatusLevel::expiringSoon: return QStringLiteral("expiringSoon");
    case ComplianceStatusLevel::expired: return QStringLiteral("expired");
    case ComplianceStatusLevel::noExpiry: return QStringLiteral("noExpiry");
    }
    return {};
}

ComplianceStatusLevel ComplianceStatus::computeStatus(const QDate& today, const ComplianceRecordModel& record) {
    // A record without an expiry date never expires, whatever the day.
    if (!record.expiryDate) return ComplianceStatusLevel::noExpiry;
    const QDate expiry = record.expiryDate->date();
    if (expiry < today) return ComplianceStatusLevel::expired;
    // Example: with today 1 March, an expiry of 31 March is exactly addDays(30), so the record is
    // expiringSoon; an expiry of 1 April is valid.
    if (expiry > today.addDays(30)) return ComplianceStatusLevel::valid;
    return ComplianceStatusLevel::expiringSoon;
}

QList<ComplianceRecordModel> ComplianceStatus::computeExpiringRecords(const QDate& today,
                                                                     const QList<ComplianceRecordModel>& records) {
    QList<ComplianceRecordModel> kept;
    for (const auto& r : records) {
        const auto level = computeStatus(today, r);
        if (level == ComplianceStatusLevel::expiringSoon || level == ComplianceStatusLevel::expired) kept.append(r);
    }
    // Every kept record has an expiry date, since noExpiry is filtered out; stable_sort keeps
    // input order among records with equal dates.
    std::stable_sort(kept.begin(), kept.end(), [](const ComplianceRecordModel& a, const ComplianceRecordModel& b) {
        return a.expiryDate->date() < b.expiryDate->date();
    });
    return kept;
}
