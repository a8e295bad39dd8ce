#pragma once
// The verdict and the score of one placement, computed from inputs read once
// for a whole batch (a screen's redraw, a conflict list, a scheduler run):
// rule settings, shift clocks, and trainings, compliance records and team
// leader assignments grouped by staff member or client. Every public engine
// operation goes through here, so a single call and a batch give the same answer.
#include "services/rota_index.h"
#include "services/rota_rules_engine.h"

#include <QSet>

// The effective rule settings as plain flags and weights.
struct RuleSwitches {
    explicit RuleSwitches(const RulePriorities& r);
    bool contract, compliance, training, holiday, availability, role, rest;
    qint64 minRestHours, maxConsecutiveDays;
    int maxHours, teamLeader, preferredStaff, minHours, continuity, groupMatch, locationMatch, contractTarget;
};

// A slot as validation reads it: parts, day D, target pattern, client and the
// facts of the client's important dates and team leaders on D.
struct SlotView {
    QString slotId;
    rota::SlotParts parts;
    QDate date;
    const ShiftPattern* pattern = nullptr;
    const rota::ShiftClock* clock = nullptr;  // nullptr: no window to compare
    const ServiceUserModel* client = nullptr;
    QString monthKey, ownDayKey, weekdayKey;
    // Important dates covering D whose requirement names roles, in list order.
    std::vector<std::pair<const ImportantDateModel*, QStringList>> roleDates;
    bool teamLeaderAssigned = false;  // someone is assigned to lead this client, day and pattern
    QSet<QString> assignedLeaders;
};

// A slot as scoring reads it: client, pattern identifier and day.
struct ScoreView {
    const ServiceUserModel* client = nullptr;
    QString patternId;
    QDate date;
    QString monthKey, dayKey, weekdayKey;
    const ImportantDateModel* importantDate = nullptr;  // the first covering the day
    QStringList importantRoles;
    QString location;  // trimmed, lower case
    QSet<QString> assignedLeaders;
};

class PlacementJudge {
public:
    PlacementJudge(const QList<ShiftPattern>& patterns, const QDate& weekStart, const QList<TrainingModel>& trainings,
                   const QList<ComplianceRecordModel>& complianceRecords, const QList<PriorityConfig>& configs,
                   const QList<TeamLeaderAssignment>& teamLeaders);

    const ShiftTable& shifts() const { return m_shifts; }
    const RuleSwitches& rules() const { return m_rules; }

    // The slot must have at least three parts.
    SlotView slotView(const QString& slotId, const rota::SlotParts& parts, const ServiceUserModel* client) const;
    ScoreView scoreView(const ServiceUserModel& client, const QString& patternId, const QDate& date) const;

    // own: the staff member's entries of the rota, in map order.
    ValidationResult validate(const StaffFacts& staff, const std::vector<IndexedSlot>& own, const SlotView& slot) const;
    bool blocks(const StaffFacts& staff, const std::vector<IndexedSlot>& own, const SlotView& slot) const;
    CandidateScore score(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const;
    qint64 scoreTotal(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const;

private:
    struct Span {
        QString name;
        QDate first, last;
    };
    struct Leader {
        QString employeeId, shiftId;
        QDate date;
    };

    template <class Verdict>
    typename Verdict::Result judge(const StaffFacts& staff, const std::vector<IndexedSlot>& own,
                                   const SlotView& slot) const;
    template <class Sink>
    void scoreInto(Sink& sink, const StaffFacts& staff, const ScoreView& slot, double projectedHours) const;
    QSet<QString> leadersOf(const QString& clientId, const QDate& date, const QString& patternId, bool* any) const;

    ShiftTable m_shifts;
    QDate m_weekStart;
    RuleSwitches m_rules;
    std::vector<Span> m_trainings;
    QHash<QString, std::vector<int>> m_trainingsByStaff;
    QHash<QString, std::vector<Span>> m_expiriesByStaff;  // records with an expiry date, in list order
    QHash<QString, std::vector<Leader>> m_leadersByClient;
};
