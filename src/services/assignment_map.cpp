/*
 * Keeps the entries in a vector, which gives the insertion order, and a hash from slot to vector
 * position, which gives lookup; every change keeps the two in step.
 */
#include "services/assignment_map.h"

AssignmentMap AssignmentMap::fromFilled(const std::vector<std::pair<QString, EmployeeModel>>& filled) {
    AssignmentMap map;
    map.m_entries.reserve(filled.size());
    for (const auto& [slotId, staff] : filled) map.set(slotId, staff);
    return map;
}

AssignmentMap AssignmentMap::fromEntries(const std::vector<Entry>& entries) {
    AssignmentMap map;
    map.m_entries.reserve(entries.size());
    for (const auto& [slotId, staff] : entries) map.set(slotId, staff);
    return map;
}

const EmployeeModel* AssignmentMap::staffAt(const QString& slotId) const {
    const auto it = m_index.constFind(slotId);
    if (it == m_index.constEnd()) return nullptr;
    const auto& value = m_entries[size_t(*it)].second;
    return value ? &*value : nullptr;
}

void AssignmentMap::set(const QString& slotId, std::optional<EmployeeModel> staff) {
    const auto it = m_index.constFind(slotId);
    if (it != m_index.constEnd()) {
        m_entries[size_t(*it)].second = std::move(staff);
        return;
    }
    // size() before the append is the new entry's position.
    m_index.insert(slotId, size());
    m_entries.emplace_back(slotId, std::move(staff));
}

bool AssignmentMap::remove(const QString& slotId) {
    const auto it = m_index.constFind(slotId);
    if (it == m_index.constEnd()) return false;
    const qsizetype at = *it;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + at);
    // Erasing shifts each later entry down one place, so their stored positions are rewritten:
    // removing position 1 of four moves the old positions 2 and 3 to 1 and 2.
    for (qsizetype i = at; i < size(); ++i) m_index[m_entries[size_t(i)].first] = i;
    return true;
}
