/*
 * Builds AssignmentMap values by reserving room for every pair, then setting each slot in turn,
 * and reads back a slot's holder as a pointer.
 */
#include "services/engine/assignment_map.h"

AssignmentMap::AssignmentMap(std::initializer_list<Entry> entries) {
    reserve(qsizetype(entries.size()));
    for (const auto& [slotId, staff] : entries) set(slotId, staff);
}

AssignmentMap AssignmentMap::fromFilled(const std::vector<std::pair<QString, EmployeeModel>>& filled) {
    AssignmentMap map;
    map.reserve(qsizetype(filled.size()));
    for (const auto& [slotId, staff] : filled) map.set(slotId, staff);
    return map;
}

AssignmentMap AssignmentMap::fromEntries(const std::vector<Entry>& entries) {
    AssignmentMap map;
    map.reserve(qsizetype(entries.size()));
    for (const auto& [slotId, staff] : entries) map.set(slotId, staff);
    return map;
}

const EmployeeModel* AssignmentMap::staffAt(const QString& slotId) const {
    const auto* value = find(slotId);
    // find yields the stored optional or nothing, so both the lookup and the optional must be
    // non-empty before the member's address is returned.
    return value && *value ? &**value : nullptr;
}
