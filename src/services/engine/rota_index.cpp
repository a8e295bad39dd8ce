/*
 * Reads rota inputs once into lookup tables for the rules. Shift patterns get a position, a
 * readable clock and a length. Clients are found by identifier. Each assignment key is split by
 * indexSlot into an IndexedSlot carrying its date, hours, window and hashes. StaffIndex files that
 * slot under its staff member's number in an OwnEntries, which also keeps that person's working
 * days sorted.
 */
#include "services/engine/rota_index.h"

#include <algorithm>

ShiftTable::ShiftTable(const QList<ShiftPattern>& patterns) : m_known(patterns) {
    for (const auto& p : patterns) {
        // A repeated pattern id keeps its first entry; m_known still holds every input pattern.
        if (!m_byId.emplace(p.id, int(m_entries.size())).second) continue;
        Entry e{p, rota::readShiftClock(p), rota::defaultShiftHours};
        // The default length stands unless the pattern's times read as a clock.
        if (e.clock) e.hours = rota::clockHours(*e.clock);
        m_entries.push_back(std::move(e));
    }
}

int ShiftTable::indexOf(const QString& id) const {
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? -1 : it->second;
}

const ShiftPattern* ShiftTable::find(const QString& id) const {
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_entries[size_t(i)].pattern;
}

const rota::ShiftClock* ShiftTable::clockAt(int index) const {
    if (index < 0) return nullptr;
    const auto& clock = m_entries[size_t(index)].clock;
    return clock ? &*clock : nullptr;
}

double ShiftTable::hoursAt(int index) const {
    return index < 0 ? rota::defaultShiftHours : m_entries[size_t(index)].hours;
}

ClientTable::ClientTable(const QList<ServiceUserModel>& clients) {
    // emplace keeps the first of a repeated id. The table holds pointers into the caller's list,
    // so that list must outlive it.
    for (const auto& c : clients) m_byId.emplace(c.id, &c);
}

const ServiceUserModel* ClientTable::find(const QString& id, const ServiceUserModel* otherwise) const {
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? otherwise : it->second;
}

DayWindow dayWindow(const QDate& day, const rota::ShiftClock& clock) {
    const qint64 midnight = day.toJulianDay() * 1440;
    const qint64 start = qint64(clock.startHours) * 60 + clock.startMinutes;
    qint64 end = qint64(clock.endHours) * 60 + clock.endMinutes;
    // An end at or before the start runs into the next day. With 22:00 to 06:00, start is 1320 and
    // end 360, which becomes 1800. Equal times give a 24-hour window.
    if (end <= start) end += 1440;
    return DayWindow{midnight + start, midnight + end};
}

std::optional<IndexedSlot> indexSlot(const QString& key, const ShiftTable& shifts) {
    const rota::SlotParts parts = rota::splitSlot(key, shifts.known());
    // Keys that do not split as a slot are not indexed.
    if (!parts.isSlot) return std::nullopt;
    IndexedSlot slot;
    slot.key = key;
    slot.day = parts.day;
    slot.patternId = parts.patternId;
    slot.date = rota::readDay(parts.day);
    slot.shift = shifts.indexOf(parts.patternId);
    slot.hours = shifts.hoursAt(slot.shift);
    const rota::ShiftClock* clock = shifts.clockAt(slot.shift);
    // A window needs both a readable day and a readable clock; otherwise it stays empty.
    if (slot.date && clock) slot.window = dayWindow(*slot.date, *clock);
    slot.keyHash = TextHash{}(key);
    slot.shiftHash = shiftHash(slot.day, slot.patternId);
    return slot;
}

size_t shiftHash(const QString& day, const QString& patternId) {
    return TextHash{}(day) * 31 + TextHash{}(patternId);
}

void OwnEntries::add(IndexedSlot slot) {
    if (slot.date) {
        const qint64 day = slot.date->toJulianDay();
        // Inserting at upper_bound keeps the days sorted and allows repeats: two shifts on one day
        // add that day twice.
        m_days.insert(std::upper_bound(m_days.begin(), m_days.end(), day), day);
    }
    m_slots.push_back(std::move(slot));
}

void OwnEntries::remove(const QString& key) {
    const size_t hash = TextHash{}(key);
    const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                 [&](const IndexedSlot& e) { return e.keyHash == hash && e.key == key; });
    if (it == m_slots.end()) return;
    // Erases one copy of the day. Because add inserts one per dated entry, a copy exists here.
    if (it->date) m_days.erase(std::lower_bound(m_days.begin(), m_days.end(), it->date->toJulianDay()));
    m_slots.erase(it);
}

int OwnEntries::shiftsOn(qint64 julianDay) const {
    const auto range = std::equal_range(m_days.begin(), m_days.end(), julianDay);
    // equal_range spans every repeat of the day, so the count is that day's dated entries.
    return int(range.second - range.first);
}

double OwnEntries::hours() const {
    double total = 0;
    for (const auto& e : m_slots) total += e.hours;
    return total;
}

StaffIndex::StaffIndex(const AssignmentMap& assignments, const ShiftTable& shifts) {
    for (const auto& [key, staff] : assignments) {
        if (!staff) continue;
        // Null staff and keys indexSlot rejects are skipped, so a person is enrolled here only
        // when at least one key indexes.
        if (auto slot = indexSlot(key, shifts)) add(enrol(staff->id), std::move(*slot));
    }
}

int StaffIndex::enrol(const QString& staffId) {
    const auto [it, added] = m_numbers.emplace(staffId, int(m_people.size()));
    // A known id keeps its number and adds no new person.
    if (added) m_people.emplace_back();
    return it->second;
}

const OwnEntries& StaffIndex::entriesOf(const QString& staffId) const {
    // An unknown id gets a shared empty list and is not enrolled.
    static const OwnEntries none;
    const auto it = m_numbers.find(staffId);
    return it == m_numbers.end() ? none : m_people[size_t(it->second)];
}
