#pragma once
// The rota: slot identifier -> staff member or none, in the order in which
// keys were first set. The one form in which the rota is loaded, edited,
// judged, printed and saved.
#include "models/models.h"
#include "services/engine/ordered_slot_map.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class AssignmentMap : public OrderedSlotMap<std::optional<EmployeeModel>> {
public:
    AssignmentMap() = default;
    // A repeated slot keeps its first place and its last value.
    AssignmentMap(std::initializer_list<Entry> entries);
    static AssignmentMap fromFilled(const std::vector<std::pair<QString, EmployeeModel>>& filled);
    static AssignmentMap fromEntries(const std::vector<Entry>& entries);

    // The staff member holding the slot; nullptr when the key is missing or holds none.
    const EmployeeModel* staffAt(const QString& slotId) const;
};
