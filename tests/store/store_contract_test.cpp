// The store contract, one table of tests on both stores: the local data file
// and the PostgreSQL server. Whatever a screen, an import, a backup or the
// command line relies on must hold on either.
#include "models/changed_elsewhere_error.h"
#include "services/store/document_codec.h"

#include "support/store_recorder.h"
#include "support/store_sides.h"

#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

template <class Side>
class StoreContract : public ::testing::Test {
protected:
    // Declared before store, which is bound to side's store. Swapping the two members would bind
    // store to a side not yet built.
    Side side;
    DocumentStore& store = *side.store;
};

using Sides = ::testing::Types<SqliteSide, PostgresSide>;
struct SideNames {
    template <class T>
    static std::string GetName(int) {
        // These names appear in each test's full name, so a failure shows which store it came
        // from.
        return std::is_same_v<T, SqliteSide> ? "SqliteFile" : "PostgresServer";
    }
};
TYPED_TEST_SUITE(StoreContract, Sides, SideNames);

// ---- Reading what was written ---------------------------------------------

TYPED_TEST(StoreContract, DocumentsComeBackWithKeyOrderNumberKindsAndTextIntact) {
    auto& store = this->store;
    // Keys out of order, 2.0 beside integers, escapes and non-ASCII text. Comparing dump() text
    // checks the key order and the form of each number, not just equal values.
    const Json data = Json::parse(R"({"z": 1, "a": 2.0, "hours": 40.0, "name": "Zoë \"Q\" \\ 日本",
                                       "nested": {"b": [1, 2.5, null, true], "a": {}}, "empty": ""})");
    await(store.put("employees", "e1", data));
    const auto read = await(store.getById("employees", "e1"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data.dump(), data.dump());
    EXPECT_FALSE(await(store.getById("employees", "missing")).has_value());
    // The same id in another collection is not found, because ids are looked up within one
    // collection.
    EXPECT_FALSE(await(store.getById("service_users", "e1")).has_value());

    // What one store wrote, another opened on the same data reads.
    auto other = this->side.openAnother();
    EXPECT_EQ(await(other->getById("employees", "e1"))->data.dump(), data.dump());
    // The second store's queued jobs finish before it is destroyed at the end of the test.
    other->waitForQueuedJobs();
}

TYPED_TEST(StoreContract, IdsSortByteByByteInEveryListingAndRangesIncludeTheirEnds) {
    auto& store = this->store;
    // Case, digits, spaces, punctuation and non-ASCII ids. By bytes "10" sorts before "9", every
    // ASCII capital before "_x" and the lowercase ids, and "ä" before "é", both after "~".
    QStringList ids{"b", "a", "B", "Z", "é", "e", "10", "9", "a b", "ab", "a-b", "A", "ä", "_x", "~"};
    await(store.putAll("rota_days", batchOf(ids)));
    std::sort(ids.begin(), ids.end(), [](const QString& l, const QString& r) { return l.toUtf8() < r.toUtf8(); });

    EXPECT_EQ(idsOf(await(store.getAll("rota_days"))), ids);
    QStringList streamed;
    // forEach resolves to the number of documents it visited, and must visit them in the same
    // order that getAll lists them.
    EXPECT_EQ(await(store.forEach("rota_days", [&](const StoredDoc& d) { streamed << d.id; })), ids.size());
    EXPECT_EQ(streamed, ids);

    struct Range {
        QString first, last;
    };
    // Both ends are inclusive and compared as bytes. "9".."a" holds 9, A, B, Z, _x and a but not
    // "a b", which sorts after "a". "e".."é" holds e, ~, ä and é. "c".."d" holds nothing.
    for (const Range& range : {Range{"a", "b"}, Range{"A", "Z"}, Range{"9", "a"}, Range{"e", "é"}, Range{"c", "d"}}) {
        QStringList expected;
        for (const QString& id : ids)
            if (id.toUtf8() >= range.first.toUtf8() && id.toUtf8() <= range.last.toUtf8()) expected << id;
        EXPECT_EQ(idsOf(await(store.getIdRange("rota_days", range.first, range.last))), expected)
            << range.first.toStdString() << ".." << range.last.toStdString();
    }
}

TYPED_TEST(StoreContract, QuotesAndSqlInIdsAreStoredLiterally) {
    auto& store = this->store;
    // Ids carrying SQL, quotes, a dollar quote, a backslash and LIKE wildcards. If any reached a
    // statement as text rather than as a value, rows would vanish or match wrongly and the counts
    // below would differ.
    const QStringList ids{"x'); DELETE FROM documents; --", "\"q\"", "$a$", "back\\slash", "%_"};
    await(store.putAll("employees", batchOf(ids)));
    await(store.put("service_users", "keep", doc(1)));
    for (const QString& id : ids) EXPECT_TRUE(await(store.getById("employees", id)).has_value()) << id.toStdString();
    await(store.remove("employees", ids.first()));
    // Only the one removed id is gone, leaving four. service_users keeps its single document.
    EXPECT_EQ(await(store.getAll("employees")).size(), ids.size() - 1);
    EXPECT_EQ(idsOf(await(store.getAll("service_users"))), QStringList{"keep"});
}

TYPED_TEST(StoreContract, WritesTouchOnlyTheirRows) {
    auto& store = this->store;
    await(store.putAll("employees", batchOf({"a", "b", "c"})));
    await(store.putAll("trainings", batchOf({"a"})));
    await(store.put("employees", "b", doc(20)));
    await(store.remove("employees", "a"));
    // Removing an id that was never stored is not an error.
    await(store.remove("employees", "never"));
    // A later entry with the same id wins.
    await(store.putAll("locations", DocBatch{{"x", doc(1)}, {"y", doc(2)}, {"x", doc(3)}}));

    const DocList employees = await(store.getAll("employees"));
    EXPECT_EQ(idsOf(employees), (QStringList{"b", "c"}));
    EXPECT_EQ(employees[0].data, doc(20));
    EXPECT_EQ(await(store.getById("locations", "x"))->data, doc(3));
    // collections() lists only collections that hold documents, in name order. After deleteAll,
    // employees drops out of the list.
    EXPECT_EQ(await(store.collections()), (QStringList{"employees", "locations", "trainings"}));

    await(store.deleteAll("employees"));
    EXPECT_TRUE(await(store.getAll("employees")).isEmpty());
    EXPECT_EQ(await(store.collections()), (QStringList{"locations", "trainings"}));
}

// ---- Refusals ---------------------------------------------------------------

TYPED_TEST(StoreContract, RefusedWritesSayWhyAndLeaveTheStoreAsItWas) {
    auto& store = this->store;
    await(store.put("trainings", "keep", doc(1)));
    Json deep = Json::object();
    // 600 nested objects, past the 512-level limit that the expected message names.
    for (int i = 0; i < 600; ++i) deep = Json{{"x", deep}};
    // The text alone is maxDocumentBytes long, so the whole document with its key is over the
    // limit.
    const Json huge{{"text", std::string(DocumentCodec::maxDocumentBytes, 'x')}};
    const QString unknown = QStringLiteral(
        "\"nope\" is not one of Cobalune's collections (employees, service_users, shift_patterns, locations, "
        "trainings, compliance_records, time_off_requests, team_leader_assignments, settings, priority_configs, "
        "rota_draft_days, rota_days).");
    struct Case {
        const char* name;
        std::function<QFuture<void>(DocumentStore&)> write;
        QString error;
    };
    // Each write must fail with exactly its message. putCollections pairs a valid collection with
    // an unknown one, and "not an object" puts a good "b" first, so a partial write would leave
    // "b" in trainings.
    const Case cases[] = {
        {"put unknown", [](DocumentStore& s) { return s.put("nope", "a", doc(1)); }, unknown},
        {"putAll unknown", [](DocumentStore& s) { return s.putAll("nope", batchOf({"a"})); }, unknown},
        {"putCollections unknown",
         [](DocumentStore& s) { return s.putCollections({{"trainings", batchOf({"b"})}, {"nope", batchOf({"a"})}}); },
         unknown},
        {"replaceAll unknown", [](DocumentStore& s) { return s.replaceAll({{"nope", batchOf({"a"})}}); }, unknown},
        {"remove unknown", [](DocumentStore& s) { return s.remove("nope", "a"); }, unknown},
        {"deleteAll unknown", [](DocumentStore& s) { return s.deleteAll("nope"); }, unknown},
        {"not an object", [](DocumentStore& s) { return s.putAll("trainings", {{"b", doc(1)}, {"a", Json::array()}}); },
         R"(Document "a" in "trainings" is not a JSON object.)"},
        {"too deep", [&](DocumentStore& s) { return s.put("trainings", "a", deep); },
         R"(Document "a" in "trainings" is nested more than 512 levels deep.)"},
        {"too large", [&](DocumentStore& s) { return s.replaceAll({{"trainings", {{"a", huge}}}}); },
         R"(Document "a" in "trainings" is too large to store (16.1 MB; the limit is 16 MB).)"},
    };
    for (const Case& c : cases) EXPECT_EQ(awaitError(c.write(store)), c.error) << c.name;
    // After all nine refusals only the seeded document is left. No unknown collection was created,
    // and neither "a" nor "b" was stored.
    EXPECT_EQ(await(store.collections()), QStringList{"trainings"});
    EXPECT_EQ(idsOf(await(store.getAll("trainings"))), QStringList{"keep"});
}

TYPED_TEST(StoreContract, ARowThatIsNotAnObjectFailsEveryReadNamingIt) {
    auto& store = this->store;
    // 100000 nested arrays, far past the depth limit. The empty text in the cases above is refused
    // as not an object too.
    const QString deep = QString("[").repeated(100000) + QString("]").repeated(100000);
    struct Case {
        QString text;
        QString error;
    };
    const Case cases[] = {
        {"[1,2]", R"(Document "abc" in "employees" is not a JSON object.)"},
        {"{not json", R"(Document "abc" in "employees" is not a JSON object.)"},
        {"", R"(Document "abc" in "employees" is not a JSON object.)"},
        {deep, R"(Document "abc" in "employees" is nested more than 512 levels deep.)"},
    };
    // "abb" is a good row sorting just before "abc" and inside the range a..b. So each read meets
    // a valid document and then the bad one, and must still fail as a whole.
    await(store.put("employees", "abb", doc(1)));
    for (const auto& c : cases) {
        this->side.plantRow("employees", "abc", c.text);
        EXPECT_EQ(awaitError(store.getAll("employees")), c.error);
        EXPECT_EQ(awaitError(store.getById("employees", "abc")), c.error);
        EXPECT_EQ(awaitError(store.getIdRange("employees", "a", "b")), c.error);
        EXPECT_EQ(awaitError(store.forEach("employees", [](const StoredDoc&) {})), c.error);
    }
    // The store goes on after a failed read.
    EXPECT_EQ(await(store.getById("employees", "abb"))->data, doc(1));
}

// ---- Whole or not at all ----------------------------------------------------

TYPED_TEST(StoreContract, BulkWritesAreStoredWholeOrNotAtAll) {
    auto& store = this->store;
    struct Case {
        const char* name;
        std::function<QFuture<void>(DocumentStore&)> write;
    };
    // Each write includes an insert made to fail, "b" in employees or "y" in service_users. putAll
    // and putCollections rewrite "a" to doc(9) first, and replaceAll would remove "a" and "x", so
    // the checks below show whether those earlier steps were undone.
    const Case cases[] = {
        {"putAll", [](DocumentStore& s) { return s.putAll("employees", {{"a", doc(9)}, {"b", doc(2)}}); }},
        {"putCollections",
         [](DocumentStore& s) { return s.putCollections({{"employees", {{"a", doc(9)}}}, {"service_users", batchOf({"x", "y"})}}); }},
        {"replaceAll",
         [](DocumentStore& s) { return s.replaceAll({{"employees", batchOf({"c"})}, {"service_users", batchOf({"y"})}}); }},
        {"putAllIfStillAsRead",
         [](DocumentStore& s) { return s.putAllIfStillAsRead("employees", {{"a", doc(9)}, {"b", doc(2)}}, {}); }},
    };
    await(store.put("employees", "a", doc(1)));
    await(store.put("service_users", "x", doc(1)));
    // The recorder's first list is ["a"]. Any event from the four failed writes would appear in
    // heard.lists() below.
    Recorder heard;
    heard.watchAndHearFirst(store, "employees");
    this->side.failInsertOf("employees", "b");
    this->side.failInsertOf("service_users", "y");
    for (const Case& c : cases) {
        EXPECT_EQ(awaitError(c.write(store)), kPlantedFailure) << c.name;
        EXPECT_EQ(await(store.getById("employees", "a"))->data, doc(1)) << c.name;
        EXPECT_EQ(await(store.collections()), (QStringList{"employees", "service_users"})) << c.name;
        // Exactly the two seeded documents, "a" and "x", remain after each failed write.
        EXPECT_EQ(await(store.getAll("employees")).size() + await(store.getAll("service_users")).size(), 2) << c.name;
    }
    // The failed transactions were not left open: a later write commits and is heard once.
    this->side.stopFailingInserts("employees", "b");
    await(store.put("employees", "b", doc(2)));
    // Only the first list and the one from this put. None of the four failed writes produced an
    // event.
    EXPECT_EQ(heard.lists(), (std::vector<QStringList>{{"a"}, {"a", "b"}}));
    EXPECT_FALSE(heard.offThread);
}

TYPED_TEST(StoreContract, AHeldRunIsSeenByNobodyElseUntilItEndsAndEndsWholeOrNotAtAll) {
    auto& store = this->store;
    await(store.put("employees", "a", doc(1)));
    Recorder heard;
    heard.watchAndHearFirst(store, "employees");

    // The same run is made twice: first dropped, then committed.
    for (const bool commit : {false, true}) {
        std::shared_ptr<HeldRun> run = await(store.holdRun());
        await(run->store()->put("employees", "b", doc(2)));
        await(run->store()->putCollections({{"employees", batchOf({"c"})}, {"trainings", batchOf({"t"})}}));
        // Inside the run its own writes are already visible.
        EXPECT_EQ(idsOf(await(run->store()->getAll("employees"))), (QStringList{"a", "b", "c"}));
        // Everyone else waits for the run.
        QFuture<DocList> outside = store.getAll("employees");
        // The 50 ms give an unblocked read time to finish, so a read that is still pending shows
        // the run holds everyone else back.
        spinFor(50);
        EXPECT_FALSE(outside.isFinished());
        await(run->end(commit));
        // The outside read resolves only after end, with the state end left. A dropped run leaves
        // "a" alone, and a committed one adds "b" and "c".
        EXPECT_EQ(idsOf(await(outside)), commit ? (QStringList{"a", "b", "c"}) : QStringList{"a"});
    }
    // "t" exists only from the committed pass, so the dropped pass's trainings write was undone
    // too.
    EXPECT_EQ(idsOf(await(store.getAll("trainings"))), QStringList{"t"});
    // Listeners heard of the committed run once, and nothing of the dropped one.
    spinUntil([&] { return heard.events.size() >= 2; });
    EXPECT_EQ(heard.lists(), (std::vector<QStringList>{{"a"}, {"a", "b", "c"}}));
}

TYPED_TEST(StoreContract, HeldWritesWithAFailedWriteStoreNothing) {
    auto& store = this->store;
    await(store.put("employees", "a", doc(1)));
    this->side.failInsertOf("employees", "bad");

    // Writes after holdWrites are gathered until endHeldWrites decides whether they are stored.
    await(store.holdWrites());
    await(store.put("employees", "b", doc(2)));
    EXPECT_EQ(awaitError(store.put("employees", "bad", doc(3))), kPlantedFailure);
    // Every later write fails with the same message; nothing is stored on its own.
    EXPECT_EQ(awaitError(store.put("employees", "c", doc(4))), kPlantedFailure);
    EXPECT_EQ(awaitError(store.endHeldWrites(true)), kPlantedFailure);
    // Even "b", whose own put succeeded before the failure, is absent.
    EXPECT_EQ(idsOf(await(store.getAll("employees"))), QStringList{"a"});
    this->side.stopFailingInserts("employees", "bad");

    // A held run that succeeds is stored whole.
    await(store.holdWrites());
    await(store.put("employees", "b", doc(2)));
    await(store.remove("employees", "a"));
    await(store.endHeldWrites(true));
    // A separate store sees only "b", so both the put and the removal of "a" were committed to the
    // shared data.
    auto other = this->side.openAnother();
    EXPECT_EQ(idsOf(await(other->getAll("employees"))), QStringList{"b"});
    other->waitForQueuedJobs();
}

// ---- Change streams -------------------------------------------------------

TYPED_TEST(StoreContract, WatchersGetTheCollectionThenOneWholeListPerWrite) {
    auto& store = this->store;
    await(store.put("employees", "a", doc(1)));
    // trainings is never written, employees is written every time, and service_users only by the
    // last two writes.
    Recorder employees, users, other;
    employees.watchAndHearFirst(store, "employees");
    users.watchAndHearFirst(store, "service_users");
    other.watchAndHearFirst(store, "trainings");

    await(store.put("employees", "b", doc(2)));
    // One putCollections gives one new list to each collection it touches.
    await(store.putCollections({{"employees", batchOf({"c"})}, {"service_users", batchOf({"x"})}}));
    // replaceAll swaps the whole store. employees becomes just "z", service_users is emptied, and
    // trainings, empty throughout, still gets one more empty list.
    await(store.replaceAll({{"employees", batchOf({"z"})}}));
    // Waits for the expected counts: four lists for employees and three for service_users.
    spinUntil([&] { return employees.events.size() >= 4 && users.events.size() >= 3; });

    EXPECT_EQ(employees.lists(), (std::vector<QStringList>{{"a"}, {"a", "b"}, {"a", "b", "c"}, {"z"}}));
    EXPECT_EQ(users.lists(), (std::vector<QStringList>{{}, {"x"}, {}}));
    EXPECT_EQ(other.lists(), (std::vector<QStringList>{{}, {}}));
    EXPECT_FALSE(employees.offThread);
}

TYPED_TEST(StoreContract, ABackupReadGivesTheCountThenEachCollectionInNameOrder) {
    auto& store = this->store;
    await(store.putAll("trainings", batchOf({"t2", "t1"})));
    await(store.putAll("employees", batchOf({"e1"})));
    // -1 shows a count callback that never ran.
    qint64 counted = -1;
    std::vector<std::pair<QString, QStringList>> seen;
    // The count callback runs once with the total across collections. The second callback gets
    // each collection in name order, with ids in byte order, so "t1" comes before "t2" although
    // "t2" was written first.
    await(store.readEveryCollection([&](qint64 n) { counted = n; },
                                    [&](const QString& name, const DocList& docs) { seen.emplace_back(name, idsOf(docs)); }));
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(seen, (std::vector<std::pair<QString, QStringList>>{{"employees", {"e1"}}, {"trainings", {"t1", "t2"}}}));
}

// ---- Two programs or computers on the same data ------------------------------

TYPED_TEST(StoreContract, AnotherStoresWritesReachWatchersAndAChangedDocumentRefusesTheSave) {
    auto& mine = this->store;
    // A second store on the same data, standing for another program or computer.
    std::shared_ptr<DocumentStore> theirs = this->side.openAnother();
    await(mine.put("employees", "a", doc(1)));
    Recorder heard;
    heard.watchAndHearFirst(mine, "employees");

    // My own write is no change from elsewhere.
    await(mine.put("employees", "b", doc(2)));
    // Theirs is heard: at once on the server, at the next look on the file.
    await(theirs->put("employees", "c", doc(3)));
    bool lookedElsewhere = false;
    EXPECT_TRUE(spinUntil([&] {
        // The call stands before the ||, so it runs on every spin. lookedElsewhere stays true once
        // any look found a change, since on the file side the change is heard only at such a look.
        lookedElsewhere = await(mine.refreshIfChangedElsewhere()) || lookedElsewhere;
        return lookedElsewhere && heard.events.size() >= 3;
    }));
    EXPECT_EQ(heard.lists(), (std::vector<QStringList>{{"a"}, {"a", "b"}, {"a", "b", "c"}}));
    // Once caught up, a further look finds nothing. Mine's own write of "b" was never counted as a
    // change from elsewhere.
    EXPECT_FALSE(await(mine.refreshIfChangedElsewhere()));

    // A save of what I read goes through while it is still stored ...
    const Json read = await(mine.getById("employees", "a"))->data;
    // The stored document is passed as an empty optional when it does not exist, so this check
    // compares it with what was read.
    auto stillAsRead = [read](const std::optional<Json>& stored) { return stored == read; };
    await(mine.putAllIfStillAsRead("employees", {{"a", doc(10)}}, {{"a", stillAsRead}}));
    // ... and is refused, whole, once they changed it: both see their version.
    const Json mineRead = await(mine.getById("employees", "a"))->data;
    await(theirs->put("employees", "a", doc(11)));
    // The check on "a" fails after theirs wrote doc(11). Neither "a" = 12 nor the unchecked "d" is
    // stored.
    const QString refusal = awaitError(mine.putAllIfStillAsRead(
        "employees", {{"a", doc(12)}, {"d", doc(4)}},
        {{"a", [mineRead](const std::optional<Json>& stored) { return stored == mineRead; }}}));
    // side.elsewhere is each side's own wording for where the change came from.
    EXPECT_EQ(refusal, QStringLiteral("\"a\" in employees was changed %1 since it was read.").arg(this->side.elsewhere));
    EXPECT_EQ(await(mine.getById("employees", "a"))->data, doc(11));
    EXPECT_EQ(await(theirs->getById("employees", "a"))->data, doc(11));
    EXPECT_FALSE(await(theirs->getById("employees", "d")).has_value());
    // The refusing store keeps that wording, readable through ConcurrentStore.
    EXPECT_EQ(dynamic_cast<ConcurrentStore&>(mine).changedElsewhereBy(), this->side.elsewhere);

    // A document they created where I read none is a change too.
    await(theirs->put("employees", "new", doc(5)));
    // A check of !s expects no document. Theirs created one, so the save is refused as a change.
    EXPECT_EQ(awaitError(mine.putAllIfStillAsRead("employees", {{"new", doc(6)}},
                                                  {{"new", [](const std::optional<Json>& s) { return !s; }}})),
              QStringLiteral("\"new\" in employees was changed %1 since it was read.").arg(this->side.elsewhere));
    // Theirs is a shared_ptr owned by the test, so its queued jobs finish before it is released.
    theirs->waitForQueuedJobs();
}

}  // namespace
