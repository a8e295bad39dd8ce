#pragma once
// The in-memory rota: slot identifier -> staff member or none, in the order in
// which keys were first inserted. Setting an existing key keeps its place, as
// the engine's walks over the map depend on that order.
#include "models/models.h"

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class AssignmentMap {
public:
    using Entry = std::pair<QString, std::optional<EmployeeModel>>;

    AssignmentMap() = default;
    // From loaded (slot, staff) pairs; a repeated slot keeps its first place and its last value.
    static AssignmentMap fromFilled(const std::vector<std::pair<QString, EmployeeModel>>& filled);
    static AssignmentMap fromEntries(const std::vector<Entry>& entries);

    const std::vector<Entry>& entries() const { return m_entries; }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(const QString& slotId) const { return m_index.contains(slotId); }
    // The staff member holding the slot; nullptr when the key is missing or holds none.
    const EmployeeModel* staffAt(const QString& slotId) const;

    void set(const QString& slotId, std::optional<EmployeeModel> staff);
    bool remove(const QString& slotId);

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};
