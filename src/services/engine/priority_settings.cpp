/*
 * Turns stored rule configs into two ordered lists, blocking rules and scoring rules, and edits
 * them in place. fromConfigs sorts by level and files each config under its catalogue rule's kind.
 * The edit methods each change at most one config through copyWith and report whether anything
 * changed. ordered() joins the lists, blocking first, to give the list to store.
 */
#include "services/engine/priority_settings.h"

#include <algorithm>

PrioritySettings PrioritySettings::fromConfigs(const QList<PriorityConfig>& configs) {
    QList<PriorityConfig> sorted = configs;
    // A stable sort keeps configs of equal level in their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PriorityConfig& a, const PriorityConfig& b) { return a.level < b.level; });
    PrioritySettings settings;
    for (const PriorityConfig& config : sorted) {
        const SchedulingRule* rule = SchedulingRuleCatalog::byKey(config.ruleKey);
        // Configs whose key the catalogue does not know are dropped, so they never reach
        // ordered().
        if (!rule) continue;
        (rule->kind == RuleKind::block ? settings.m_block : settings.m_score).append(config);
    }
    return settings;
}

QList<PriorityConfig> PrioritySettings::defaults() {
    QList<PriorityConfig> configs;
    for (const SchedulingRule& rule : SchedulingRuleCatalog::all()) {
        // Rules marked alwaysOn get no config at all.
        if (rule.alwaysOn) continue;
        PriorityConfig config = PriorityConfig::defaultFor(rule, configs.size());
        config.isEnabled = true;
        config.params = Json::object();
        configs.append(config);
    }
    return configs;
}

int PrioritySettings::weightFor(int position) {
    // Any position outside the table, negative or past its end, takes the last weight; position -1
    // gives the same weight as a position beyond the eighth.
    return position >= 0 && position < int(scoreWeights.size()) ? scoreWeights[size_t(position)] : scoreWeights.back();
}

QList<PriorityConfig> PrioritySettings::ordered() const { return m_block + m_score; }

bool PrioritySettings::setEnabled(const QString& ruleKey, bool enabled) {
    // Only the first config with that key and a different state is changed; one already in the
    // wanted state is passed over.
    for (QList<PriorityConfig>* list : {&m_block, &m_score})
        for (PriorityConfig& config : *list)
            if (config.ruleKey == ruleKey && config.isEnabled != enabled) {
                config = config.copyWith(enabled);
                return true;
            }
    return false;
}

bool PrioritySettings::moveScore(int from, int to) {
    if (from < 0 || from >= m_score.size() || to < 0 || to > m_score.size()) return false;
    // `to` names a gap, and QList::move wants an index. From 0 to 4 in a list of four, `to`
    // becomes 3 and the rule goes last. From 2 to 3, `to` becomes 2, so the rule stays where it is
    // and nothing changes.
    if (from < to) --to;
    if (from == to) return false;
    m_score.move(from, to);
    return true;
}

bool PrioritySettings::setRestLimit(const QString& name, int value) {
    if (value <= 0) return false;
    for (PriorityConfig& config : m_block) {
        if (config.ruleKey != RuleKeys::restPeriod) continue;
        const std::string key = name.toStdString();
        const auto stored = config.params.find(key);
        // The stored number is compared as a double with the int, so 11.0 equals 11 and counts as
        // no change.
        if (stored != config.params.end() && stored->is_number() && stored->get<double>() == value) return false;
        Json params = config.params;
        params[key] = value;
        // No enabled state is passed, only the new params.
        config = config.copyWith(std::nullopt, params);
        return true;
    }
    return false;
}

int PrioritySettings::restLimit(const QString& name) const {
    const std::string key = name.toStdString();
    for (const PriorityConfig& config : m_block) {
        if (config.ruleKey != RuleKeys::restPeriod) continue;
        const auto stored = config.params.find(key);
        // The int cast truncates, so a stored 10.7 reads as 10.
        if (stored != config.params.end() && stored->is_number()) return int(stored->get<double>());
    }
    const SchedulingRule* rule = SchedulingRuleCatalog::byKey(RuleKeys::restPeriod);
    const auto fallback = rule->defaultParams.find(key);
    // Used when no blocking config stores the limit; a missing or non-integer default gives 0.
    return fallback != rule->defaultParams.end() && fallback->is_number_integer() ? fallback->get<int>() : 0;
}
