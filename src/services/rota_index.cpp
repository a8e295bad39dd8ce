/*
 * Precomputes lookups for rota checks. ShiftTable parses each shift pattern's clock and hours once
 * per id. StaffIndex groups the slot keys of an assignment map by staff id and is kept current
 * through add and remove. StaffFacts holds an employee's fields lowercased, with dates extracted,
 * for repeated comparison.
 */
#include "services/rota_index.h"

ShiftTable::ShiftTable(const QList<ShiftPattern>& patterns) {
    for (const auto& p : patterns) {
        // Duplicate ids keep the first pattern.
        if (m_byId.contains(p.id)) continue;
        Entry e{p, rota::readShiftClock(p), rota::defaultShiftHours};
        // Without a readable clock the hours stay at rota::defaultShiftHours, which hours() also
        // returns for unknown ids.
        if (e.clock) e.hours = rota::clockHours(*e.clock);
        m_byId.insert(p.id, e);
    }
}

const ShiftPattern* ShiftTable::find(const QString& id) const {
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? nullptr : &it->pattern;
}

const rota::ShiftClock* ShiftTable::clock(const QString& id) const {
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() || !it->clock ? nullptr : &*it->clock;
}

double ShiftTable::hours(const QString& id) const {
    const auto it = m_byId.constFind(id);
    return it == m_byId.constEnd() ? rota::defaultShiftHours : it->hours;
}

std::optional<IndexedSlot> indexSlot(const QString& key) {
    const rota::SlotParts parts = rota::splitSlot(key);
    if (!parts.isSlot) return std::nullopt;
    return IndexedSlot{key, parts.day, parts.patternId, rota::readDay(parts.day)};
}

StaffIndex::StaffIndex(const AssignmentMap& assignments) {
    for (const auto& [key, staff] : assignments) {
        if (!staff) continue;
        // Empty assignments, and keys that splitSlot does not treat as slots, are left out.
        if (auto slot = indexSlot(key)) m_byStaff[staff->id].push_back(std::move(*slot));
    }
}

const std::vector<IndexedSlot>& StaffIndex::entriesOf(const QString& staffId) const {
    // Unknown staff get a shared empty list, so a lookup never inserts into the index.
    static const std::vector<IndexedSlot> none;
    const auto it = m_byStaff.constFind(staffId);
    return it == m_byStaff.constEnd() ? none : *it;
}

void StaffIndex::add(const QString& staffId, const IndexedSlot& slot) { m_byStaff[staffId].push_back(slot); }

void StaffIndex::remove(const QString& staffId, const QString& key) {
    const auto it = m_byStaff.find(staffId);
    if (it == m_byStaff.end()) return;
    auto& entries = *it;
    // Only the first entry with the key is removed; a missing staff id or key does nothing.
    for (auto e = entries.begin(); e != entries.end(); ++e) {
        if (e->key == key) {
            entries.erase(e);
            return;
        }
    }
}

// Role and place are trimmed and lowercased, so comparisons ignore case and surrounding spaces.
StaffFacts::StaffFacts(const EmployeeModel& s)
    : staff(&s),
      contractExpired(s.contractStatus.toLower() == QLatin1String("expired")),
      role(s.role.trimmed().toLower()),
      place(s.placeOfService.trimmed().toLower()) {
    if (s.serviceEndDate) serviceEnd = s.serviceEndDate->date();
    holidays.reserve(size_t(s.holidays.size()));
    for (const auto& h : s.holidays) holidays.push_back(h.date());
}

bool StaffFacts::onHoliday(const QDate& day) const {
    for (const auto& h : holidays)
        if (h == day) return true;
    return false;
}
