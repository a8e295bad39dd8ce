/*
 * Builds the fixed rule catalogue once and turns stored priority documents into the switches,
 * weights and rest parameters the engine reads. The catalogue lists are function-local statics, so
 * pointers returned by byKey stay valid for the whole run. PriorityConfig moves documents in and
 * out of JSON and rejects values of the wrong kind. RulePriorities::fromConfigs reads keyed
 * documents, or falls back to the level-numbered form when no document has a rule key; each
 * scoring weight comes from its position in the level-sorted order.
 */
#include "services/engine/scheduling_rules.h"

#include "models/app_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Arguments after the description are positional: alwaysOn, penalty, defaultEnabled, then the
// default parameters. A rule that only changes defaultEnabled must still spell out the two before
// it, as the compliance entry does.
SchedulingRule rule(const QString& key, RuleKind kind, const char* title, const char* description,
                    bool alwaysOn = false, bool penalty = false, bool defaultEnabled = true,
                    Json defaultParams = Json::object()) {
    return SchedulingRule{key,    QString::fromUtf8(title), QString::fromUtf8(description), kind, alwaysOn,
                          penalty, defaultEnabled,          std::move(defaultParams)};
}

// Order matters. blockRules and scoreRules split this list at index 8, so the eight block rules
// must stay first. The position of each scoring rule here is also its default weight rank, from
// maxHours at 5000 down to contractTarget at 100.
QList<SchedulingRule> buildCatalogue() {
    using namespace RuleKeys;
    const auto B = RuleKind::block;
    const auto S = RuleKind::score;
    Json restParams = Json::object();
    restParams["minRestHours"] = 11;
    restParams["maxConsecutiveDays"] = 6;
    return {
        rule(doubleBooking, B, "No double-booking",
             "Never assign someone to two shifts at the same time, including overnight shifts that overlap the next "
             "morning.",
             true),
        rule(contractCompliance, B, "Contract compliance",
             "Block staff whose contract has expired or whose service end date is before the shift."),
        rule(training, B, "Training days", "Block staff who are on training that day."),
        rule(holiday, B, "Holidays", "Block staff who are on holiday that day."),
        rule(availability, B, "Availability",
             "Block staff who marked themselves unavailable for that date or weekly slot."),
        rule(roleRequirement, B, "Important-date role requirement",
             "Block staff whose role does not satisfy an important date's requirement (e.g. \"Nurse Only\")."),
        rule(restPeriod, B, "Rest periods (WTR)",
             "Block assignments leaving too little rest since the previous shift on another day, or too many "
             "consecutive working days. Both limits are adjustable below.",
             false, false, true, restParams),
        rule(complianceCheck, B, "Compliance records",
             "Block staff who have an EXPIRED compliance record (DBS, right to work, training certificate...). Off "
             "by default \u2014 switch on once your compliance records are up to date.",
             false, false, false),
        rule(maxHours, S, "Maximum weekly hours",
             "Heavily penalize staff who would exceed their personal maximum hours (slot is left unassigned rather "
             "than overloading them).",
             false, true),
        rule(teamLeader, S, "Team Leader match", "Prefer the Team Leader manually assigned to this client, date and shift."),
        rule(preferredStaff, S, "Important-date nominated staff",
             "Prefer staff explicitly nominated on the client's important date."),
        rule(minHours, S, "Minimum weekly hours", "Prefer staff who have not yet reached their guaranteed minimum hours."),
        rule(continuity, S, "Continuity of care",
             "Prefer staff on the client's regular care team, keeping familiar faces with each client."),
        rule(groupMatch, S, "Group match", "Prefer staff assigned to the client's staff group."),
        rule(locationMatch, S, "Location match",
             "Prefer staff whose place of service matches the client's location (e.g. Leicester vs Northampton)."),
        rule(contractTarget, S, "Contracted hours target",
             "Prefer staff still within their contracted hours; nudge away from overtime."),
    };
}

[[noreturn]] void wrongKind(const char* key, const char* mustBe) {
    throw RecordFormatError(QStringLiteral("\"%1\" must be %2").arg(QLatin1String(key), QLatin1String(mustBe)));
}

// A missing key and a key holding null are treated alike, so a null field keeps the default of
// whatever reads it.
const Json* present(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

QString readText(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (!v) return {};
    if (!v->is_string()) wrongKind(key, "text");
    return fromStd(v->get<std::string>());
}

// Unsigned values above the qint64 maximum are clamped to it rather than wrapping, so 2^63 reads
// as 9223372036854775807; any other integer is read as signed.
qint64 clampToInt64(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                  : static_cast<qint64>(u);
    }
    return value.get<qint64>();
}

// Legacy levels and the rules each one switched off.
const QHash<qint64, QStringList>& legacyLevels() {
    using namespace RuleKeys;
    static const QHash<qint64, QStringList> levels = {
        {1, {contractCompliance, training}},
        {2, {holiday, availability, roleRequirement, preferredStaff}},
        {3, {teamLeader, groupMatch}},
        {4, {minHours}},
        {5, {maxHours}},
        {6, {contractTarget}},
    };
    return levels;
}

// Positions past the end of scoreWeights get its last value, so the ninth or any later entry
// weighs 100.
int weightAt(qsizetype position) {
    return position < qsizetype(scoreWeights.size()) ? scoreWeights[position] : scoreWeights.back();
}

}  // namespace

const QList<SchedulingRule>& SchedulingRuleCatalog::all() {
    static const QList<SchedulingRule> rules = buildCatalogue();
    return rules;
}

const QList<SchedulingRule>& SchedulingRuleCatalog::blockRules() {
    // Built once from all(); the first eight catalogue entries are the block rules.
    static const QList<SchedulingRule> rules = all().mid(0, 8);
    return rules;
}

const QList<SchedulingRule>& SchedulingRuleCatalog::scoreRules() {
    static const QList<SchedulingRule> rules = all().mid(8);
    return rules;
}

const SchedulingRule* SchedulingRuleCatalog::byKey(const QString& ruleKey) {
    for (const auto& r : all())
        if (r.ruleKey == ruleKey) return &r;
    return nullptr;
}

// Every key is optional. A missing or null key keeps the struct default (level 0, enabled, empty
// texts and params), while a value of the wrong kind throws RecordFormatError. The id comes from
// the caller, not from the map.
PriorityConfig PriorityConfig::fromMap(const Json& map, const QString& id) {
    if (!map.is_object()) throw RecordFormatError(QStringLiteral("the document must be a map"));
    PriorityConfig c;
    c.id = id;
    if (const Json* v = present(map, "level")) {
        // Only integral JSON numbers are accepted for level; a fractional value or text throws.
        if (!v->is_number_integer()) wrongKind("level", "a whole number");
        c.level = clampToInt64(*v);
    }
    c.category = readText(map, "category");
    c.description = readText(map, "description");
    if (const Json* v = present(map, "isEnabled")) {
        if (!v->is_boolean()) wrongKind("isEnabled", "true or false");
        c.isEnabled = v->get<bool>();
    }
    c.ruleKey = readText(map, "ruleKey");
    if (const Json* v = present(map, "params")) {
        if (!v->is_object()) wrongKind("params", "a map");
        c.params = *v;
    }
    return c;
}

// Writes every field except id, which fromMap takes as a separate argument, so a round trip needs
// the id kept alongside the map.
Json PriorityConfig::toMap() const {
    Json m = Json::object();
    m["level"] = level;
    m["category"] = toStd(category);
    m["description"] = toStd(description);
    m["isEnabled"] = isEnabled;
    m["ruleKey"] = toStd(ruleKey);
    m["params"] = params;
    return m;
}

PriorityConfig PriorityConfig::copyWith(std::optional<bool> newIsEnabled, std::optional<Json> newParams) const {
    PriorityConfig c = *this;
    if (newIsEnabled) c.isEnabled = *newIsEnabled;
    if (newParams) c.params = *newParams;
    return c;
}

// The rule key doubles as the document id; enablement and parameters start from the catalogue
// defaults.
PriorityConfig PriorityConfig::defaultFor(const SchedulingRule& rule, qint64 level) {
    PriorityConfig c;
    c.id = rule.ruleKey;
    c.level = level;
    c.category = rule.title;
    c.description = rule.description;
    c.isEnabled = rule.defaultEnabled;
    c.ruleKey = rule.ruleKey;
    c.params = rule.defaultParams;
    return c;
}

// A single document with a rule key switches the whole list to the keyed reading, and documents
// without a key are then ignored. Example: the levels put contractTarget at 1 and maxHours at 2,
// with no other scoring rule listed. The order becomes contractTarget 5000 and maxHours 1000, then
// the unlisted rules in catalogue order, from teamLeader 800 through locationMatch 100.
RulePriorities RulePriorities::fromConfigs(const QList<PriorityConfig>& configs) {
    const bool anyKeyed =
        std::any_of(configs.begin(), configs.end(), [](const PriorityConfig& c) { return !c.ruleKey.isEmpty(); });
    if (!anyKeyed) return _fromLegacy(configs);

    RulePriorities r;
    for (const auto& c : configs) {
        if (c.ruleKey.isEmpty()) continue;
        // QHash insert replaces, so when two documents share a key the later one in the input list
        // decides enablement and parameters.
        r.enabled.insert(c.ruleKey, c.isEnabled);
        // Empty parameter maps are left out so that paramInt falls through to the catalogue
        // defaults.
        if (c.params.is_object() && !c.params.empty()) r.params.insert(c.ruleKey, c.params);
    }

    QList<PriorityConfig> sorted = configs;
    // stable_sort keeps input order among equal levels, so ties rank by their position in the
    // list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PriorityConfig& a, const PriorityConfig& b) { return a.level < b.level; });
    QStringList order;
    for (const auto& c : sorted) {
        const SchedulingRule* entry = SchedulingRuleCatalog::byKey(c.ruleKey);
        // Unknown keys and block rules are skipped; only catalogue scoring rules take a weight
        // position.
        if (entry && entry->kind == RuleKind::score) order.append(c.ruleKey);
    }
    // Scoring rules with no document follow all the listed ones in catalogue order, so every
    // scoring rule gets a weight.
    for (const auto& s : SchedulingRuleCatalog::scoreRules())
        if (!order.contains(s.ruleKey)) order.append(s.ruleKey);
    // A rule listed twice takes the weight of its later position.
    for (qsizetype j = 0; j < order.size(); ++j) r.weights.insert(order[j], weightAt(j));
    return r;
}

// Legacy documents only switch rules off: an enabled document, or a level outside 1 to 6, changes
// nothing. Example: a disabled level-3 document turns off teamLeader and groupMatch. Weights
// follow the catalogue order.
RulePriorities RulePriorities::_fromLegacy(const QList<PriorityConfig>& configs) {
    RulePriorities r;
    for (const auto& c : configs) {
        if (c.isEnabled) continue;
        const auto it = legacyLevels().constFind(c.level);
        if (it == legacyLevels().constEnd()) continue;
        for (const auto& key : *it) r.enabled.insert(key, false);
    }
    const auto& scoring = SchedulingRuleCatalog::scoreRules();
    for (qsizetype j = 0; j < scoring.size(); ++j) r.weights.insert(scoring[j].ruleKey, weightAt(j));
    return r;
}

// Precedence runs from top to bottom. An always-on rule can't be switched off. After that comes an
// explicit setting, then the catalogue default. A key the catalogue doesn't know counts as on.
// Example: complianceCheck with no document is off, which is its default.
bool RulePriorities::isEnabled(const QString& ruleKey) const {
    const SchedulingRule* entry = SchedulingRuleCatalog::byKey(ruleKey);
    if (entry && entry->alwaysOn) return true;
    const auto it = enabled.constFind(ruleKey);
    if (it != enabled.constEnd()) return *it;
    if (entry) return entry->defaultEnabled;
    return true;
}

int RulePriorities::magnitude(const QString& ruleKey) const {
    // Block rules and unknown keys have no weight entry, so they give 0 even when on.
    if (!isEnabled(ruleKey)) return 0;
    return weights.value(ruleKey, 0);
}

// Looks only in the rest_period parameter map, whatever name is asked for. An integer is clamped
// into qint64; a fractional number is truncated toward zero and clamped, so 10.9 gives 10. A
// missing or non-numeric value falls back to the catalogue's rest_period default, and only then to
// the fallback argument.
qint64 RulePriorities::paramInt(const QString& name, qint64 fallback) const {
    const std::string key = toStd(name);
    const auto it = params.constFind(RuleKeys::restPeriod);
    if (it != params.constEnd() && it->is_object()) {
        const auto found = it->find(key);
        if (found != it->end()) {
            if (found->is_number_integer()) return clampToInt64(*found);
            if (found->is_number_float()) {
                const double v = std::trunc(found->get<double>());
                constexpr double lo = double(std::numeric_limits<qint64>::min());
                constexpr double hi = double(std::numeric_limits<qint64>::max());
                return v <= lo ? std::numeric_limits<qint64>::min()
                               : v >= hi ? std::numeric_limits<qint64>::max() : static_cast<qint64>(v);
            }
        }
    }
    const SchedulingRule* rest = SchedulingRuleCatalog::byKey(RuleKeys::restPeriod);
    const auto def = rest->defaultParams.find(key);
    if (def != rest->defaultParams.end() && def->is_number_integer()) return clampToInt64(*def);
    return fallback;
}

// The fallback is reached only when the catalogue default lacks the name; it matches that default.
qint64 RulePriorities::minRestHours() const { return paramInt(QStringLiteral("minRestHours"), 11); }

qint64 RulePriorities::maxConsecutiveDays() const { return paramInt(QStringLiteral("maxConsecutiveDays"), 6); }
