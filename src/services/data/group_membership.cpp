/*
 * Works out which staff records must gain or lose the client's id in assignedGroups when a
 * client's member list changes, and then stores that result. changeGroupMembers only computes: it
 * compares the old and new lists as sets and touches each staff id at most once. It returns the
 * client with the new list, plus only those staff whose groups actually change. updateGroupMembers
 * first fetches the staff, then passes both sides to batchUpdateGroupMembership.
 */
#include "services/data/group_membership.h"

#include "models/app_error.h"
#include "services/data/data_service.h"

#include <QHash>
#include <QSet>

GroupMembershipChange changeGroupMembers(const ServiceUserModel& client, const QStringList& newMemberIds,
                                         const QList<EmployeeModel>& staff) {
    GroupMembershipChange change{client, {}};
    change.client.assignedStaffIds = newMemberIds;

    // The pointers point into staff, which outlives this function and is not modified here, so
    // they stay valid while the lambda runs.
    QHash<QString, const EmployeeModel*> byId;
    byId.reserve(staff.size());
    for (const auto& employee : staff) byId.insert(employee.id, &employee);
    // handled makes sure an id that appears twice in either list produces at most one change.
    QSet<QString> handled;

    auto changeStaff = [&](const QString& staffId, bool join) {
        if (handled.contains(staffId)) return;
        handled.insert(staffId);
        const EmployeeModel* employee = byId.value(staffId);
        // Nothing is appended when the id is unknown or the employee is already in the wanted
        // state. For example, a join is skipped when assignedGroups already holds the client id.
        if (!employee || employee->assignedGroups.contains(client.id) == join) return;
        QStringList groups = employee->assignedGroups;
        if (join) groups.append(client.id);
        else groups.removeAll(client.id);
        EmployeeChanges edit;
        edit.assignedGroups = groups;
        change.changedStaff.append(employee->copyWith(edit));
    };
    // The lists are compared as sets, so reordering the same members changes no staff record.
    const QSet<QString> before(client.assignedStaffIds.cbegin(), client.assignedStaffIds.cend());
    const QSet<QString> after(newMemberIds.cbegin(), newMemberIds.cend());
    for (const QString& id : newMemberIds)
        if (!before.contains(id)) changeStaff(id, true);
    for (const QString& id : client.assignedStaffIds)
        if (!after.contains(id)) changeStaff(id, false);
    return change;
}

QStringList withoutMember(const QStringList& memberIds, const QString& staffId) {
    QStringList rest = memberIds;
    rest.removeAll(staffId);
    return rest;
}

QFuture<ServiceUserModel> updateGroupMembers(DataService& data, const ServiceUserModel& client,
                                             const QStringList& newMemberIds) {
    return data.tryFetchEmployees()
        .then([&data, client, newMemberIds](const Result<QList<EmployeeModel>>& staff) {
            // A failed staff read throws here, which fails the chain before
            // batchUpdateGroupMembership writes anything.
            if (!staff.ok()) throw AppError(staff.error());
            const GroupMembershipChange change = changeGroupMembers(client, newMemberIds, staff.value());
            return data.batchUpdateGroupMembership(change.client, change.changedStaff).then([change] {
                return change.client;
            });
        })
        .unwrap();
}
