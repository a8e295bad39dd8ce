#pragma once
// The fixed catalogue of sixteen scheduling rules, the stored setting of each
// configurable rule (PriorityConfig, collection "priority_configs") and the
// effective view the engine builds from those settings before every check.
#include "models/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

enum class RuleKind { block, score };

struct SchedulingRule {
    QString ruleKey;
    QString title;  // stored under "category"
    QString description;
    RuleKind kind = RuleKind::block;
    bool alwaysOn = false;
    bool penalty = false;
    bool defaultEnabled = true;
    Json defaultParams = Json::object();
};

namespace RuleKeys {
inline const QString doubleBooking = QStringLiteral("double_booking");
inline const QString contractCompliance = QStringLiteral("contract_compliance");
inline const QString training = QStringLiteral("training");
inline const QString holiday = QStringLiteral("holiday");
inline const QString availability = QStringLiteral("availability");
inline const QString roleRequirement = QStringLiteral("role_requirement");
inline const QString restPeriod = QStringLiteral("rest_period");
inline const QString complianceCheck = QStringLiteral("compliance_check");
inline const QString maxHours = QStringLiteral("max_hours");
inline const QString teamLeader = QStringLiteral("team_leader");
inline const QString preferredStaff = QStringLiteral("preferred_staff");
inline const QString minHours = QStringLiteral("min_hours");
inline const QString continuity = QStringLiteral("continuity");
inline const QString groupMatch = QStringLiteral("group_match");
inline const QString locationMatch = QStringLiteral("location_match");
inline const QString contractTarget = QStringLiteral("contract_target");
}  // namespace RuleKeys

// Weight of the scoring rule at each position of the effective order; every
// later position carries the last value.
inline constexpr std::array<int, 8> scoreWeights = {5000, 1000, 800, 500, 400, 300, 200, 100};

class SchedulingRuleCatalog {
public:
    static const QList<SchedulingRule>& all();
    static const QList<SchedulingRule>& blockRules();
    static const QList<SchedulingRule>& scoreRules();
    // Linear search of all(), exact key comparison; nullptr when unknown.
    static const SchedulingRule* byKey(const QString& ruleKey);
};

struct PriorityConfig {
    QString id;
    qint64 level = 0;
    QString category;
    QString description;
    bool isEnabled = true;
    QString ruleKey;  // "" marks a document of the earlier, level-numbered form
    Json params = Json::object();

    // Throws RecordFormatError when a key holds a value of the wrong kind.
    static PriorityConfig fromMap(const Json& map, const QString& id);
    Json toMap() const;
    PriorityConfig copyWith(std::optional<bool> isEnabled = std::nullopt,
                            std::optional<Json> params = std::nullopt) const;
    // The stored default document of a catalogue rule at the given level.
    static PriorityConfig defaultFor(const SchedulingRule& rule, qint64 level);
};

class RulePriorities {
public:
    QHash<QString, bool> enabled;   // rules switched explicitly
    QHash<QString, int> weights;    // every scoring rule
    QHash<QString, Json> params;    // non-empty parameter maps

    static RulePriorities fromConfigs(const QList<PriorityConfig>& configs);
    static RulePriorities _fromLegacy(const QList<PriorityConfig>& configs);

    bool isEnabled(const QString& ruleKey) const;
    // The weight of a rule that is on and has one, otherwise 0.
    int magnitude(const QString& ruleKey) const;
    // A whole-number parameter of "rest_period"; never fails.
    qint64 paramInt(const QString& name, qint64 fallback) const;
    qint64 minRestHours() const;
    qint64 maxConsecutiveDays() const;
};
