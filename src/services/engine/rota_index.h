#pragma once
// Read-once views of the inputs that the engine consults for every placement:
// shift patterns by identifier, and each staff member's entries of a rota (so
// that judging one placement costs the person's own entries, not the whole
// week), with every entry's day, pattern, length and time window read once.
#include "services/engine/assignment_map.h"
#include "services/engine/rota_slots.h"
#include "services/engine/text_hash.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class ShiftTable {
public:
    explicit ShiftTable(const QList<ShiftPattern>& patterns);
    // The first pattern with that identifier as a position in the table, or -1.
    int indexOf(const QString& id) const;
    // The first pattern with that identifier, or nullptr.
    const ShiftPattern* find(const QString& id) const;
    const ShiftPattern& patternAt(int index) const { return m_entries[size_t(index)].pattern; }
    // nullptr for an unknown pattern and for one whose times cannot be read.
    const rota::ShiftClock* clock(const QString& id) const { return clockAt(indexOf(id)); }
    const rota::ShiftClock* clockAt(int index) const;
    // The shift length of a slot in this pattern (7 when unknown or unreadable).
    double hours(const QString& id) const { return hoursAt(indexOf(id)); }
    double hoursAt(int index) const;
    const rota::KnownPatterns& known() const { return m_known; }

private:
    struct Entry {
        ShiftPattern pattern;
        std::optional<rota::ShiftClock> clock;
        double hours = rota::defaultShiftHours;
    };
    std::vector<Entry> m_entries;
    TextMap<int> m_byId;
    rota::KnownPatterns m_known;
};

// Clients by identifier; the first of a repeated identifier wins.
class ClientTable {
public:
    explicit ClientTable(const QList<ServiceUserModel>& clients);
    const ServiceUserModel* find(const QString& id, const ServiceUserModel* otherwise = nullptr) const;

private:
    TextMap<const ServiceUserModel*> m_byId;
};

// A shift's time window in minutes counted from the start of the Julian day
// count, so that windows of different days compare without an anchor day.
// Whole minutes: the differences equal those of anchored windows exactly.
struct DayWindow {
    qint64 start = 0;
    qint64 end = 0;
};
DayWindow dayWindow(const QDate& day, const rota::ShiftClock& clock);

// One rota entry of at least three parts, read once.
struct IndexedSlot {
    QString key;
    QString day;
    QString patternId;
    std::optional<QDate> date;
    int shift = -1;                   // the pattern's position in the shift table
    double hours = rota::defaultShiftHours;
    std::optional<DayWindow> window;  // with a date and readable times
    // Hashes of the key and of the day and pattern, so that the rules compare
    // entries with a slot by number before they compare text.
    size_t keyHash = 0, shiftHash = 0;
};
// The hash of a day and pattern as IndexedSlot and SlotView keep it.
size_t shiftHash(const QString& day, const QString& patternId);
std::optional<IndexedSlot> indexSlot(const QString& key, const ShiftTable& shifts);

// One staff member's entries in map order, and the days they work, kept
// sorted so that a run of consecutive days is counted without a set per query.
class OwnEntries {
public:
    auto begin() const { return m_slots.begin(); }
    auto end() const { return m_slots.end(); }

    void add(IndexedSlot slot);
    void remove(const QString& key);
    // Entries dated on that Julian day.
    int shiftsOn(qint64 julianDay) const;
    double hours() const;

private:
    std::vector<IndexedSlot> m_slots;
    std::vector<qint64> m_days;  // one per dated entry, sorted
};

// Each staff member's entries of a rota, in map order. A staff identifier is
// given a number once, so the scheduler's loops need no lookup by text.
class StaffIndex {
public:
    StaffIndex(const AssignmentMap& assignments, const ShiftTable& shifts);

    // The identifier's number, enrolled without entries when new.
    int enrol(const QString& staffId);
    int count() const { return int(m_people.size()); }

    const OwnEntries& entriesOf(const QString& staffId) const;
    const OwnEntries& entriesAt(int number) const { return m_people[size_t(number)]; }
    void add(int number, IndexedSlot slot) { m_people[size_t(number)].add(std::move(slot)); }
    void remove(int number, const QString& key) { m_people[size_t(number)].remove(key); }

private:
    TextMap<int> m_numbers;
    std::vector<OwnEntries> m_people;
};
