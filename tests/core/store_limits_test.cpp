// What the store refuses to write: documents over the size limit and names
// that are not the program's collections. A refused write stores nothing of
// itself, whichever operation carried it.
#include "services/backup/backup_service.h"
#include "services/store/collections.h"
#include "services/store/document_codec.h"
#include "services/store/sqlite_store.h"

#include "support/store_test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A document whose compact text is exactly `bytes` long.
Json docOfSize(qsizetype bytes) {
    const std::string frame = R"({"text":""})";
    return Json{{"text", std::string(size_t(bytes) - frame.size(), 'x')}};
}

const qsizetype kLimit = DocumentCodec::maxDocumentBytes;

// Every known collection's documents, to compare a store before and after.
std::vector<std::pair<QString, Json>> contents(SqliteStore& store) {
    std::vector<std::pair<QString, Json>> out;
    for (const QString& collection : Collections::all()) {
        Json docs = Json::array();
        for (const StoredDoc& doc : await(store.getAll(collection))) docs.push_back({toStd(doc.id), doc.data});
        out.emplace_back(collection, std::move(docs));
    }
    return out;
}

class StoreLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        await(store.putAll(Collections::employees, DocBatch{{"a", Json{{"name", "Ann"}}}, {"b", Json{{"name", "Bo"}}}}));
        await(store.put(Collections::rotaDays, "2026-03-02", Json{{"assignments", Json::object()}}));
    }

    TempStore t;
    SqliteStore& store = *t.store;
};

TEST(DocumentCodecLimit, ADocumentAtTheLimitIsStoredAndOneByteMoreIsRefused) {
    EXPECT_EQ(DocumentCodec::encode("employees", "a", docOfSize(kLimit)).size(), size_t(kLimit));
    try {
        DocumentCodec::encode("employees", "a", docOfSize(kLimit + 1));
        FAIL() << "a document over the limit was encoded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), R"(Document "a" in "employees" is too large to store (16.1 MB; the limit is 16 MB).)");
    }
}

TEST_F(StoreLimitsTest, RefusedWritesStoreNothingOfThemselves) {
    const Json big = docOfSize(kLimit + 1);
    const Json small = Json{{"name", "Changed"}};
    const QString tooLarge = R"(Document "big" in "employees" is too large to store)";
    const QString unknown = R"("notes" is not one of Cobalune's collections (employees, service_users,)";
    struct Case {
        const char* name;
        std::function<QFuture<void>()> write;
        QString error;  // the start of the message
    };
    const Case cases[] = {
        {"too large put", [&] { return store.put("employees", "big", big); }, tooLarge},
        {"too large last in a batch",
         [&] { return store.putAll("employees", DocBatch{{"a", small}, {"c", small}, {"big", big}}); }, tooLarge},
        {"too large first in a batch",
         [&] { return store.putAll("employees", DocBatch{{"big", big}, {"a", small}}); }, tooLarge},
        {"too large in a later collection",
         [&] {
             return store.putCollections(
                 {{"rota_days", DocBatch{{"2026-03-02", small}}}, {"employees", DocBatch{{"a", small}, {"big", big}}}});
         },
         tooLarge},
        {"too large in a restore",
         [&] { return store.replaceAll({{"employees", DocBatch{{"a", small}, {"big", big}}}}); }, tooLarge},
        {"unknown put", [&] { return store.put("notes", "a", small); }, unknown},
        {"unknown batch", [&] { return store.putAll("notes", DocBatch{{"a", small}}); }, unknown},
        {"unknown among known collections",
         [&] { return store.putCollections({{"employees", DocBatch{{"a", small}}}, {"notes", DocBatch{{"n", small}}}}); },
         unknown},
        {"unknown, empty, among known collections",
         [&] { return store.putCollections({{"employees", DocBatch{{"a", small}}}, {"notes", DocBatch{}}}); }, unknown},
        {"unknown delete", [&] { return store.remove("notes", "a"); }, unknown},
        {"unknown delete all", [&] { return store.deleteAll("notes"); }, unknown},
        {"unknown in a restore",
         [&] { return store.replaceAll({{"employees", DocBatch{{"a", small}}}, {"notes", DocBatch{{"n", small}}}}); },
         unknown},
    };
    const auto before = contents(store);
    for (const Case& c : cases) {
        EXPECT_TRUE(awaitError(c.write()).startsWith(c.error)) << c.name << ": " << awaitError(c.write()).toStdString();
        EXPECT_EQ(contents(store), before) << c.name;
    }
    // The refusals left no transaction open: the next write commits.
    await(store.put("employees", "c", small));
    EXPECT_EQ(await(store.getById("employees", "c"))->data, small);
}

TEST_F(StoreLimitsTest, EveryKnownCollectionTakesWritesAndReadsOfAnyNameWork) {
    for (const QString& collection : Collections::all()) {
        await(store.put(collection, "x", Json{{"n", 1}}));
        await(store.remove(collection, "x"));
    }
    // A name no version writes reads as empty rather than failing, so an
    // export carries whatever the file holds.
    EXPECT_TRUE(await(store.getAll("notes")).isEmpty());
}

TEST_F(StoreLimitsTest, ForEachHandsOverTheDocumentsOfGetAllInOrder) {
    DocList seen;
    EXPECT_EQ(await(store.forEach("employees", [&seen](const StoredDoc& doc) { seen.append(doc); })), 2);
    const DocList all = await(store.getAll("employees"));
    ASSERT_EQ(seen.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(seen[i].id, all[i].id);
        EXPECT_EQ(seen[i].data, all[i].data);
    }
    runSql(t.databasePath(), "INSERT INTO documents VALUES ('employees', 'c', '[]')");
    EXPECT_EQ(awaitError(store.forEach("employees", [](const StoredDoc&) {})),
              R"(Document "c" in "employees" is not a JSON object.)");
}

TEST_F(StoreLimitsTest, ABackupWithAnUnknownCollectionIsRefusedBeforeTheSafetyBackup) {
    const QString backupDir = QDir(t.dir.path()).filePath("backups");
    BackupService backups(t.store, "1.2.0", backupDir);
    Json collections = {{"employees", {{"z", {{"name", "Zed"}}}}}, {"notes", {{"n", {{"text", "hello"}}}}}};
    const Json file = {{"format", "penderak-cobalune-backup"}, {"formatVersion", 1}, {"appVersion", "1.2.0"},
                       {"createdAt", "2026-03-05T09:15:02.000"}, {"documentCount", 2}, {"collections", collections}};
    const QByteArray text = QByteArray::fromStdString(file.dump(2));
    const QString refusal = "That backup has a 'notes' section, which is not Cobalune data, so it cannot be restored.";

    const auto before = contents(store);
    EXPECT_EQ(awaitError(backups.inspect(text)), refusal);
    EXPECT_EQ(awaitError(backups.restore(text)), refusal);
    EXPECT_EQ(contents(store), before);
    EXPECT_TRUE(QDir(backupDir).entryList(QDir::Files).isEmpty());
}

TEST_F(StoreLimitsTest, ARestoreWithATooLargeDocumentChangesNothing) {
    BackupService backups(t.store, "1.2.0", QDir(t.dir.path()).filePath("backups"));
    const Json collections = {{"employees", {{"z", {{"name", "Zed"}}}, {"big", docOfSize(kLimit + 1)}}}};
    const Json file = {{"format", "penderak-cobalune-backup"}, {"formatVersion", 1}, {"collections", collections}};
    const auto before = contents(store);
    EXPECT_TRUE(awaitError(backups.restore(QByteArray::fromStdString(file.dump())))
                    .startsWith(R"(Document "big" in "employees" is too large to store (16.1 MB)"));
    EXPECT_EQ(contents(store), before);
}

}  // namespace
