/*
 * Counts how a proposal leaves the week. Each distinct slot that splitSlot accepts counts as
 * occupied when it already has staff or the result proposes it. Slots are grouped by client and
 * day, so days with no occupied slot, and the clients who have such days, can be tallied.
 */
#include "services/engine/schedule_coverage.h"

#include "services/engine/text_hash.h"

#include <QSet>

ScheduleCoverage scheduleCoverage(const QStringList& slotIds, const AssignmentMap& current,
                                  const ScheduleResult& result, const QList<ShiftPattern>& patterns) {
    QSet<QString> proposed;
    for (const auto& [slotId, staff] : result.assignments) proposed.insert(slotId);
    const rota::KnownPatterns known(patterns);

    ScheduleCoverage coverage;
    coverage.filled = qsizetype(result.assignments.size());
    QSet<QString> seen;
    TextMap<bool> visited;  // client and day -> some slot of it is occupied
    TextMap<QString> clientOf;
    for (const auto& id : slotIds) {
        const rota::SlotParts parts = rota::splitSlot(id, known);
        if (!parts.isSlot || seen.contains(id)) continue;
        seen.insert(id);
        const bool occupied = current.staffAt(id) || proposed.contains(id);
        if (!occupied) ++coverage.unfilled;
        const QString key = parts.clientId + QChar(0x1f) + parts.day;  // a client identifier may hold "_"
        // The OR keeps a client-day marked visited once any of its slots is occupied, whatever
        // order the slots arrive in.
        visited[key] = visited[key] || occupied;
        clientOf[key] = parts.clientId;
    }
    QSet<QString> clients;
    for (const auto& [key, wasVisited] : visited) {
        if (wasVisited) continue;
        ++coverage.clientDaysWithoutVisit;
        clients.insert(clientOf[key]);
    }
    coverage.clientsWithoutVisit = clients.size();
    return coverage;
}
