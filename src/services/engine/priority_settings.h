#pragma once
// The rule settings as the manager edits them: the blocking rules and the
// scoring rules in their order, each change giving the list to store with
// saveRuleOrder (blocking rules first, then the scoring rules, so the stored
// levels are renumbered 0, 1, 2, ... after every change).
#include "services/engine/scheduling_rules.h"

#include <QList>
#include <QString>

class PrioritySettings {
public:
    PrioritySettings() = default;
    // Configs sorted by level; those the catalogue does not know are left out.
    static PrioritySettings fromConfigs(const QList<PriorityConfig>& configs);
    // Every configurable rule in catalogue order, each on (compliance_check
    // included) with no parameters, so the rest limits fall back to 11 and 6.
    static QList<PriorityConfig> defaults();
    // 5000, 1000, ... 100 by position, and 100 after the eighth.
    static int weightFor(int position);

    const QList<PriorityConfig>& blockConfigs() const { return m_block; }
    const QList<PriorityConfig>& scoreConfigs() const { return m_score; }
    // The list to store: blocking rules, then scoring rules in their order.
    QList<PriorityConfig> ordered() const;

    // Each gives whether anything changed.
    bool setEnabled(const QString& ruleKey, bool enabled);
    // Moves the scoring rule at `from` to the gap before position `to`
    // (0 .. count); a gap below the rule counts without it.
    bool moveScore(int from, int to);
    // A rest limit of rest_period ("minRestHours", "maxConsecutiveDays"):
    // stored when above 0 and different from the stored one.
    bool setRestLimit(const QString& name, int value);
    // The stored limit truncated to a whole number, or its default (11 or 6).
    int restLimit(const QString& name) const;

private:
    QList<PriorityConfig> m_block;
    QList<PriorityConfig> m_score;
};
