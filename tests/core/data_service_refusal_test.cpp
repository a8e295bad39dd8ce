// A record whose stored map its own reader would refuse is never written:
// one such document would fail every later read of its whole collection.
#include "services/data/data_service.h"

#include "support/store_test_support.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

EmployeeModel staff(const QString& id) {
    EmployeeModel employee;
    employee.id = id;
    employee.name = id;
    return employee;
}

// The second holiday is a null QDateTime, which the refusal message reports as holiday 2, counting
// from one.
EmployeeModel staffWithUndatedHoliday(const QString& id) {
    EmployeeModel employee = staff(id);
    employee.holidays = {QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QDateTime()};
    return employee;
}

ServiceUserModel client(const QString& id) {
    ServiceUserModel user;
    user.id = id;
    user.name = id;
    return user;
}

// The important date has a type but no date, and is reported as important date 1.
ServiceUserModel clientWithUndatedImportantDate(const QString& id) {
    ServiceUserModel user = client(id);
    ImportantDateModel visit;
    visit.type = "Family Visit";
    user.importantDates = {visit};
    return user;
}

// These are the exact messages expected from every write path that stores a staff member or a
// client, whichever operation triggered it.
const QString kHolidayRefused = "Could not save staff member: holiday 2 must be a date";
const QString kImportantDateRefused = "Could not save client: important date 1: date is missing";

class DataServiceRefusalTest : public ::testing::Test {
protected:
    // Seeds one document in each collection the cases touch, the priority catalogue through its
    // first fetch. This gives snapshot content to compare and makes firstUnreadable exercise every
    // reader.
    void SetUp() override {
        await(service.addEmployee(staff("a")));
        await(service.addServiceUser(client("c1")));
        TrainingModel training;
        training.id = "t1";
        training.date = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
        await(service.saveTraining(training));
        ComplianceRecordModel check;
        check.id = "k1";
        check.issueDate = QDateTime(QDate(2025, 1, 6), QTime(0, 0));
        await(service.saveComplianceRecord(check));
        await(service.fetchPriorityConfigs());
    }

    // Every collection's documents as stored text.
    std::map<QString, std::string> snapshot() {
        // Keyed by collection name, with each collection dumped as one JSON object of id to stored
        // data, so one equality check covers every document in the store.
        std::map<QString, std::string> texts;
        for (const QString& collection : await(t.store->collections())) {
            Json docs = Json::object();
            for (const auto& doc : await(t.store->getAll(collection))) docs[toStd(doc.id)] = doc.data;
            texts[collection] = docs.dump();
        }
        return texts;
    }

    // The first read that fails, or "" when every collection still reads.
    QString firstUnreadable() {
        // Staff and clients use the try variants because the plain fetches give an empty list, not
        // an error, when a document cannot be read.
        if (const auto staff = await(service.tryFetchEmployees()); !staff.ok()) return staff.error();
        if (const auto clients = await(service.tryFetchServiceUsers()); !clients.ok()) return clients.error();
        // awaitError yields an empty string for a fetch that succeeds, so only a failing read
        // returns here.
        for (const QString& error : {awaitError(service.fetchTrainings()), awaitError(service.fetchComplianceRecords()),
                                     awaitError(service.fetchPriorityConfigs())})
            if (!error.isEmpty()) return error;
        return {};
    }

    TempStore t;
    // Members are built in declaration order, so t and its store exist before service is
    // constructed over them.
    DataService service{t.store, t.dir.path()};
};

TEST_F(DataServiceRefusalTest, AWriteThatWouldNotReadBackFailsAndChangesNothing) {
    struct Case {
        const char* operation;
        std::function<QFuture<void>(DataService&)> write;
        QString message;
    };
    // Each case wraps one write entry point as a QFuture<void> so the table can hold them alike.
    // The add methods return the new id, which the added then discards.
    const Case cases[] = {
        {"addEmployee",
         [](DataService& s) { return s.addEmployee(staffWithUndatedHoliday("b")).then([](const QString&) {}); },
         kHolidayRefused},
        {"updateEmployee", [](DataService& s) { return s.updateEmployee("a", staffWithUndatedHoliday("a")); },
         kHolidayRefused},
        {"addServiceUser",
         [](DataService& s) {
             // An empty id would normally get a new one; the refusal must still leave the store
             // exactly as it was.
             return s.addServiceUser(clientWithUndatedImportantDate("")).then([](const QString&) {});
         },
         kImportantDateRefused},
        {"updateServiceUser",
         [](DataService& s) { return s.updateServiceUser("c1", clientWithUndatedImportantDate("c1")); },
         kImportantDateRefused},
        {"batchAddServiceUsers (the readable one is not written either)",
         [](DataService& s) { return s.batchAddServiceUsers({client("c2"), clientWithUndatedImportantDate("c3")}); },
         kImportantDateRefused},
        {"batchUpdateGroupMembership, client refused",
         [](DataService& s) {
             // The client is refused even though staff member b is readable, and b must not be
             // added.
             return s.batchUpdateGroupMembership(clientWithUndatedImportantDate("c1"), {staff("b")});
         },
         kImportantDateRefused},
        {"batchUpdateGroupMembership, staff member refused (the client is not written either)",
         [](DataService& s) {
             // Here the client is readable and only staff member a is refused. Even so, the group
             // change on c1 and the new staff member b must not be stored: the whole batch is
             // refused together.
             ServiceUserModel moved = client("c1");
             moved.group = "North";
             return s.batchUpdateGroupMembership(moved, {staff("b"), staffWithUndatedHoliday("a")});
         },
         kHolidayRefused},
        {"saveTraining",
         [](DataService& s) {
             TrainingModel undated;
             undated.name = "Manual handling";
             return s.saveTraining(undated);
         },
         "Could not save training: date is missing"},
        {"saveComplianceRecord",
         [](DataService& s) {
             // This reuses the seeded id k1, so the refused save must also not overwrite the
             // existing readable record.
             ComplianceRecordModel unissued;
             unissued.id = "k1";
             unissued.name = "DBS";
             return s.saveComplianceRecord(unissued);
         },
         "Could not save compliance record: issueDate is missing"},
        {"saveRuleOrder",
         [](DataService& s) {
             // Fetches the seeded catalogue, then gives the last rule a JSON array as its params,
             // which the reader requires to be a map.
             QList<PriorityConfig> configs = await(s.fetchPriorityConfigs());
             configs.last().params = Json::array();
             return s.saveRuleOrder(configs);
         },
         R"(Could not save rule setting: "params" must be a map)"},
    };
    // All cases share one service and store, and each compares against its own snapshot taken just
    // before it runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        const auto before = snapshot();
        // The error text must match exactly. Then the dumped text of every collection must equal
        // the earlier one, and every collection must still read.
        EXPECT_EQ(awaitError(c.write(service)), c.message);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(firstUnreadable(), "");
    }
}

TEST_F(DataServiceRefusalTest, AnsweringARequestThatCannotBeReadLeavesItAsStored) {
    // Restored data may hold a request no answer can mend.
    const Json numberedNote{{"employeeId", "a"}, {"startDate", "2026-03-03"}, {"endDate", "2026-03-05"},
                            {"note", 5},         {"status", "pending"},       {"requestedAt", "2026-02-03T10:00:00"}};
    await(t.store->put(Collections::timeOffRequests, "r1", numberedNote));
    const QString refused = "Could not save time-off request: note must be text";

    // Denying rewrites the stored request, so it fails with the note error.
    EXPECT_EQ(awaitError(service.denyTimeOffRequest("r1", "Short staffed")), refused);
    TimeOffRequestModel request;
    request.id = "r1";
    request.employeeId = "a";
    request.startDate = QDateTime(QDate(2026, 3, 3), QTime(0, 0));
    request.endDate = request.startDate;
    // The model passed here has no note, yet the error concerns the stored one's note. Approving
    // therefore works on the stored document as well as on the model given.
    EXPECT_EQ(awaitError(service.approveTimeOffRequest(request)), refused);
    // Compares the raw stored map, showing that neither attempt changed it.
    EXPECT_EQ(await(t.store->getById(Collections::timeOffRequests, "r1"))->data, numberedNote);
}

}  // namespace
