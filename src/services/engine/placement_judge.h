#pragma once
// The verdict and the score of one placement, computed from inputs read once
// for a whole batch (a screen's redraw, a conflict list, a scheduler run):
// rule settings, shift clocks, and trainings, compliance records and team
// leader assignments grouped by staff member or client. Every public engine
// operation goes through here, so a single call and a batch give the same answer.
#include "services/engine/rota_index.h"
#include "services/engine/rota_rules_engine.h"

#include <QSet>

// The effective rule settings as plain flags and weights.
struct RuleSwitches {
    explicit RuleSwitches(const RulePriorities& r);
    bool contract, compliance, training, holiday, availability, role, rest;
    qint64 minRestHours, maxConsecutiveDays;
    int maxHours, teamLeader, preferredStaff, minHours, continuity, groupMatch, locationMatch, contractTarget;
};

// A month and a day or weekday key of a staff member's availability, with
// their hashes, so that the candidate loops compare numbers before text.
struct AvailabilityKey {
    size_t monthHash = 0, keyHash = 0;
    QString month, key;

    AvailabilityKey() = default;
    AvailabilityKey(QString month, QString key);
};

// A slot as validation reads it: parts, day D, target pattern, client and the
// facts of the client's important dates and team leaders on D.
struct SlotView {
    QString slotId;
    rota::SlotParts parts;
    size_t idHash = 0, shiftHash = 0;  // as IndexedSlot keeps them
    QDate date;
    std::optional<QDate> dayRead;     // the day part read as a date: equal texts have equal values
    std::optional<DayWindow> window;  // none: no window to compare
    const ServiceUserModel* client = nullptr;
    QString monthKey, ownDayKey, weekdayKey;
    AvailabilityKey ownDayMark, weekdayMark;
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
    AvailabilityKey dayMark, weekdayMark;
    const ImportantDateModel* importantDate = nullptr;  // the first covering the day
    QStringList importantRoles;
    QString location;  // trimmed, lower case
    QSet<QString> assignedLeaders;
    // Hashes of the client's group and regular carers, compared with the staff
    // member's before their text is.
    size_t groupHash = 0;
    std::vector<size_t> regularHashes;
};

// A training or an expiring compliance record: a name and its calendar days.
struct DatedName {
    QString name;
    QDate first, last;
};

// What the rules read of a staff member, with its dates reduced to calendar
// days; made by the judge, which attaches the person's trainings and records.
struct StaffFacts {
    const EmployeeModel* staff;
    bool contractExpired;
    std::optional<QDate> serviceEnd;
    std::vector<QDate> holidays;
    QString role;   // trimmed, lower case
    QString place;  // trimmed, lower case
    std::vector<const DatedName*> trainings;  // in list order
    std::vector<const DatedName*> expiries;   // records with an expiry date, in list order
    size_t idHash = 0;
    std::vector<size_t> groupHashes;
    // The marked availability, sorted by the keys' hashes: the candidate loops
    // ask it for every slot. The texts are the staff record's own.
    struct Mark {
        size_t monthHash, keyHash;
        const QString* month;
        const QString* key;
        bool available;
    };
    std::vector<Mark> availability;
    // One bit per key hash modulo 64: most slots have no mark, and are told so
    // without a search.
    quint64 markedKeys = 0;

    bool onHoliday(const QDate& day) const;
    // The mark for that month and key, or none.
    const bool* availabilityMark(const AvailabilityKey& key) const;
};

// Of a staff member's own entries, what stands between them and a slot: the
// entries that block it one by one (same shift, overlap, too little rest) and
// the run of consecutive working days the slot would join. Lets the swap pass
// ask, for each entry in turn, whether giving up that entry frees the slot.
struct EntryBlockers {
    int conflicting = 0;  // counted up to two
    QString onlyConflict;  // the key of the one blocking entry
    size_t onlyConflictHash = 0;
    bool runTooLong = false;
    qint64 runFirst = 0, runLast = 0;  // Julian days
};

class PlacementJudge {
public:
    PlacementJudge(const QList<ShiftPattern>& patterns, const QDate& weekStart, const QList<TrainingModel>& trainings,
                   const QList<ComplianceRecordModel>& complianceRecords, const QList<PriorityConfig>& configs,
                   const QList<TeamLeaderAssignment>& teamLeaders);

    PlacementJudge(const PlacementJudge&) = delete;  // facts point into it
    PlacementJudge& operator=(const PlacementJudge&) = delete;

    const ShiftTable& shifts() const { return m_shifts; }
    const RuleSwitches& rules() const { return m_rules; }

    // The slot must have at least three parts.
    SlotView slotView(const QString& slotId, const rota::SlotParts& parts, const ServiceUserModel* client) const;
    ScoreView scoreView(const ServiceUserModel& client, const QString& patternId, const QDate& date) const;

    StaffFacts facts(const EmployeeModel& staff) const;

    // own: the staff member's entries of the rota.
    ValidationResult validate(const StaffFacts& staff, const OwnEntries& own, const SlotView& slot) const;
    // blocks() in three parts, for callers that keep verdicts between calls:
    // the checks that read only the person's records and the slot's day and
    // pattern (contract, compliance, training, holiday, availability), the
    // client's role requirement, and the person's entries.
    bool blockedOnDay(const StaffFacts& staff, const SlotView& slot) const;
    bool blockedByRole(const StaffFacts& staff, const SlotView& slot) const;
    bool blockedByEntries(const OwnEntries& own, const SlotView& slot) const;
    EntryBlockers entryBlockers(const OwnEntries& own, const SlotView& slot) const;
    // Whether the entries would still block the slot once `leaving` is given up.
    bool blocksWithout(const EntryBlockers& blockers, const OwnEntries& own, const SlotView& slot,
                       const IndexedSlot& leaving) const;
    CandidateScore score(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const;
    qint64 scoreTotal(const StaffFacts& staff, const ScoreView& slot, double projectedHours) const;
    // scoreTotal() in two parts, for callers that weigh one person in one slot at
    // several projected hours: what the slot gives, and what the hours give.
    qint64 slotScore(const StaffFacts& staff, const ScoreView& slot) const;
    qint64 hoursScore(const StaffFacts& staff, double projectedHours) const;

private:
    struct Leader {
        QString employeeId, shiftId;
        QDate date;
    };

    template <class Verdict>
    typename Verdict::Result judge(const StaffFacts& staff, const OwnEntries& own, const SlotView& slot) const;
    template <class Verdict>
    typename Verdict::Result judgeDay(const StaffFacts& staff, const SlotView& slot) const;
    template <class Verdict>
    typename Verdict::Result judgeRole(const StaffFacts& staff, const SlotView& slot) const;
    template <class Verdict>
    typename Verdict::Result judgeEntries(const OwnEntries& own, const SlotView& slot) const;
    // One entry against the slot: the slot's own entry, the same shift or an
    // overlapping window; and the minutes of too short a rest between days.
    enum class Clash { none, itself, sameShift, overlap };
    static Clash clashOf(const IndexedSlot& entry, const SlotView& slot);
    std::optional<double> shortRest(const IndexedSlot& entry, const SlotView& slot) const;
    bool conflictsAlone(const IndexedSlot& entry, const SlotView& slot) const;
    // The run of consecutive working days through the slot's day.
    std::pair<qint64, qint64> workedRun(const OwnEntries& own, const QDate& day) const;
    template <class Sink>
    void scoreInto(Sink& sink, const StaffFacts& staff, const ScoreView& slot, double projectedHours) const;
    template <class Sink>
    void slotScoreInto(Sink& sink, const StaffFacts& staff, const ScoreView& slot) const;
    template <class Sink>
    void hoursScoreInto(Sink& sink, const StaffFacts& staff, double projectedHours) const;
    QSet<QString> leadersOf(const QString& clientId, const QDate& date, const QString& patternId, bool* any) const;

    ShiftTable m_shifts;
    QDate m_weekStart;
    RuleSwitches m_rules;
    std::vector<DatedName> m_trainings;
    std::vector<DatedName> m_expiries;
    TextMap<std::vector<const DatedName*>> m_trainingsByStaff;
    TextMap<std::vector<const DatedName*>> m_expiriesByStaff;
    TextMap<std::vector<Leader>> m_leadersByClient;
};
