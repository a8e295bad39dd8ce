#pragma once
// What a proposal leaves the clients with: slots filled and left empty, and the
// days on which a client who needs visits gets none. Read by the auto-fill
// preview, the command line and the scheduler's measurements alike.
#include "services/engine/auto_scheduler.h"

struct ScheduleCoverage {
    qsizetype filled = 0;    // this run's placements
    qsizetype unfilled = 0;  // slots neither held before nor proposed
    // A client-day is a client and a day with at least one slot; it has no
    // visit when none of its slots is held or proposed.
    qsizetype clientDaysWithoutVisit = 0;
    qsizetype clientsWithoutVisit = 0;  // clients with at least one such day
};

// Slots are read as the scheduler reads them: invalid and repeated ones are passed over.
ScheduleCoverage scheduleCoverage(const QStringList& slotIds, const AssignmentMap& current,
                                  const ScheduleResult& result, const QList<ShiftPattern>& patterns);
