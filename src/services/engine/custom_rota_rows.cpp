/*
 * Turns a rota's assignment map into dated, named rows and then picks row positions by day range
 * and filters. customRotaRows splits each filled slot identifier into client, day and pattern,
 * attaches names and staff details, and sorts the rows by date. filterCustomRotaRows depends on
 * that date order to binary-search the range, so it must be given rows sorted as customRotaRows
 * leaves them.
 */
#include "services/engine/custom_rota_rows.h"

#include "services/engine/rota_slots.h"
#include "services/engine/text_hash.h"

#include <algorithm>

std::vector<CustomRotaRow> customRotaRows(const AssignmentMap& assignments, const QList<ServiceUserModel>& clients,
                                          const QList<ShiftPattern>& patterns) {
    // emplace keeps an existing key, so when ids repeat, the first client or pattern with that id
    // supplies the name.
    TextMap<QString> clientNames, patternNames;
    for (const ServiceUserModel& c : clients) clientNames.emplace(c.id, c.name);
    for (const ShiftPattern& p : patterns) patternNames.emplace(p.id, p.name);
    const auto lookup = [](const TextMap<QString>& names, const QString& id, const QString& fallback) {
        const auto it = names.find(id);
        return it == names.end() ? fallback : it->second;
    };
    const QString unknownClient = QStringLiteral("Unknown Client");
    const rota::KnownPatterns known(patterns);

    std::vector<CustomRotaRow> rows;
    rows.reserve(size_t(assignments.size()));
    for (const auto& [slotId, staff] : assignments) {
        // Empty slots give no row, and neither do identifiers that don't split into a slot or
        // whose day text doesn't read as a date.
        if (!staff) continue;
        const rota::SlotParts parts = rota::splitSlot(slotId, known);
        if (!parts.isSlot) continue;
        const std::optional<QDate> day = rota::readDay(parts.day);
        if (!day) continue;
        CustomRotaRow row;
        row.date = *day;
        row.clientName = lookup(clientNames, parts.clientId, unknownClient);
        // A missing pattern shows its own identifier rather than a fixed label.
        row.shiftName = lookup(patternNames, parts.patternId, parts.patternId);
        row.clientId = parts.clientId;
        row.patternId = parts.patternId;
        row.staffId = staff->id;
        row.staffName = staff->name;
        row.colorValue = staff->colorValue;
        rows.push_back(std::move(row));
    }
    // Only the date is compared, and the sort is stable, so rows of one day keep the map's
    // iteration order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CustomRotaRow& a, const CustomRotaRow& b) { return a.date < b.date; });
    return rows;
}

std::vector<int> filterCustomRotaRows(const std::vector<CustomRotaRow>& rows, const QDate& first, const QDate& last,
                                      const CustomRotaFilters& filters) {
    std::vector<int> picked;
    if (first > last) return picked;
    // lower_bound finds the first row dated on or after first, and upper_bound, searched from
    // there, finds the first row after last. For example, dates 1, 2, 2, 5 with first 2 and last 4
    // give positions 1 and 2.
    const auto begin = std::lower_bound(rows.begin(), rows.end(), first,
                                        [](const CustomRotaRow& row, const QDate& d) { return row.date < d; });
    const auto end = std::upper_bound(begin, rows.end(), last,
                                      [](const QDate& d, const CustomRotaRow& row) { return d < row.date; });
    picked.reserve(size_t(end - begin));
    for (auto it = begin; it != end; ++it) {
        // An unset filter passes every row, while a set one must equal the row's field exactly.
        if (filters.staffId && it->staffId != *filters.staffId) continue;
        if (filters.clientId && it->clientId != *filters.clientId) continue;
        if (filters.shiftId && it->patternId != *filters.shiftId) continue;
        // Positions index the whole rows vector, not the range.
        picked.push_back(int(it - rows.begin()));
    }
    return picked;
}
