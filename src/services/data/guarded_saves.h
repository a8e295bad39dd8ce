#pragma once
// Saves of what a screen read and the manager then edited. Over a store
// whose file other programs may write too, each is stored only while the
// documents are still as the screen read them, checked in the write's own
// transaction; otherwise nothing is written and the save fails with
// ChangedElsewhereError in the manager's words. Over a store only this
// process writes they are the plain saves.
#include "models/models.h"
#include "services/engine/assignment_map.h"
#include "services/store/local_store.h"

#include <QDate>
#include <QFuture>

class DataService;

namespace GuardedSaves {

// Stores edited under asRead's identifier while the stored record still
// reads as asRead (the record the dialog opened with); one changed or
// deleted meanwhile is refused with "This record was changed by another
// program while you were editing. ...".
QFuture<void> saveEdited(DataService& data, const EmployeeModel& edited, const EmployeeModel& asRead);
QFuture<void> saveEdited(DataService& data, const ServiceUserModel& edited, const ServiceUserModel& asRead);
QFuture<void> saveEdited(DataService& data, const TrainingModel& edited, const TrainingModel& asRead);
QFuture<void> saveEdited(DataService& data, const ComplianceRecordModel& edited, const ComplianceRecordModel& asRead);
QFuture<void> saveEdited(DataService& data, const LocationModel& edited, const LocationModel& asRead);

// DataService::saveRotaRange for a range whose days were read as readDays
// (the documents of the collection written; a day without one was absent):
// refused with "This week was changed by another program while you were
// editing. ..." when any day of the range is no longer as read. Gives the
// documents written, which the next save of the same days expects.
QFuture<DocList> saveRotaRange(DataService& data, const QDate& first, const QDate& last,
                               const AssignmentMap& assignments, bool isDraft, const DocList& readDays);

}  // namespace GuardedSaves
