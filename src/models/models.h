#pragma once
// Record types of the service and the two date helpers. Records are plain
// values: fromMap reads a stored document (whole record or RecordFormatError),
// toMap gives the stored form with its exact key order.
#include "models/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

using OptionalDate = std::optional<QDateTime>;

// Stored value -> date-time, or none: local time, except text with "Z" or an
// offset, which gives its instant in UTC. Throws RecordFormatError for a
// whole number too large to be a date.
OptionalDate dateFromJson(const Json& value);
// Date -> ISO-8601 text (no zone suffix for local dates, "Z" for UTC), none -> null.
Json dateToJson(const OptionalDate& date);

// month key "yyyy-MM" -> ("yyyy-MM-dd_pattern" or "EEE_pattern" -> available)
using AvailabilityMap = QMap<QString, QMap<QString, bool>>;

struct EmployeeChanges;

struct EmployeeModel {
    QString id;
    QString name;
    QString role = QStringLiteral("Carer");
    double contractHours = 37.5;
    double minHours = 0;
    double maxHours = 48;
    QString contractStatus = QStringLiteral("Active");
    OptionalDate serviceEndDate;
    AvailabilityMap availability;
    QStringList assignedGroups;
    QList<QDateTime> holidays;
    OptionalDate dateOfBirth;
    QString placeOfService = QStringLiteral("Leicester");
    qint64 colorValue = 0xFF2196F3;
    bool isGeneralTeamLeader = false;
    QString username;
    QStringList fcm_tokens;

    static EmployeeModel fromMap(const Json& map, const QString& id);
    Json toMap() const;
    EmployeeModel copyWith(const EmployeeChanges& changes) const;
};

// Fields copyWith may replace; an unset field keeps the old value.
struct EmployeeChanges {
    std::optional<QString> name, role, contractStatus, placeOfService, username;
    std::optional<double> contractHours, minHours, maxHours;
    std::optional<QDateTime> serviceEndDate, dateOfBirth;
    std::optional<AvailabilityMap> availability;
    std::optional<QStringList> assignedGroups;
    std::optional<QList<QDateTime>> holidays;
    std::optional<bool> isGeneralTeamLeader;
    bool clearServiceEndDate = false;
};

struct ImportantDateModel {
    QString id;
    QDateTime date;
    OptionalDate endDate;
    QString type = QStringLiteral("Other");
    QString description;
    QString requirement;
    QStringList assignedStaffIds;

    static ImportantDateModel fromMap(const Json& map);
    Json toMap() const;

    // Whether the calendar day lies from the date's day to its end date's day
    // (the date's day alone without an end date).
    bool covers(const QDate& day) const;
};

struct ServiceUserModel {
    QString id;
    QString name;
    QString initials;
    QString address;
    qint64 staff_required_am = 0;
    qint64 staff_required_pm = 0;
    QString location = QStringLiteral("Leicester");
    QString group = QStringLiteral("General");
    QList<ImportantDateModel> importantDates;
    std::optional<QString> team_leader_id;
    QStringList assignedStaffIds;

    static ServiceUserModel fromMap(const Json& map, const QString& id);
    Json toMap() const;
};

struct ShiftPattern {
    QString id;
    QString name = QStringLiteral("Shift");
    QString startTime = QStringLiteral("09:00");
    QString endTime = QStringLiteral("17:00");
    qint64 colorValue = 0xFFE0F2F1;

    static ShiftPattern fromMap(const Json& map, const QString& id);
    Json toMap() const;
};

struct TeamLeaderAssignment {
    QString service_user_id;
    QString employeeId;
    QDateTime assignmentDate;
    QString shiftId = QStringLiteral("AM");

    static TeamLeaderAssignment fromMap(const Json& map);
};

struct TrainingModel {
    QString id;
    QString name;
    QDateTime date;
    OptionalDate endDate;
    QString location;
    QStringList assignedStaffIds;

    static TrainingModel fromMap(const Json& map, const QString& id);
    Json toMap() const;
};

enum class TimeOffRequestStatus { pending, approved, denied };
QString timeOffRequestStatusName(TimeOffRequestStatus status);
std::optional<TimeOffRequestStatus> timeOffRequestStatusFromName(const QString& name);

// Written only by answering it (the data service edits the stored map), so no toMap.
struct TimeOffRequestModel {
    QString id;
    QString employeeId;
    QDateTime startDate;
    QDateTime endDate;
    QString note;
    TimeOffRequestStatus status = TimeOffRequestStatus::pending;
    QDateTime requestedAt;

    static TimeOffRequestModel fromMap(const Json& map, const QString& id);
};

enum class ComplianceRecordType { dbs, rightToWork, drivingLicense, training };
QString complianceRecordTypeName(ComplianceRecordType type);
std::optional<ComplianceRecordType> complianceRecordTypeFromName(const QString& name);

struct ComplianceRecordModel {
    QString id;
    QString employeeId;
    ComplianceRecordType type = ComplianceRecordType::dbs;
    QString name;
    QString referenceNumber;
    QDateTime issueDate;
    OptionalDate expiryDate;
    QString notes;

    static ComplianceRecordModel fromMap(const Json& map, const QString& id);
    Json toMap() const;
};

struct LocationModel {
    QString id;
    QString name;

    static LocationModel fromMap(const Json& map, const QString& id);
    Json toMap() const;
};
