// Time-off decisions and team leader assignments.
#include "services/data/data_service.h"

#include "services/data/data_service_support.h"
#include "services/data/holiday_days.h"

#include <algorithm>

using namespace DataServiceSupport;

namespace {

// Turns every document of the time-off collection into a request model with the shared readDocs
// and fromDoc helpers.
QList<TimeOffRequestModel> readRequests(const DocList& docs) {
    return readDocs<TimeOffRequestModel>(docs, Collections::timeOffRequests, fromDoc<TimeOffRequestModel>);
}

// Stores the request's map again with the answer's keys set; every other
// key stays as stored. A request that is gone is left gone.
QFuture<void> answerRequest(std::shared_ptr<LocalStore> store, const QString& requestId, Json answer) {
    // This is a read and then a separate write. unwrap flattens the future from putRecord, so the
    // caller's future finishes only when the write does.
    return store->getById(Collections::timeOffRequests, requestId)
        .then([store, answer = std::move(answer)](const std::optional<StoredDoc>& doc) -> QFuture<void> {
            // A missing request resolves to an already finished future, so answering a deleted
            // request reports success without writing.
            if (!doc) return readyVoid();
            Json data = doc->data;
            for (const auto& [key, value] : answer.items()) data[key] = value;
            return putRecord<TimeOffRequestModel>(*store, Collections::timeOffRequests, doc->id, std::move(data));
        })
        .unwrap();
}

}  // namespace

// Returns only this staff member's requests, newest first. stable_sort keeps store order among
// requests with the same requestedAt.
QFuture<QList<TimeOffRequestModel>> DataService::fetchTimeOffRequests(const QString& staffId) {
    return m_store->getAll(Collections::timeOffRequests).then([staffId](const DocList& docs) {
        QList<TimeOffRequestModel> requests;
        for (const auto& request : readRequests(docs))
            if (request.employeeId == staffId) requests.append(request);
        std::stable_sort(requests.begin(), requests.end(), [](const auto& a, const auto& b) {
            return a.requestedAt > b.requestedAt;
        });
        return requests;
    });
}

// Returns pending requests of all staff, oldest first, so the one waiting longest heads the list.
QFuture<QList<TimeOffRequestModel>> DataService::fetchPendingTimeOffRequests() {
    return m_store->getAll(Collections::timeOffRequests).then([](const DocList& docs) {
        QList<TimeOffRequestModel> requests;
        for (const auto& request : readRequests(docs))
            if (request.status == TimeOffRequestStatus::pending) requests.append(request);
        std::stable_sort(requests.begin(), requests.end(), [](const auto& a, const auto& b) {
            return a.requestedAt < b.requestedAt;
        });
        return requests;
    });
}

// There are two steps in order: the staff member's holidays gain the request's days, then the
// request is marked approved. The second continuation takes no future, so if the holiday write
// fails it does not run and the request stays as stored.
QFuture<void> DataService::approveTimeOffRequest(const TimeOffRequestModel& request) {
    auto store = m_store;
    // An unreadable staff member fails the approval: marking the request
    // approved without recording the days off would report a success that
    // did not happen.
    return m_store->getById(Collections::employees, request.employeeId)
        .then([store, request](const std::optional<StoredDoc>& doc) -> QFuture<void> {
            if (!doc) return readyVoid();
            const auto employee = readDoc(*doc, Collections::employees, fromDoc<EmployeeModel>);
            EmployeeChanges edit;
            // Only the calendar days of start and end count. For example, the 3rd to the 5th adds
            // three days, less any already among the holidays.
            edit.holidays = withHolidayDays(employee.holidays, request.startDate.date(), request.endDate.date());
            // The continuation holds the store pointer rather than this, so a DataService is built
            // over that store to call updateEmployee.
            return DataService(store).updateEmployee(employee.id, employee.copyWith(edit));
        })
        .unwrap()
        .then([store, requestId = request.id] {
            Json answer = Json::object();
            answer["status"] = "approved";
            // respondedAt is taken when this continuation runs, after the holidays were written,
            // not when approval was requested.
            answer["respondedAt"] = dateToJson(QDateTime::currentDateTime());
            return answerRequest(store, requestId, std::move(answer));
        })
        .unwrap();
}

// A denial writes only to the request: no holidays are touched. Status, note and time are merged
// over the stored request.
QFuture<void> DataService::denyTimeOffRequest(const QString& requestId, const QString& note) {
    Json answer = Json::object();
    answer["status"] = "denied";
    answer["responseNote"] = toStd(note);
    answer["respondedAt"] = dateToJson(QDateTime::currentDateTime());
    return answerRequest(m_store, requestId, std::move(answer));
}

// The range is half-open: it includes from's start of day and excludes to's start of day. From 1
// May to 8 May gives assignments dated any time on 1 to 7 May. RotaDataLoader passes the day after
// its last day so that the last day is included.
QFuture<QList<TeamLeaderAssignment>> DataService::fetchAssignmentsForDateRange(const QDate& from, const QDate& to) {
    const QDateTime start = from.startOfDay();
    const QDateTime end = to.startOfDay();
    return m_store->getAll(Collections::teamLeaderAssignments).then([start, end](const DocList& docs) {
        const auto all = readDocs<TeamLeaderAssignment>(docs, Collections::teamLeaderAssignments,
                                                        [](const StoredDoc& doc) { return TeamLeaderAssignment::fromMap(doc.data); });
        QList<TeamLeaderAssignment> inRange;
        for (const auto& assignment : all)
            if (assignment.assignmentDate >= start && assignment.assignmentDate < end) inRange.append(assignment);
        return inRange;
    });
}
