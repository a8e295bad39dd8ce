/*
 * Checks DataService as a whole over a temporary SQLite store. It covers the shared instance, the
 * id and actor helpers, and reading, writing and streaming each kept collection: staff, clients,
 * shift patterns, locations, trainings, compliance records, time-off requests, team leader
 * assignments, and organisation settings and logo files. Tests also write raw documents straight
 * to the store to show how unreadable ones are reported. Streams call back once on subscription
 * and again after each change, with the whole collection or an error. Insert failures planted in
 * the database show how failed writes are reported and that batched writes are kept all or
 * nothing.
 */
#include "services/data/data_service.h"

#include "support/scoped_env.h"
#include "support/store_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Lower-case canonical form, with version digit 4 and a variant digit of 8, 9, a or b.
const QRegularExpression uuidV4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

QStringList idsOf(const DocList& docs) {
    QStringList ids;
    for (const auto& doc : docs) ids.append(doc.id);
    return ids;
}

// Name defaults to the id, so a staff member needs only one argument.
EmployeeModel staff(const QString& id, const QString& name = {}) {
    EmployeeModel employee;
    employee.id = id;
    employee.name = name.isEmpty() ? id : name;
    return employee;
}

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The ids of each event of a change stream, or "error: <message>".
template <class T>
struct StreamLog {
    // One entry per callback, in order. An error becomes a single element, so it compares like a
    // list of ids.
    std::vector<QStringList> events;
    // The tests pass the log by std::ref so that events land in the object they inspect.
    void operator()(const Result<QList<T>>& result) {
        QStringList ids;
        if (!result.ok()) ids << "error: " + result.error();
        else
            for (const auto& record : result.value()) ids << record.id;
        events.push_back(ids);
    }
};

class DataServiceTest : public ::testing::Test {
protected:
    TempStore t;
    SqliteStore& store = *t.store;
    DataService service{t.store, t.dir.path()};

    // The raw stored map of one document, or a null Json when it is absent.
    Json stored(const QString& collection, const QString& id) {
        const auto doc = await(store.getById(collection, id));
        return doc ? doc->data : Json();
    }
};

// ---- Instance ------------------------------------------------------------

TEST(DataServiceInstance, AskingBeforeConfigureFailsWithTheBootHint) {
    // A fresh process, so no other test has configured the shared instance yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 means the expected message was thrown, 1 means a different message, and 2 means
    // no exception at all. The output must also contain the phrase.
    EXPECT_EXIT(
        {
            try {
                DataService::instance();
            } catch (const AppError& e) {
                std::fputs(e.what(), stderr);
                std::exit(e.message() == QStringLiteral("DataService.configure() must be called before "
                                                        "DataService.instance — see main().")
                              ? 0
                              : 1);
            }
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "must be called before");
}

TEST(DataServiceInstance, ConfigureMakesTheInstanceOverThatStore) {
    TempStore t;
    // This configures the shared instance for the rest of the process.
    DataService::configure(t.store, t.dir.path());
    await(DataService::instance().addLocation("Leicester"));
    EXPECT_EQ(await(t.store->getAll(Collections::locations)).size(), 1);
}

TEST(DataServiceIds, NewIdsAreLowerCaseVersionFourUuids) {
    QSet<QString> seen;
    // 50 ids, all distinct and all matching the pattern.
    for (int i = 0; i < 50; ++i) {
        const QString id = DataService::newId();
        EXPECT_TRUE(uuidV4.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(DataServiceIds, LocalActorComesFromUserThenUsernameThenLocal) {
    const QByteArray alice = "alice", bob = "bob", empty = "";
    struct Case {
        const QByteArray* user;
        const QByteArray* username;
        QString expected;
    };
    // An empty USER is treated like an unset one and falls through to USERNAME; with neither set,
    // the actor is local.
    const Case cases[] = {
        {&alice, &bob, "alice"},
        {nullptr, &bob, "bob"},
        {&empty, &bob, "bob"},
        {nullptr, nullptr, "local"},
    };
    for (const auto& c : cases) {
        // Scoped per case, so each case starts from the restored environment.
        ScopedEnv env;
        env.set("USER", c.user);
        env.set("USERNAME", c.username);
        EXPECT_EQ(DataService::localActor(), c.expected);
    }
}

// ---- Staff and clients ---------------------------------------------------

TEST_F(DataServiceTest, AddEmployeeUsesTheGivenIdOrANewUuid) {
    const QString given = await(service.addEmployee(staff("x1", "Ann")));
    EXPECT_EQ(given, "x1");
    EXPECT_EQ(stored(Collections::employees, "x1")["name"], "Ann");

    // An empty id asks for a fresh UUID.
    const QString fresh = await(service.addEmployee(staff("", "Ben")));
    EXPECT_TRUE(uuidV4.match(fresh).hasMatch()) << fresh.toStdString();
    EXPECT_EQ(stored(Collections::employees, fresh)["name"], "Ben");
}

TEST_F(DataServiceTest, AddServiceUserUsesTheGivenIdOrANewUuidAndWritesItIntoTheMap) {
    ServiceUserModel known, fresh;
    known.id = "c1";
    EXPECT_EQ(await(service.addServiceUser(known)), "c1");
    const QString id = await(service.addServiceUser(fresh));
    EXPECT_TRUE(uuidV4.match(id).hasMatch()) << id.toStdString();
    // The id is written inside the stored map too, not just used as the document key.
    EXPECT_EQ(stored(Collections::serviceUsers, id)["id"], toStd(id));
    EXPECT_EQ(idsOf(await(store.getAll(Collections::serviceUsers))).size(), 2);
}

TEST_F(DataServiceTest, StaffAndClientStreamsGiveTheWholeCollectionAfterEveryWrite) {
    QObject context;
    StreamLog<EmployeeModel> staffLog;
    StreamLog<ServiceUserModel> clientLog;
    auto staffStream = service.streamEmployees(&context, std::ref(staffLog));
    auto clientStream = service.streamServiceUsers(&context, std::ref(clientLog));
    // The first event arrives on subscription, before any write.
    ASSERT_TRUE(spinUntil([&] { return staffLog.events.size() == 1 && clientLog.events.size() == 1; }));

    await(service.addEmployee(staff("b")));
    await(service.addEmployee(staff("a")));
    await(service.deleteEmployee("b"));
    // A raw document whose role is a number, which the employee reader refuses, so the fifth staff
    // event is an error instead of a list.
    await(store.put(Collections::employees, "z", Json{{"role", 3}}));
    ServiceUserModel client;
    client.id = "c1";
    await(service.addServiceUser(client));
    await(service.deleteAllServiceUsers());

    // Five staff events: subscription, three service writes and the raw put. Three client events:
    // subscription, the add and the delete-all.
    ASSERT_TRUE(spinUntil([&] { return staffLog.events.size() == 5 && clientLog.events.size() == 3; }));
    EXPECT_EQ(staffLog.events[0], QStringList{});
    EXPECT_EQ(staffLog.events[1], QStringList{"b"});
    // Ids come back sorted, not in the order they were added.
    EXPECT_EQ(staffLog.events[2], (QStringList{"a", "b"}));
    EXPECT_EQ(staffLog.events[3], QStringList{"a"});
    ASSERT_EQ(staffLog.events[4].size(), 1);
    EXPECT_TRUE(staffLog.events[4][0].startsWith(R"(error: Could not read "z" in employees: )"))
        << staffLog.events[4][0].toStdString();
    EXPECT_EQ(clientLog.events, (std::vector<QStringList>{{}, {"c1"}, {}}));
}

TEST_F(DataServiceTest, DeletingRemovesOnlyTheNamedDocument) {
    struct Case {
        QString collection;
        std::function<QFuture<void>(const QString&)> remove;
    };
    const Case cases[] = {
        {Collections::employees, [&](const QString& id) { return service.deleteEmployee(id); }},
        {Collections::serviceUsers, [&](const QString& id) { return service.deleteServiceUser(id); }},
        {Collections::trainings, [&](const QString& id) { return service.deleteTraining(id); }},
        {Collections::complianceRecords, [&](const QString& id) { return service.deleteComplianceRecord(id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection.toStdString());
        await(store.putAll(c.collection, {{"keep", Json::object()}, {"gone", Json::object()}}));
        await(c.remove("gone"));
        // Deleting an id that does not exist succeeds and changes nothing.
        await(c.remove("never-there"));
        EXPECT_EQ(idsOf(await(store.getAll(c.collection))), QStringList{"keep"});
    }

    // Deleting every client leaves the other collections alone.
    await(service.deleteAllServiceUsers());
    EXPECT_TRUE(await(store.getAll(Collections::serviceUsers)).isEmpty());
    EXPECT_EQ(idsOf(await(store.getAll(Collections::employees))), QStringList{"keep"});
}

TEST_F(DataServiceTest, AnUnreadableRecordEmptiesTheDisplayListsAndIsReportedByTheTryVariants) {
    await(service.addEmployee(staff("a")));
    // A name stored as a number, and a client whose staff_required_am is stored as 2.0, are both
    // unreadable.
    await(store.put(Collections::employees, "bad", Json{{"name", 5}}));
    ServiceUserModel client;
    client.id = "c1";
    await(service.addServiceUser(client));
    await(store.put(Collections::serviceUsers, "c2", Json{{"staff_required_am", 2.0}}));

    // Plain fetches turn the failure into an empty list, dropping the readable records too.
    EXPECT_TRUE(await(service.fetchEmployees()).isEmpty());
    EXPECT_TRUE(await(service.fetchServiceUsers()).isEmpty());

    const auto employees = await(service.tryFetchEmployees());
    ASSERT_FALSE(employees.ok());
    // The error names the collection and the document id in quotes, followed by the reader's
    // reason.
    EXPECT_TRUE(employees.error().startsWith(R"(Could not read "bad" in employees: )")) << employees.error().toStdString();
    const auto clients = await(service.tryFetchServiceUsers());
    ASSERT_FALSE(clients.ok());
    EXPECT_TRUE(clients.error().startsWith(R"(Could not read "c2" in service_users: )")) << clients.error().toStdString();

    // Once the bad document is gone, the try variant succeeds again.
    await(store.remove(Collections::employees, "bad"));
    const auto readable = await(service.tryFetchEmployees());
    ASSERT_TRUE(readable.ok());
    ASSERT_EQ(readable.value().size(), 1);
    EXPECT_EQ(readable.value()[0].id, "a");
}

TEST_F(DataServiceTest, FetchEmployeeByIdGivesNoneWhenMissingOrUnreadable) {
    await(service.addEmployee(staff("a", "Ann")));
    await(store.put(Collections::employees, "bad", Json{{"holidays", "soon"}}));
    const auto found = await(service.fetchEmployeeById("a"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "Ann");
    // An unreadable record gives no value, the same as a missing one.
    EXPECT_FALSE(await(service.fetchEmployeeById("bad")).has_value());
    EXPECT_FALSE(await(service.fetchEmployeeById("nobody")).has_value());
}

TEST_F(DataServiceTest, FailedWritesCarryTheirFixedPrefix) {
    // Plants an insert failure for these three documents, so each write below fails with the
    // planted message after its own fixed prefix.
    failInsertOf(t.databasePath(), Collections::employees, "e1");
    failInsertOf(t.databasePath(), Collections::serviceUsers, "c1");
    failInsertOf(t.databasePath(), Collections::rotaDraftDays, "2026-03-03");
    ServiceUserModel client;
    client.id = "c1";

    EXPECT_EQ(awaitError(service.updateEmployee("e1", staff("e1"))), "Failed to update employee: Planted failure");
    EXPECT_EQ(awaitError(service.updateServiceUser("c1", client)), "Failed to update service user: Planted failure");
    EXPECT_EQ(awaitError(service.saveRotaRange(QDate(2026, 3, 2), QDate(2026, 3, 8), {}, true)),
              "Failed to save rota range: Planted failure");
    // The week is saved in one go, so a failure on the 3 March day leaves no draft days at all.
    EXPECT_TRUE(await(store.getAll(Collections::rotaDraftDays)).isEmpty());
}

TEST_F(DataServiceTest, AvailabilityChangesReplaceWholeMonthsAndKeepTheOthers) {
    EmployeeModel ann = staff("a");
    ann.availability["2026-03"] = {{"Mon_am", false}, {"Tue_am", false}};
    ann.availability["2026-04"] = {{"Wed_pm", false}};
    await(service.addEmployee(ann));

    AvailabilityMap changes;
    // March is replaced whole: its Mon_am and Tue_am entries go and only the new key stays. April
    // is untouched and May is added.
    changes["2026-03"] = {{"2026-03-05_am", true}};
    changes["2026-05"] = {{"Fri_am", false}};
    await(service.updateEmployeeAvailability("a", changes));

    const auto updated = await(service.fetchEmployeeById("a"));
    ASSERT_TRUE(updated.has_value());
    AvailabilityMap expected;
    expected["2026-03"] = {{"2026-03-05_am", true}};
    expected["2026-04"] = {{"Wed_pm", false}};
    expected["2026-05"] = {{"Fri_am", false}};
    EXPECT_EQ(updated->availability, expected);

    // For an unknown id nothing is created.
    await(service.updateEmployeeAvailability("nobody", changes));
    EXPECT_FALSE(await(store.getById(Collections::employees, "nobody")).has_value());
}

TEST_F(DataServiceTest, GroupMembershipFailingHalfWayLeavesBothCollectionsUnchanged) {
    ServiceUserModel client;
    client.id = "c1";
    client.group = "North";
    await(service.addServiceUser(client));
    await(service.addEmployee(staff("a")));
    // Only writing staff member b fails.
    failInsertOf(t.databasePath(), Collections::employees, "b");

    ServiceUserModel changed = client;
    changed.assignedStaffIds = {"a", "b"};
    EmployeeModel ann = staff("a"), bob = staff("b");
    ann.assignedGroups = bob.assignedGroups = {"c1"};
    // The client's staff list and a's groups stay empty and b is absent, so no part of the failed
    // batch was kept.
    EXPECT_EQ(awaitError(service.batchUpdateGroupMembership(changed, {ann, bob})), kPlantedFailure);
    EXPECT_EQ(stored(Collections::serviceUsers, "c1")["assigned_staff_ids"], Json::array());
    EXPECT_EQ(stored(Collections::employees, "a")["assigned_groups"], Json::array());
    EXPECT_EQ(idsOf(await(store.getAll(Collections::employees))), QStringList{"a"});

    // Once the planted failure is lifted, the same batch stores all three changes, keeping the
    // client's group.
    stopFailingInserts(t.databasePath(), Collections::employees, "b");
    await(service.batchUpdateGroupMembership(changed, {ann, bob}));
    EXPECT_EQ(stored(Collections::serviceUsers, "c1")["assigned_staff_ids"], Json::array({"a", "b"}));
    EXPECT_EQ(stored(Collections::serviceUsers, "c1")["group"], "North");
    EXPECT_EQ(stored(Collections::employees, "b")["assigned_groups"], Json::array({"c1"}));
}

TEST_F(DataServiceTest, BatchAddGivesNewClientsIdsAndKeepsGivenOnes) {
    ServiceUserModel fresh, known;
    fresh.name = "New";
    known.id = "k1";
    known.name = "Known";
    // One new client with no id and one with a given id.
    await(service.batchAddServiceUsers({fresh, known}));

    const auto clients = await(service.fetchServiceUsers());
    ASSERT_EQ(clients.size(), 2);
    for (const auto& client : clients) {
        if (client.name == "Known") EXPECT_EQ(client.id, "k1");
        else EXPECT_TRUE(uuidV4.match(client.id).hasMatch()) << client.id.toStdString();
        EXPECT_EQ(stored(Collections::serviceUsers, client.id)["id"], toStd(client.id));
    }
}

// ---- Shift patterns, locations, trainings ----------------------------------

TEST_F(DataServiceTest, AnEmptyStoreGetsTheTwoDefaultPatternsOnce) {
    const auto patterns = await(service.fetchShiftPatterns());
    ASSERT_EQ(patterns.size(), 2);
    // The defaults are am 08:00 to 14:00 and pm 14:00 to 20:00, with the same colour value.
    const QStringList expected[] = {{"am", "AM", "08:00", "14:00"}, {"pm", "PM", "14:00", "20:00"}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ((QStringList{patterns[i].id, patterns[i].name, patterns[i].startTime, patterns[i].endTime}), expected[i]);
        EXPECT_EQ(patterns[i].colorValue, 0xFFE0F2F1);
    }
    EXPECT_EQ(idsOf(await(store.getAll(Collections::shiftPatterns))), (QStringList{"am", "pm"}));

    // A second call reads what is stored instead of writing the defaults again.
    ShiftPattern renamed = patterns[0];
    renamed.name = "Morning";
    await(service.saveShiftPattern(renamed));
    await(service.deleteShiftPattern("pm"));
    // With am still stored, the deleted pm is not brought back and the rename sticks.
    const auto again = await(service.fetchShiftPatterns());
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].name, "Morning");
}

TEST_F(DataServiceTest, LocationsAreStoredAsTheirNameUnderNewIds) {
    QObject context;
    std::vector<QStringList> events;
    // Collects the location names of each event, or error.
    auto subscription = service.streamLocations(&context, [&](const Result<QList<LocationModel>>& result) {
        QStringList names;
        if (result.ok())
            for (const auto& location : result.value()) names << location.name;
        else names << "error";
        events.push_back(names);
    });
    ASSERT_TRUE(spinUntil([&] { return events.size() == 1; }));

    await(service.addLocation("Leicester"));
    const DocList docs = await(store.getAll(Collections::locations));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(uuidV4.match(docs[0].id).hasMatch());
    // The stored map holds only the name; the id is the document key.
    EXPECT_EQ(docs[0].data, Json({{"name", "Leicester"}}));

    await(service.updateLocation(docs[0].id, "Derby"));
    await(service.deleteLocation(docs[0].id));
    ASSERT_TRUE(spinUntil([&] { return events.size() == 4; }));
    // Subscription, add, rename and delete each give one event.
    EXPECT_EQ(events, (std::vector<QStringList>{{}, {"Leicester"}, {"Derby"}, {}}));
}

TEST_F(DataServiceTest, TrainingsComeEarliestFirstAndAnUnreadableOneFailsTheStream) {
    TrainingModel late, early;
    late.id = "a-late";
    late.date = at(2026, 5, 1);
    early.id = "b-early";
    early.date = at(2026, 1, 10);
    await(service.saveTraining(late));
    await(service.saveTraining(early));

    // Ordered by date, not id: b-early comes first although a-late sorts first by id.
    const auto trainings = await(service.fetchTrainings());
    ASSERT_EQ(trainings.size(), 2);
    EXPECT_EQ(trainings[0].id, "b-early");
    EXPECT_EQ(trainings[1].id, "a-late");

    QObject context;
    std::vector<QString> events;
    auto subscription = service.streamTrainings(&context, [&](const Result<QList<TrainingModel>>& result) {
        // Records only the first training of each event, which is enough to see the order or the
        // error.
        events.push_back(result.ok() ? result.value().first().id : "error: " + result.error());
    });
    // A training with no date. The stream then reports an error for the whole collection rather
    // than the readable ones.
    await(store.put(Collections::trainings, "c-broken", Json{{"name", "No date"}}));
    ASSERT_TRUE(spinUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0], "b-early");
    EXPECT_TRUE(events[1].startsWith(R"(error: Could not read "c-broken" in trainings: )")) << events[1].toStdString();
}

TEST_F(DataServiceTest, ASavedTrainingWithoutIdGetsANewUuid) {
    TrainingModel training;
    training.name = "First aid";
    training.date = at(2026, 2, 9);
    await(service.saveTraining(training));
    const DocList docs = await(store.getAll(Collections::trainings));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_TRUE(uuidV4.match(docs[0].id).hasMatch()) << docs[0].id.toStdString();
    EXPECT_EQ(docs[0].data["name"], "First aid");
}

TEST_F(DataServiceTest, ComplianceRecordsComeInIdOrderAndTheirStreamFollowsSavesAndDeletes) {
    QObject context;
    StreamLog<ComplianceRecordModel> log;
    auto subscription = service.streamComplianceRecords(&context, std::ref(log));
    ASSERT_TRUE(spinUntil([&] { return log.events.size() == 1; }));

    ComplianceRecordModel dbs, licence;
    dbs.id = "k2";
    dbs.employeeId = "a";
    dbs.issueDate = at(2025, 6, 1);
    dbs.expiryDate = at(2028, 6, 1);
    licence.type = ComplianceRecordType::drivingLicense;
    licence.name = "Licence";
    licence.issueDate = at(2024, 1, 15);
    // The licence has no id, so it gets a UUID; it also has no expiry date.
    await(service.saveComplianceRecord(dbs));
    await(service.saveComplianceRecord(licence));

    // A new UUID begins with a hexadecimal digit, so it comes before "k2".
    const auto records = await(service.fetchComplianceRecords());
    ASSERT_EQ(records.size(), 2);
    const QString fresh = records[0].id;
    EXPECT_TRUE(uuidV4.match(fresh).hasMatch()) << fresh.toStdString();
    EXPECT_EQ(records[1].id, "k2");
    EXPECT_EQ(records[0].type, ComplianceRecordType::drivingLicense);
    // Dates read back equal those saved, to the minute.
    EXPECT_EQ(records[0].issueDate, at(2024, 1, 15));
    EXPECT_FALSE(records[0].expiryDate.has_value());
    EXPECT_EQ(records[1].expiryDate, at(2028, 6, 1));

    await(service.deleteComplianceRecord("k2"));
    ASSERT_TRUE(spinUntil([&] { return log.events.size() == 4; }));
    // Subscription, the two saves and the delete each give one event.
    EXPECT_EQ(log.events, (std::vector<QStringList>{{}, {"k2"}, {fresh, "k2"}, {fresh}}));
}

// ---- Time off and team leaders -------------------------------------------

Json request(const QString& employeeId, const QString& status, const QString& requestedAt, const QString& start = "2026-03-03",
             const QString& end = "2026-03-05") {
    // Builds a raw stored time-off request with dates as ISO text and an extra source key. Later
    // checks use it to show which keys the service keeps when it rewrites the document.
    return Json{{"employeeId", toStd(employeeId)}, {"startDate", toStd(start)}, {"endDate", toStd(end)},
                {"note", "Family"}, {"status", toStd(status)}, {"requestedAt", toStd(requestedAt)},
                {"source", "portal"}};
}

TEST_F(DataServiceTest, TimeOffListsAreFilteredAndOrderedByRequestTime) {
    // Request times in order: r3 on 1 Feb, r1 on 3 Feb, r4 on 4 Feb, r2 on 5 Feb.
    await(store.putAll(Collections::timeOffRequests, DocBatch{
        {"r1", request("a", "pending", "2026-02-03T10:00:00")},
        {"r2", request("a", "denied", "2026-02-05T10:00:00")},
        {"r3", request("b", "pending", "2026-02-01T10:00:00")},
        {"r4", request("a", "pending", "2026-02-04T10:00:00")},
    }));
    QStringList ofA, pending;
    for (const auto& r : await(service.fetchTimeOffRequests("a"))) ofA << r.id;
    for (const auto& r : await(service.fetchPendingTimeOffRequests())) pending << r.id;
    // For one staff member the newest request comes first, whatever its status. Pending requests
    // across everyone come oldest first.
    EXPECT_EQ(ofA, (QStringList{"r2", "r4", "r1"}));
    EXPECT_EQ(pending, (QStringList{"r3", "r1", "r4"}));
}

TEST_F(DataServiceTest, ApprovingAddsOnlyMissingDaysSortedAndMarksTheStoredRequest) {
    EmployeeModel ann = staff("a");
    // Ann already has 4 March at 13:45 and 1 April.
    ann.holidays = {at(2026, 4, 1), at(2026, 3, 4, 13, 45)};
    await(service.addEmployee(ann));
    await(store.put(Collections::timeOffRequests, "r1", request("a", "pending", "2026-02-03T10:00:00")));
    // One millisecond back, so a response stamped within the same millisecond still passes the
    // check below.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);

    const auto requests = await(service.fetchPendingTimeOffRequests());
    ASSERT_EQ(requests.size(), 1);
    await(service.approveTimeOffRequest(requests[0]));

    const auto updated = await(service.fetchEmployeeById("a"));
    ASSERT_TRUE(updated.has_value());
    // The request spans 3 to 5 March. 3 and 5 March are added at midnight, the existing 4 March
    // entry keeps its time and is not duplicated, and the list is sorted.
    EXPECT_EQ(updated->holidays,
              (QList<QDateTime>{at(2026, 3, 3), at(2026, 3, 4, 13, 45), at(2026, 3, 5), at(2026, 4, 1)}));

    const Json answered = stored(Collections::timeOffRequests, "r1");
    // The stored document keeps every original key, source included, with status approved and a
    // respondedAt added.
    Json expectedKeys = request("a", "approved", "2026-02-03T10:00:00");
    expectedKeys["respondedAt"] = answered["respondedAt"];
    // Comparing dumps also checks that no other key was added.
    EXPECT_EQ(answered.dump(), expectedKeys.dump());
    const auto respondedAt = dateFromJson(answered["respondedAt"]);
    ASSERT_TRUE(respondedAt.has_value());
    EXPECT_GE(*respondedAt, before);

    // Approving again adds nothing twice.
    await(service.approveTimeOffRequest(requests[0]));
    EXPECT_EQ(await(service.fetchEmployeeById("a"))->holidays.size(), 4);
}

TEST_F(DataServiceTest, ApprovingForAStaffMemberWhoIsGoneStillMarksTheRequest) {
    await(store.put(Collections::timeOffRequests, "r1", request("gone", "pending", "2026-02-03T10:00:00")));
    // The staff member does not exist; approval still marks the request and creates no staff
    // record.
    await(service.approveTimeOffRequest(await(service.fetchPendingTimeOffRequests())[0]));
    EXPECT_EQ(stored(Collections::timeOffRequests, "r1")["status"], "approved");
    EXPECT_FALSE(await(store.getById(Collections::employees, "gone")).has_value());
}

TEST_F(DataServiceTest, ApprovingForAnUnreadableStaffMemberFailsAndLeavesTheRequestPending) {
    // Holidays stored as a number make staff member a unreadable.
    await(store.put(Collections::employees, "a", Json{{"holidays", 3}}));
    await(store.put(Collections::timeOffRequests, "r1", request("a", "pending", "2026-02-03T10:00:00")));
    // Approval fails with the read error, and the request stays pending.
    const QString error = awaitError(service.approveTimeOffRequest(await(service.fetchPendingTimeOffRequests())[0]));
    EXPECT_TRUE(error.startsWith(R"(Could not read "a" in employees: )")) << error.toStdString();
    EXPECT_EQ(stored(Collections::timeOffRequests, "r1")["status"], "pending");
}

TEST_F(DataServiceTest, DenyingKeepsEveryOtherKeyAndIgnoresAMissingRequest) {
    await(store.put(Collections::timeOffRequests, "r1", request("a", "pending", "2026-02-03T10:00:00")));
    await(service.denyTimeOffRequest("r1", "Short staffed"));
    const Json denied = stored(Collections::timeOffRequests, "r1");
    Json expected = request("a", "denied", "2026-02-03T10:00:00");
    expected["responseNote"] = "Short staffed";
    expected["respondedAt"] = denied["respondedAt"];
    // Every original key stays; only status changes and responseNote and respondedAt are added.
    EXPECT_EQ(denied.dump(), expected.dump());
    EXPECT_TRUE(dateFromJson(denied["respondedAt"]).has_value());

    // Denying an unknown id succeeds and creates nothing.
    await(service.denyTimeOffRequest("missing", "x"));
    EXPECT_EQ(idsOf(await(store.getAll(Collections::timeOffRequests))), QStringList{"r1"});
}

TEST_F(DataServiceTest, TeamLeaderAssignmentsExcludeTheDayOfTo) {
    DocBatch docs;
    for (int day = 1; day <= 10; ++day) {
        // Ids t01 to t10, zero-padded, for 1 to 10 March at 09:30.
        docs.push_back({QStringLiteral("t%1").arg(day, 2, 10, QChar('0')),
                        Json{{"service_user_id", "c1"}, {"employee_id", "a"},
                             {"assignment_date", toStd(QDate(2026, 3, day).toString(Qt::ISODate) + "T09:30:00")}}});
    }
    await(store.putAll(Collections::teamLeaderAssignments, docs));
    // Monday 2 March to the following Monday 9 March.
    QList<int> days;
    for (const auto& a : await(service.fetchAssignmentsForDateRange(QDate(2026, 3, 2), QDate(2026, 3, 9))))
        days << a.assignmentDate.date().day();
    // 2 to 8 March. The from day is included, and 9 March, the to day, is left out even though its
    // assignment is at 09:30.
    EXPECT_EQ(days, (QList<int>{2, 3, 4, 5, 6, 7, 8}));
}

// ---- Organisation --------------------------------------------------------

TEST_F(DataServiceTest, OrganisationIsTheDefaultUntilStoredAndTheStreamFollowsIt) {
    // With nothing stored, the default has the fixed id organization, an empty name and no logo.
    const auto none = await(service.fetchOrganization());
    EXPECT_EQ(none.id, "organization");
    EXPECT_EQ(none.name, "");
    EXPECT_FALSE(none.logoUrl.has_value());

    QObject context;
    QStringList names;
    // The first callback comes on subscription with the default's empty name.
    auto subscription = service.getOrganizationStream(&context, [&](const Result<OrganizationModel>& result) {
        names << (result.ok() ? result.value().name : "error");
    });
    ASSERT_TRUE(spinUntil([&] { return names.size() == 1; }));

    OrganizationModel organization;
    organization.name = "Harbour Care";
    await(service.updateOrganization(organization));
    EXPECT_EQ(await(service.fetchOrganization()).name, "Harbour Care");
    // The saved map carries the fixed id inside it too.
    EXPECT_EQ(stored(Collections::settings, "organization")["id"], "organization");
    // An unrelated document in the same settings collection also triggers an event, repeating the
    // organisation's name.
    await(store.put(Collections::settings, "other", Json::object()));
    ASSERT_TRUE(spinUntil([&] { return names.size() == 3; }));
    EXPECT_EQ(names, (QStringList{"", "Harbour Care", "Harbour Care"}));
}

TEST_F(DataServiceTest, EachPickedLogoIsANewFileAndTheStoredOneIsNeverWrittenOver) {
    QTemporaryDir pictures;
    auto picture = [&](const QString& name, const QByteArray& bytes) {
        QFile file(pictures.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    // Logo copies go into a branding folder under the service's data directory.
    const QString branding = QDir(t.dir.path()).filePath("branding");

    const QString first = await(service.uploadOrganizationLogo(picture("mark.png", "one")));
    EXPECT_EQ(QFileInfo(first).absolutePath(), branding);
    // Copies are named starting logo- and keep the picked file's extension, lower-cased, as the
    // JPEG pick shows.
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("logo-")) << first.toStdString();
    EXPECT_EQ(QFileInfo(first).suffix(), "png");
    // Picking the stored logo itself copies it too, beside it.
    const QString again = await(service.uploadOrganizationLogo(first));
    const QString third = await(service.uploadOrganizationLogo(picture("PHOTO.JPEG", "three")));
    // Picking the stored copy yields a second file with a new name.
    EXPECT_NE(again, first);
    EXPECT_EQ(QFileInfo(third).suffix(), "jpeg");
    EXPECT_EQ(contents(first), "one");
    EXPECT_EQ(contents(again), "one");
    EXPECT_EQ(contents(third), "three");
    // Three picks, three files: none overwrote another.
    EXPECT_EQ(QDir(branding).entryList(QDir::Files).size(), 3);

    for (const char* name : {"notes.txt", "logo.svg", "noextension"})
        EXPECT_EQ(awaitError(service.uploadOrganizationLogo(picture(name, "x"))), "unsupported image type") << name;
    const QString error = awaitError(service.uploadOrganizationLogo(pictures.filePath("missing.png")));
    // A missing source fails with a read error and adds no file.
    EXPECT_TRUE(error.startsWith("Could not read ")) << error.toStdString();
    EXPECT_EQ(QDir(branding).entryList(QDir::Files).size(), 3);
}

TEST_F(DataServiceTest, RemovingALogoTouchesOnlyFilesInTheBrandingFolder) {
    QTemporaryDir pictures;
    const QString outside = pictures.filePath("mark.png");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mark");
    file.close();
    const QString copy = await(service.uploadOrganizationLogo(outside));

    // A path outside the branding folder is left in place.
    await(service.removeOrganizationLogo(outside));
    EXPECT_TRUE(QFile::exists(outside));
    await(service.removeOrganizationLogo(copy));
    EXPECT_FALSE(QFile::exists(copy));
    // Removing a copy that is already gone succeeds; awaitError gives an empty string for a future
    // that did not fail.
    EXPECT_EQ(awaitError(service.removeOrganizationLogo(copy)), "");
}

}  // namespace
