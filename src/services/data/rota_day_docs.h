#pragma once
// Rota day documents: the assignments read from them, and those a save
// writes (one per calendar day, each with exactly its own filled slots, when
// and by whom).
#include "services/engine/assignment_map.h"
#include "services/store/local_store.h"

#include <QDate>
#include <QList>
#include <QString>

// The filled slots of the stored days, each with its staff member; slots
// naming someone not in the staff list are left out. A day whose
// "assignments" is not a map fails the read, naming the day.
AssignmentMap rotaAssignmentsOf(const DocList& days, const QString& collection, const QList<EmployeeModel>& staff);

// The documents of the days from first to last. Slots whose day is
// unreadable or outside the range are not written anywhere.
DocBatch rotaDayDocs(const QDate& first, const QDate& last, const AssignmentMap& assignments);
