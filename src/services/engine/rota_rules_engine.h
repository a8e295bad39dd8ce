#pragma once
// The rules engine: the rota calendar, the verdict on one placement, conflicts
// and weekly hours, and candidate scores. Pure functions over records: nothing
// here reads the store or the clock, and no argument is ever changed.
#include "models/date_range.h"
#include "models/models.h"
#include "services/engine/assignment_map.h"
#include "services/engine/rota_slots.h"
#include "services/engine/scheduling_rules.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

enum class ValidationSeverity { ok, warning, block };
QString validationSeverityName(ValidationSeverity severity);

struct ValidationResult {
    bool isValid = true;
    QString message;
    ValidationSeverity severity = ValidationSeverity::ok;

    static ValidationResult clean() { return {}; }
    bool operator==(const ValidationResult&) const = default;
};

// One finding about a staff member (conflicts) or a client (auto scheduler).
struct SchedulerWarning {
    QString subject;
    QString message;
    QString slotId;
    bool operator==(const SchedulerWarning&) const = default;
};

struct ScoreComponent {
    QString label;
    qint64 points = 0;
    bool operator==(const ScoreComponent&) const = default;
};

struct CandidateScore {
    qint64 total = 0;
    QList<ScoreComponent> components;

    // "label +points · label -points", or "No scoring factors applied".
    QString summary() const;
    bool operator==(const CandidateScore&) const = default;
};

// The named arguments of validateAssignment.
struct ValidationInputs {
    QList<TrainingModel> allTraining;
    QList<ComplianceRecordModel> complianceRecords;
    QList<PriorityConfig> priorityConfigs;
    QList<TeamLeaderAssignment> teamLeaders;
};

// One row of the candidate picker.
struct CandidateRow {
    const EmployeeModel* staff = nullptr;
    ValidationResult verdict;
    double hours = 0;  // already held in the map
    CandidateScore score;
};

class RotaRulesEngine {
public:
    static const QMap<QString, int>& _dayOffsets();

    // Every calendar day of the range, or of the week from weekStart when none is given.
    static QList<QDate> getVisibleDates(const std::optional<DateRange>& range, const QDate& weekStart);
    // (start, end) in minutes after the anchor day's midnight; none for a
    // pattern whose times cannot be read (see rota::readShiftClock).
    static std::optional<rota::ShiftWindow> _windowMinutes(const QDate& anchor, const QDate& day,
                                                           const ShiftPattern& pattern);

    // May this staff member take this slot, given the rest of the rota? The
    // client is nullptr when the caller has none for the slot.
    static ValidationResult validateAssignment(const EmployeeModel& staff, const AssignmentMap& assignments,
                                               const QList<ShiftPattern>& patterns, const ServiceUserModel* client,
                                               const QString& slotId, const QDate& weekStart,
                                               const ValidationInputs& inputs = {});

    // Role terms ("senior carer", "nurse", "carer") a requirement mentions, in that order.
    static QStringList rolesMentionedIn(const QString& requirement);
    static bool isTeamLeaderFor(const EmployeeModel& staff, const ServiceUserModel& client, const QDate& date,
                                const QString& patternId, const QList<TeamLeaderAssignment>& teamLeaders);
    static bool _tlMatchesSlot(const TeamLeaderAssignment& assignment, const QString& clientId, const QDate& date,
                               const QString& patternId);

    // Hours of every slot the staff member holds in the map.
    static double calculateWeeklyHours(const QString& staffId, const AssignmentMap& assignments,
                                       const QList<ShiftPattern>& patterns);
    // Slot findings in map order, then hours findings in staff order.
    static QList<SchedulerWarning> computeConflicts(const QList<ServiceUserModel>& clients,
                                                    const AssignmentMap& assignments,
                                                    const QList<ShiftPattern>& patterns,
                                                    const QList<EmployeeModel>& staff, const QDate& weekStart);

    // The verdict of every occupied slot, in map order, each judged with the
    // client named by the slot (or none), as the rota screen colours them.
    static QList<std::pair<QString, ValidationResult>> validateOccupiedSlots(
        const QList<ServiceUserModel>& clients, const AssignmentMap& assignments,
        const QList<ShiftPattern>& patterns, const QDate& weekStart, const ValidationInputs& inputs = {});
    // For every staff member in order: the verdict of placing them in the slot,
    // their hours in the map, and their score with those hours plus the slot's
    // length. The score's day is the slot's date, or the week start when the
    // slot names none; a missing client is scored as the stand-by client.
    static QList<CandidateRow> candidatesForSlot(const QString& slotId, const ServiceUserModel* client,
                                                 const QList<EmployeeModel>& staff, const AssignmentMap& assignments,
                                                 const QList<ShiftPattern>& patterns, const QDate& weekStart,
                                                 const ValidationInputs& inputs = {});

    static CandidateScore calculateCandidateScoreDetailed(const QList<TrainingModel>& training,
                                                          const EmployeeModel& staff, const ServiceUserModel& client,
                                                          const QList<PriorityConfig>& settings,
                                                          const QString& patternId, const QDate& date,
                                                          double projectedHours,
                                                          const QList<TeamLeaderAssignment>& teamLeaders);
};
