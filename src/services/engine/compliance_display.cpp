/*
 * Turns compliance levels and record types into the text and ARGB colour that screens show. Each
 * function is a switch over its enumeration, with a fallback for a value that matches none of the
 * cases.
 */
#include "services/engine/compliance_display.h"

QString ComplianceDisplay::levelLabel(ComplianceStatusLevel level) {
    switch (level) {
    case ComplianceStatusLevel::valid: return QStringLiteral("Valid");
    case ComplianceStatusLevel::expiringSoon: return QStringLiteral("Expiring Soon");
    case ComplianceStatusLevel::expired: return QStringLiteral("Expired");
    case ComplianceStatusLevel::noExpiry: return QStringLiteral("No Expiry");
    }
    // Reached only for a value outside the four named levels, which then gets an empty label.
    return {};
}

quint32 ComplianceDisplay::levelColor(ComplianceStatusLevel level) {
    switch (level) {
    case ComplianceStatusLevel::valid: return green;
    case ComplianceStatusLevel::expiringSoon: return orange;
    case ComplianceStatusLevel::expired: return red;
    case ComplianceStatusLevel::noExpiry: return grey;
    }
    // An unmatched level falls back to the same grey that noExpiry gets.
    return grey;
}

QString ComplianceDisplay::typeLabel(ComplianceRecordType type) {
    switch (type) {
    case ComplianceRecordType::dbs: return QStringLiteral("DBS Check");
    case ComplianceRecordType::rightToWork: return QStringLiteral("Right to Work");
    case ComplianceRecordType::drivingLicense: return QStringLiteral("Driving License");
    case ComplianceRecordType::training: return QStringLiteral("Training Certification");
    }
    return {};
}
