#pragma once
// Read-once views of the inputs that the engine consults for every placement:
// shift patterns by identifier, each staff member's entries of a rota (so that
// judging one placement costs the person's own entries, not the whole week),
// and the facts of a staff member that the rules compare against a day.
#include "services/assignment_map.h"
#include "services/rota_slots.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class ShiftTable {
public:
    explicit ShiftTable(const QList<ShiftPattern>& patterns);
    // The first pattern with that identifier, or nullptr.
    const ShiftPattern* find(const QString& id) const;
    // nullptr for an unknown pattern and for one whose times cannot be read.
    const rota::ShiftClock* clock(const QString& id) const;
    // The shift length of a slot in this pattern (7 when unknown or unreadable).
    double hours(const QString& id) const;

private:
    struct Entry {
        ShiftPattern pattern;
        std::optional<rota::ShiftClock> clock;
        double hours = rota::defaultShiftHours;
    };
    QHash<QString, Entry> m_byId;
};

// One rota entry of at least three parts, read once.
struct IndexedSlot {
    QString key;
    QString day;
    QString patternId;
    std::optional<QDate> date;
};
std::optional<IndexedSlot> indexSlot(const QString& key);

// Each staff member's entries of a rota, in map order.
class StaffIndex {
public:
    StaffIndex() = default;
    explicit StaffIndex(const AssignmentMap& assignments);

    const std::vector<IndexedSlot>& entriesOf(const QString& staffId) const;
    void add(const QString& staffId, const IndexedSlot& slot);
    void remove(const QString& staffId, const QString& key);

private:
    QHash<QString, std::vector<IndexedSlot>> m_byStaff;
};

// What the rules read of a staff member, with its dates reduced to calendar days.
struct StaffFacts {
    explicit StaffFacts(const EmployeeModel& staff);

    const EmployeeModel* staff;
    bool contractExpired;
    std::optional<QDate> serviceEnd;
    std::vector<QDate> holidays;
    QString role;   // trimmed, lower case
    QString place;  // trimmed, lower case

    bool onHoliday(const QDate& day) const;
};
