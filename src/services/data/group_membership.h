#pragma once
// A client's care team is recorded on both sides: the client's
// assignedStaffIds and each member's assignedGroups. This works out what a new
// member list changes, for DataService::batchUpdateGroupMembership to store.
#include "models/models.h"

#include <QFuture>
#include <QList>
#include <QStringList>

class DataService;

struct GroupMembershipChange {
    ServiceUserModel client;           // with the new member list
    QList<EmployeeModel> changedStaff; // only the staff whose groups changed
};

// Added members gain the client's id in assignedGroups (unless they hold it
// already); removed members lose every occurrence of it. Identifiers with no
// staff member are kept in the list and touch no one.
GroupMembershipChange changeGroupMembers(const ServiceUserModel& client, const QStringList& newMemberIds,
                                         const QList<EmployeeModel>& staff);

// The member list without any occurrence of staffId.
QStringList withoutMember(const QStringList& memberIds, const QString& staffId);

// Reads the staff afresh, works out the change and stores the client and the
// changed staff in one transaction. Gives the updated client; a failed read
// stores nothing.
QFuture<ServiceUserModel> updateGroupMembers(DataService& data, const ServiceUserModel& client,
                                             const QStringList& newMemberIds);
