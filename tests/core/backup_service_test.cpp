/*
 * Tests the backup service against a temporary store. Export writes the whole store as
 * two-space-indented JSON. Automatic backups are named and pruned in a backup folder. A file's
 * text is inspected before anything is written, and a restore replaces the store with it. Shared
 * helpers read and write raw files, build backup text with a chosen header, and snapshot every
 * document as text, so a before/after comparison shows whether a restore changed anything.
 * Restores must write a safety backup of the current data first and must leave the store exactly
 * as it was when they fail.
 */
#include "services/backup/backup_service.h"

#include "models/models.h"
#include "services/data/data_service.h"
#include "support/store_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Identifiers in the order the list gives them; used to compare watcher events.
QStringList idsOf(const DocList& docs) {
    QStringList ids;
    for (const auto& doc : docs) ids.append(doc.id);
    return ids;
}

// Returns an empty array when the file cannot be opened, so a missing file reads like an empty
// one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open records a fatal failure but returns only from this helper, so the calling test
// goes on. WriteOnly truncates any earlier content.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Every document of every collection, as text, for before/after comparisons.
QString snapshot(LocalStore& store) {
    // Walks collections, and the documents within each, in the order the store gives them. Two
    // snapshots therefore match only when ids, order and contents all match.
    QString text;
    for (const auto& collection : await(store.collections()))
        for (const auto& doc : await(store.getAll(collection)))
            text += collection + "/" + doc.id + " " + fromStd(doc.data.dump()) + "\n";
    return text;
}

// The header is fixed, and documentCount is always 0, which the inspect tests show is recounted
// rather than trusted. extra replaces header keys or adds new ones.
QByteArray backupText(const Json& collections, const Json& extra = Json::object()) {
    Json backup = {{"format", "penderak-cobalune-backup"}, {"formatVersion", 1}, {"appVersion", "1.2.0"},
                   {"createdAt", "2026-03-05T09:15:02.000"}, {"documentCount", 0}, {"collections", collections}};
    for (const auto& [key, value] : extra.items()) backup[key] = value;
    return QByteArray::fromStdString(backup.dump(2));
}

// Each test gets a fresh temporary store and a backup service that writes to a "backups" folder
// inside it, with "1.2.0" as the app version.
class BackupServiceTest : public ::testing::Test {
protected:
    TempStore t;
    // A reference into t.store. It is valid because t is declared first and so is constructed
    // first.
    SqliteStore& store = *t.store;
    QString backupDir = QDir(t.dir.path()).filePath("backups");
    // Shares t.store, so exports and restores see what tests write through store.
    BackupService backups{t.store, "1.2.0", backupDir};

    // Writes four documents in three collections: two employees in one batch, one settings record
    // and one rota day. The values include non-ASCII text, an escaped quote, 40.0, null and an
    // empty object for the format checks.
    void fillStore() {
        await(store.putAll("employees", DocBatch{{"b", Json{{"name", "Bé"}, {"hours", 40.0}}},
                                                 {"a", Json{{"z", 1}, {"a", Json::array({true, nullptr})}}}}));
        await(store.put("settings", "organization", Json{{"id", "organization"}, {"name", "Harbour \"Care\""}}));
        await(store.put("rota_days", "2026-03-02", Json{{"assignments", Json::object()}}));
    }
    // Lists only regular .json files, sorted by name, so partial writes, other files and folders
    // are left out.
    QStringList backupFiles() const { return QDir(backupDir).entryList({"*.json"}, QDir::Files, QDir::Name); }
};

// ---- Writing ---------------------------------------------------------------

TEST_F(BackupServiceTest, TheExportedFileIsTheBackupObjectWithTwoSpaceIndentation) {
    // Besides the file, export must return the document count, and the file must be exactly the
    // two-space rendering of the backup object, with its header keys in a fixed order.
    fillStore();
    const QString path = t.dir.filePath("out.json");
    // The count is 2 employees + 1 rota day + 1 setting = 4.
    EXPECT_EQ(await(backups.exportToFile(path)), 4);

    const QByteArray text = readAll(path);
    const Json file = Json::parse(text.toStdString());
    // Re-dumping the parsed file with two-space indent gives the same bytes, so the file is
    // exactly that rendering.
    EXPECT_EQ(file.dump(2), text.toStdString());

    QStringList keys;
    for (const auto& [key, value] : file.items()) keys << fromStd(key);
    // The header keys come back in this order, so the Json type keeps insertion order.
    EXPECT_EQ(keys, (QStringList{"format", "formatVersion", "appVersion", "createdAt", "documentCount", "collections"}));
    EXPECT_EQ(file["format"], "penderak-cobalune-backup");
    EXPECT_EQ(file["formatVersion"], 1);
    EXPECT_EQ(file["appVersion"], "1.2.0");
    EXPECT_EQ(file["documentCount"], 4);
    EXPECT_TRUE(dateFromJson(file["createdAt"]).has_value());

    Json built = await(backups.buildBackup());
    built["createdAt"] = file["createdAt"];
    // buildBackup gives the same object as the file once its creation time is copied over.
    EXPECT_EQ(built.dump(2), text.toStdString());
    // Collections and document ids come out sorted. Keys inside a document keep their stored
    // order, "z" before "a", and 40.0 stays a real number.
    EXPECT_EQ(file["collections"].dump(),
              R"({"employees":{"a":{"z":1,"a":[true,null]},"b":{"name":"Bé","hours":40.0}},)"
              R"("rota_days":{"2026-03-02":{"assignments":{}}},)"
              R"("settings":{"organization":{"id":"organization","name":"Harbour \"Care\""}}})");
}

// Another program (a second connection) changes two collections in one
// write, again and again, while exports run: each export holds one state.
TEST_F(BackupServiceTest, AnExportHoldsOneStateWhileAnotherProgramWrites) {
    // A second connection to the same database writes as another program would.
    auto other = await(SqliteStore::open(t.dir.path()));
    auto stateOf = [](int n) {
        return CollectionBatch{{"employees", DocBatch{{"a", Json{{"n", n}}}}},
                               {"service_users", DocBatch{{"a", Json{{"n", n}}}}}};
    };
    await(other->putCollections(stateOf(0)));
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    // Writes both collections with the same n in one call, over and over, until told to stop.
    std::thread writer([&] {
        for (int n = 1; !stop; ++n) {
            other->putCollections(stateOf(n)).waitForFinished();
            ++writes;
        }
    });
    int mixed = 0;
    const QString path = t.dir.filePath("out.json");
    // Runs forty exports while the writer runs. Any export whose two n values differ read the
    // collections at different moments.
    for (int i = 0; i < 40; ++i) {
        await(backups.exportToFile(path));
        const Json file = Json::parse(readAll(path).toStdString());
        if (file["collections"]["employees"]["a"]["n"] != file["collections"]["service_users"]["a"]["n"]) ++mixed;
    }
    stop = true;
    writer.join();
    // Proves the writer really ran during the exports, so zero mixed exports means something.
    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(mixed, 0);
}

TEST(StoreReadEveryCollection, AWriteAfterTheReadBeganIsNotSeen) {
    TempStore t;
    await(t.store->putCollections(CollectionBatch{{"employees", DocBatch{{"a", Json{{"n", 1}}}}},
                                                  {"service_users", DocBatch{{"a", Json{{"n", 1}}}}}}));
    // A second connection whose write lands between the count and the contents of the first read.
    auto other = await(SqliteStore::open(t.dir.path()));
    qint64 counted = -1;
    QStringList seen;
    // The first callback gets the collection count before any contents; the second gets each
    // collection's documents.
    await(t.store->readEveryCollection(
        [&](qint64 count) {
            counted = count;
            // The other program writes once this read has begun.
            other->putCollections(CollectionBatch{{"employees", DocBatch{{"b", Json{{"n", 2}}}}},
                                                  {"service_users", DocBatch{{"a", Json{{"n", 2}}}}}})
                .waitForFinished();
        },
        [&](const QString& name, const DocList& docs) {
            for (const auto& doc : docs) seen << name + "/" + doc.id + "=" + fromStd(doc.data.dump());
        }));
    EXPECT_EQ(counted, 2);
    // Neither the new b nor the n = 2 values appear, so the whole read comes from the moment it
    // began.
    EXPECT_EQ(seen, (QStringList{R"(employees/a={"n":1})", R"(service_users/a={"n":1})"}));
    // The write did land: a later read sees both employees.
    EXPECT_EQ(await(t.store->getAll("employees")).size(), 2);
}

TEST_F(BackupServiceTest, AnEmptyStoreExportsNoCollections) {
    const QString path = t.dir.filePath("empty.json");
    // An empty store still writes a complete file, with a count of 0 and an empty collections
    // object.
    EXPECT_EQ(await(backups.exportToFile(path)), 0);
    const Json file = Json::parse(readAll(path).toStdString());
    EXPECT_EQ(file["documentCount"], 0);
    EXPECT_EQ(file["collections"], Json::object());
    EXPECT_EQ(file.dump(2), readAll(path).toStdString());
}

TEST_F(BackupServiceTest, AnExportThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    fillStore();
    const QString blocked = t.dir.filePath("not-a-folder");
    writeFile(blocked, "keep");
    // A path under a regular file cannot be created, so the export gives an error instead of a
    // count.
    EXPECT_FALSE(awaitError(backups.exportToFile(blocked + "/out.json")).isEmpty());

    const QString existing = t.dir.filePath("existing.json");
    writeFile(existing, "old");
    await(backups.exportToFile(existing));
    // An existing file is replaced by the full backup, with nothing of the old text left in front.
    EXPECT_TRUE(readAll(existing).startsWith("{\n  \"format\""));
}

TEST(BackupNames, AutomaticBackupNamesCarryTheReasonAndTheSecond) {
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 15, 2, 345));
    // The name is "rota-", then the reason, then the time to the second with dashes in place of
    // colons. Milliseconds are dropped, so both times give the same stamp.
    EXPECT_EQ(BackupService::automaticBackupName("launch", at), "rota-launch-2024-03-05T09-15-02.json");
    EXPECT_EQ(BackupService::automaticBackupName("before-restore", at.addMSecs(-345)),
              "rota-before-restore-2024-03-05T09-15-02.json");
}

// ---- Automatic backups and pruning ----------------------------------------

// Ten launch backups from 1 to 10 January 2026 at noon.
void plantTenLaunchBackups(const QString& dir) {
    // Creates the folder first, because writeFile does not create folders.
    QDir().mkpath(dir);
    for (int day = 1; day <= 10; ++day)
        writeFile(QDir(dir).filePath(BackupService::automaticBackupName("launch", QDateTime(QDate(2026, 1, day), QTime(12, 0)))),
                  "{}");
}

TEST_F(BackupServiceTest, TheEleventhBackupRemovesTheOldest) {
    plantTenLaunchBackups(backupDir);
    // The new launch backup makes eleven, and pruning removes the oldest stamp, 1 January.
    const auto written = await(backups.createAutomaticBackup());
    ASSERT_TRUE(written.has_value());
    const QString name = QFileInfo(*written).fileName();
    EXPECT_TRUE(name.startsWith("rota-launch-")) << name.toStdString();

    const QStringList files = backupFiles();
    EXPECT_EQ(files.size(), 10);
    EXPECT_FALSE(files.contains("rota-launch-2026-01-01T12-00-00.json"));
    EXPECT_TRUE(files.contains("rota-launch-2026-01-02T12-00-00.json"));
    EXPECT_TRUE(files.contains(name));
    EXPECT_EQ(Json::parse(readAll(*written).toStdString())["format"], "penderak-cobalune-backup");
}

TEST_F(BackupServiceTest, PruningOrdersByTheNameStampAndOtherFilesByTheirLastChange) {
    plantTenLaunchBackups(backupDir);
    // Sorted by name this would be the newest; by its stamp it is the oldest.
    writeFile(QDir(backupDir).filePath("rota-manual-2025-12-31T23-59-59.json"), "{}");
    // Writes a file without a stamped name and sets its modification time, which pruning then
    // orders it by.
    auto copyChangedAt = [&](const QString& name, const QDateTime& changed) {
        const QString path = QDir(backupDir).filePath(name);
        writeFile(path, "{}");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    };
    copyChangedAt("my copy.json", QDateTime(QDate(2026, 1, 5), QTime(18, 0)));
    copyChangedAt("old copy.json", QDateTime(QDate(2025, 6, 1), QTime(8, 0)));
    writeFile(QDir(backupDir).filePath("notes.txt"), "not a backup");
    // A leftover partial write is deleted even though it does not end in .json.
    writeFile(QDir(backupDir).filePath("rota-launch-2026-01-03T12-00-00.json.part-Ab12Cd"), "{\"format\"");
    // A folder with a .json name is left alone.
    QDir(backupDir).mkdir("sub.json");

    // No time is passed, so the call prunes with the service's own notion of now.
    BackupService::_pruneAutomaticBackups(backupDir);
    const QStringList files = backupFiles();
    // Thirteen .json files compete for ten places. old copy (June 2025), the manual backup (31
    // December 2025) and the 1 January launch are the three oldest, so they go; my copy, changed 5
    // January, stays.
    EXPECT_EQ(files.size(), 10);
    for (const char* gone : {"old copy.json", "rota-manual-2025-12-31T23-59-59.json",
                             "rota-launch-2026-01-01T12-00-00.json"})
        EXPECT_FALSE(files.contains(gone)) << gone;
    EXPECT_TRUE(files.contains("my copy.json"));
    EXPECT_TRUE(files.contains("rota-launch-2026-01-02T12-00-00.json"));
    // Files that are not .json backups are never counted or removed.
    EXPECT_TRUE(QFile::exists(QDir(backupDir).filePath("notes.txt")));
    EXPECT_FALSE(QFile::exists(QDir(backupDir).filePath("rota-launch-2026-01-03T12-00-00.json.part-Ab12Cd")));
    EXPECT_TRUE(QFileInfo(QDir(backupDir).filePath("sub.json")).isDir());
}

TEST_F(BackupServiceTest, SafetyBackupsOutliveAnyNumberOfLaunches) {
    QDir().mkpath(backupDir);
    // Names carrying these before- reasons are safety backups, kept apart from the ten ordinary
    // places.
    const QStringList safety = {"rota-before-restore-2025-01-01T12-00-00.json",
                                "rota-before-delete-staff-2025-02-01T12-00-00.json",
                                "rota-before-delete-clients-2025-03-01T12-00-00.json"};
    for (const QString& name : safety) writeFile(QDir(backupDir).filePath(name), "{}");
    plantTenLaunchBackups(backupDir);
    for (int launch = 0; launch < 3; ++launch) {
        ASSERT_TRUE(await(backups.createAutomaticBackup()).has_value());
        // Pruning as of 2027 makes every file older than ninety days, yet the three safety files
        // stay, since they are within the newest twenty.
        BackupService::_pruneAutomaticBackups(backupDir, QDateTime(QDate(2027, 1, 1), QTime(12, 0)));
    }
    const QStringList files = backupFiles();
    for (const QString& name : safety) EXPECT_TRUE(files.contains(name)) << name.toStdString();
    EXPECT_EQ(files.filter("rota-launch-").size(), 10);
    // Three safety backups plus the ten newest launch backups.
    EXPECT_EQ(files.size(), 13);
}

TEST(BackupPruning, SafetyBackupsKeepTheNewestTwentyAndEveryOneYoungerThanNinetyDays) {
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    struct Case {
        const char* what;
        int oldOnes;    // older than 90 days, one a day back from 200 days ago
        int youngOnes;  // one a day back from yesterday
        int keptOld;
    };
    // Worked counts. Case two: 25 old plus 3 young makes 28; the 3 young ones take three of the
    // newest twenty, leaving room for 17 old ones. Case three: 30 young ones alone fill the newest
    // twenty, so both old ones go, while all 30 young ones stay by age.
    const Case cases[] = {
        {"few old ones all stay", 5, 0, 5},
        {"old ones beyond the newest twenty go", 25, 3, 17},
        {"young ones stay whatever their number", 2, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QStringList old, young;
        // Old ones run 200, 201 and so on days back, so old[0] is the newest, and a kept prefix
        // means the newest old ones were kept.
        for (int i = 0; i < c.oldOnes; ++i) old << BackupService::automaticBackupName("before-restore", now.addDays(-200 - i));
        for (int i = 0; i < c.youngOnes; ++i) young << BackupService::automaticBackupName("before-delete-staff", now.addDays(-1 - i));
        for (const QString& name : old + young) writeFile(QDir(dir.path()).filePath(name), "{}");

        BackupService::_pruneAutomaticBackups(dir.path(), now);
        const QStringList files = QDir(dir.path()).entryList({"*.json"}, QDir::Files);
        for (const QString& name : young) EXPECT_TRUE(files.contains(name)) << name.toStdString();
        // The old ones kept are the newest of them.
        for (int i = 0; i < c.oldOnes; ++i) EXPECT_EQ(files.contains(old[i]), i < c.keptOld) << old[i].toStdString();
    }
}

TEST_F(BackupServiceTest, AnAutomaticBackupThatCannotBeWrittenGivesNone) {
    writeFile(t.dir.filePath("blocker"), "x");
    // Its folder lies under a regular file, so nothing can be written there.
    BackupService blocked(t.store, "1.2.0", t.dir.filePath("blocker/backups"));
    EXPECT_FALSE(await(blocked.createAutomaticBackup()).has_value());
    // writeAutomaticBackup reports the failure as an error, where createAutomaticBackup gives an
    // empty optional.
    EXPECT_FALSE(awaitError(blocked.writeAutomaticBackup("launch")).isEmpty());
    // A reason containing a path step is refused: no file is written, and nothing named rota-*
    // appears above the backup folder.
    EXPECT_FALSE(await(backups.createAutomaticBackup("../escape")).has_value());
    EXPECT_FALSE(QFile::exists(t.dir.filePath("rota-")));
    EXPECT_TRUE(QDir(t.dir.path()).entryList({"rota-*"}).isEmpty());
}

// ---- Inspecting --------------------------------------------------------------

const QString unreadable =
    "That file isn't readable as a backup — it may be corrupted, or not a backup file at all.";

// Every refused text must throw BackupFormatException carrying the message the user sees; a text
// that is accepted fails its case.
TEST(BackupInspect, RefusedFilesGetTheirMessage) {
    const Json employees = {{"employees", {{"a", {{"name", "A"}}}}}};
    struct Case {
        const char* what;
        QByteArray text;
        QString message;
    };
    // Parse failures, excessive nesting, invalid UTF-8 and lone surrogates share one message. A
    // formatVersion that is missing, text, real or above 1 is reported as a newer version, with
    // the value shown as written.
    const Case cases[] = {
        {"not JSON", "rota, but not JSON", unreadable},
        {"empty", "", unreadable},
        {"a list", "[1, 2]", unreadable},
        {"text after the object", backupText(employees) + " x", unreadable},
        {"deep nesting", QByteArray(300000, '[') + QByteArray(300000, ']'), unreadable},
        {"deep nesting in a document", backupText({{"e", {{"a", {{"x", 1}}}}}}).replace("1", QByteArray(600, '[') + QByteArray(600, ']')), unreadable},
        {"invalid UTF-8", backupText({{"e", {{"a", {{"name", "Ann"}}}}}}).replace("Ann", "A\xff\xfe"), unreadable},
        {"lone surrogate", backupText({{"e", {{"a", {{"name", "Ann"}}}}}}).replace("Ann", "\\ud800"), unreadable},
        {"no format", QByteArray::fromStdString(Json{{"collections", employees}}.dump()), "That file isn't a Cobalune backup."},
        {"other format", backupText(employees, {{"format", "rota-export"}}), "That file isn't a Cobalune backup."},
        {"format not text", backupText(employees, {{"format", 1}}), "That file isn't a Cobalune backup."},
        {"newer version", backupText(employees, {{"formatVersion", 2}}),
         "That backup was made by a newer version of the app (format 2). Update the app, then restore it."},
        {"version missing", QByteArray::fromStdString(Json{{"format", "penderak-cobalune-backup"}, {"collections", employees}}.dump()),
         "That backup was made by a newer version of the app (format null). Update the app, then restore it."},
        {"version as text", backupText(employees, {{"formatVersion", "1"}}),
         "That backup was made by a newer version of the app (format 1). Update the app, then restore it."},
        {"version real", backupText(employees, {{"formatVersion", 1.0}}),
         "That backup was made by a newer version of the app (format 1.0). Update the app, then restore it."},
        {"no collections", QByteArray::fromStdString(Json{{"format", "penderak-cobalune-backup"}, {"formatVersion", 1}}.dump()),
         "That backup is missing its data and cannot be restored."},
        {"collections a list", backupText(Json::array()), "That backup is missing its data and cannot be restored."},
        {"a collection not a map", backupText({{"employees", {{"a", {{"name", "A"}}}}}, {"trainings", Json::array()}}),
         "That backup's 'trainings' section is malformed."},
    };
    QTemporaryDir dir;
    // No store is given: inspecting only reads the text.
    BackupService backups(nullptr, "1.2.0", dir.path());
    for (const auto& c : cases) {
        try {
            // await rethrows the exception from inspect, so the catch below sees it.
            await(backups.inspect(c.text));
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const BackupFormatException& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
}

TEST(BackupInspect, InfoCountsTheDocumentsInFileOrderAndFillsGaps) {
    QTemporaryDir dir;
    BackupService backups(nullptr, "1.2.0", dir.path());
    const Json collections = {{"trainings", {{"t1", Json::object()}}},
                              {"employees", {{"a", Json::object()}, {"b", Json::object()}}},
                              {"locations", Json::object()}};
    // A leading UTF-8 byte order mark is skipped, and documentCount 5 in the header gives way to
    // the 3 documents actually present.
    const BackupInfo info = await(backups.inspect("\xEF\xBB\xBF" + backupText(collections, {{"documentCount", 5}})));
    EXPECT_EQ(info.documentCount, 3);
    EXPECT_EQ(info.appVersion, "1.2.0");
    EXPECT_EQ(info.createdAt, QDateTime(QDate(2026, 3, 5), QTime(9, 15, 2)));
    // Counts follow the file's collection order, and an empty collection still appears, with 0.
    EXPECT_EQ(info.collectionCounts,
              (QList<QPair<QString, qint64>>{{"trainings", 1}, {"employees", 2}, {"locations", 0}}));

    Json bare = {{"format", "penderak-cobalune-backup"}, {"formatVersion", 0}, {"collections", Json::object()}};
    const BackupInfo old = await(backups.inspect(QByteArray::fromStdString(bare.dump())));
    // Without createdAt, the time falls back to the epoch start and the app version to "unknown";
    // formatVersion 0 is accepted.
    EXPECT_EQ(old.createdAt, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    EXPECT_EQ(old.appVersion, "unknown");
    EXPECT_EQ(old.documentCount, 0);

    bare["createdAt"] = "yesterday";
    bare["appVersion"] = 2;
    const BackupInfo odd = await(backups.inspect(QByteArray::fromStdString(bare.dump())));
    EXPECT_EQ(odd.createdAt, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    // A createdAt that does not parse also gives the epoch, and a numeric app version is shown as
    // its text.
    EXPECT_EQ(odd.appVersion, "2");
}

// ---- Restoring -----------------------------------------------------------------

TEST_F(BackupServiceTest, ExportThenRestoreGivesBackEveryDocument) {
    fillStore();
    const QString path = t.dir.filePath("out.json");
    await(backups.exportToFile(path));
    const QString before = snapshot(store);

    await(store.put("employees", "c", Json{{"name", "Later"}}));
    await(store.remove("settings", "organization"));
    // Adds, removes and writes to a collection absent from the backup, so the restore must replace
    // the whole store rather than merge into it.
    await(store.put("priority_configs", "rule", Json{{"ruleKey", "rule"}}));

    // The info returned describes the restored file: its counts in file order.
    const BackupInfo info = await(backups.restore(readAll(path)));
    EXPECT_EQ(info.documentCount, 4);
    EXPECT_EQ(info.collectionCounts,
              (QList<QPair<QString, qint64>>{{"employees", 2}, {"rota_days", 1}, {"settings", 1}}));
    // priority_configs, absent from the file, ends empty, and the removed record is back.
    EXPECT_EQ(snapshot(store), before);
}

TEST_F(BackupServiceTest, RestoreWritesASafetyBackupOfTheCurrentDataFirst) {
    fillStore();
    plantTenLaunchBackups(backupDir);
    const QString current = snapshot(store);
    // Ten launch backups already exist, so the safety backup would push one out if it were counted
    // with them.
    await(backups.restore(backupText({{"employees", {{"z", {{"name", "Zed"}}}}}})));

    // The safety backup stands apart: it pushes no launch backup out.
    const QStringList files = backupFiles();
    EXPECT_EQ(files.size(), 11);
    EXPECT_TRUE(files.contains("rota-launch-2026-01-01T12-00-00.json"));
    // Exactly one safety backup per restore.
    const auto safety = files.filter("rota-before-restore-");
    ASSERT_EQ(safety.size(), 1);

    // The safety backup restores what was there before.
    await(backups.restore(readAll(QDir(backupDir).filePath(safety[0]))));
    EXPECT_EQ(snapshot(store), current);
}

TEST_F(BackupServiceTest, RestoringWithoutShiftPatternsLetsTheDefaultsComeBack) {
    await(store.put("shift_patterns", "night", Json{{"name", "Night"}}));
    await(backups.restore(backupText({{"employees", {{"a", Json::object()}}}})));
    // A restore without shift_patterns leaves that collection empty.
    EXPECT_TRUE(await(store.getAll("shift_patterns")).isEmpty());
    DataService data(t.store, t.dir.path());
    const auto patterns = await(data.fetchShiftPatterns());
    // DataService then supplies two default patterns, the first named AM.
    ASSERT_EQ(patterns.size(), 2);
    EXPECT_EQ(patterns[0].name, "AM");
}

TEST_F(BackupServiceTest, WatchersReceiveTheRestoredContents) {
    await(store.put("employees", "old", Json::object()));
    QObject context;
    std::vector<QStringList> events;
    // The first event carries the current contents; the restore must raise a second event with the
    // new ids.
    auto subscription = store.watch("employees", &context, [&](const DocListEvent& e) {
        events.push_back(e.ok() ? idsOf(*e.docs) : QStringList{"error"});
    });
    ASSERT_TRUE(spinUntil([&] { return events.size() == 1; }));
    await(backups.restore(backupText({{"employees", {{"new1", Json::object()}, {"new2", Json::object()}}}})));
    ASSERT_TRUE(spinUntil([&] { return events.size() == 2; }));
    // The watcher sees the restored ids, not an error and not the old document.
    EXPECT_EQ(events.back(), (QStringList{"new1", "new2"}));
}

// Every way a restore can stop leaves the store exactly as it was.
TEST_F(BackupServiceTest, AFailedRestoreChangesNothing) {
    fillStore();
    const QString before = snapshot(store);
    const Json good = {{"employees", {{"a", {{"name", "A"}}}, {"b", {{"name", "B"}}}}},
                       {"trainings", {{"t", {{"name", "T"}}}}}};

    struct Case {
        const char* what;
        QByteArray text;
        QString messageStart;
        bool safetyBackupWritten;
    };
    const Case cases[] = {
        {"refused file", "not json", unreadable, false},
        {"document not an object", backupText({{"employees", {{"a", {{"name", "A"}}}, {"b", 7}}}}),
         "That backup's document \"b\" in 'employees' is not a record", true},
        {"insert fails part-way", backupText(good), kPlantedFailure, true},
    };
    // Plants a failure for the trainings document t, so the otherwise valid file fails only while
    // it is being inserted.
    failInsertOf(t.databasePath(), "trainings", "t");
    for (const auto& c : cases) {
        // Clears the backup folder so each case counts only its own safety backup.
        QDir(backupDir).removeRecursively();
        const QString error = awaitError(backups.restore(c.text));
        EXPECT_TRUE(error.startsWith(c.messageStart)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(snapshot(store), before) << c.what;
        // A file refused on inspection writes no safety backup. One that passes inspection writes
        // it before a non-record document or a failed insert stops the restore.
        EXPECT_EQ(backupFiles().filter("rota-before-restore-").size(), c.safetyBackupWritten ? 1 : 0) << c.what;
    }
}

TEST_F(BackupServiceTest, ARestoreWhoseSafetyBackupCannotBeWrittenStops) {
    fillStore();
    const QString before = snapshot(store);
    writeFile(t.dir.filePath("blocker"), "x");
    // The safety backup cannot be written under a regular file.
    BackupService blocked(t.store, "1.2.0", t.dir.filePath("blocker/backups"));

    // The restore stops before touching the store, and its message says so.
    const QString error = awaitError(blocked.restore(backupText({{"employees", {{"z", Json::object()}}}})));
    EXPECT_TRUE(error.startsWith("Could not back up your current data first, so nothing was restored: "))
        << error.toStdString();
    EXPECT_EQ(snapshot(store), before);
}

TEST_F(BackupServiceTest, AHugeStringRoundTrips) {
    // An 8 MiB string plus a non-ASCII character must survive export and restore unchanged.
    const std::string big(8 * 1024 * 1024, 'x');
    await(store.put("locations", "big", Json{{"text", big + "é"}}));
    const QString path = t.dir.filePath("big.json");
    await(backups.exportToFile(path));
    await(store.deleteAll("locations"));
    await(backups.restore(readAll(path)));
    const auto doc = await(store.getById("locations", "big"));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->data["text"].get<std::string>(), big + "é");
}

TEST_F(BackupServiceTest, FilesAreInspectedAndRestoredAsTheirTextIs) {
    fillStore();
    const QString path = t.dir.filePath("out.json");
    await(backups.exportToFile(path));
    const QString before = snapshot(store);
    const QByteArray text = readAll(path);
    const QString bom = t.dir.filePath("bom.json");
    // The same backup text with a UTF-8 byte order mark in front.
    writeFile(bom, "\xEF\xBB\xBF" + text);

    const BackupInfo fromText = await(backups.inspect(text));
    // Both files inspect the same as the text, and each restores the employees deleted just before
    // it.
    for (const QString& file : {path, bom}) {
        const BackupInfo fromFile = await(backups.inspectFile(file));
        EXPECT_EQ(fromFile.collectionCounts, fromText.collectionCounts);
        EXPECT_EQ(fromFile.createdAt, fromText.createdAt);
        await(store.deleteAll("employees"));
        await(backups.restoreFile(file));
        EXPECT_EQ(snapshot(store), before);
    }

    const QString notBackup = t.dir.filePath("deep.json");
    // A hundred thousand opening braces give the general unreadable message, and the store stays
    // as it was.
    writeFile(notBackup, QByteArray(100000, '{'));
    EXPECT_EQ(awaitError(backups.restoreFile(notBackup)), unreadable);
    const QString error = awaitError(backups.inspectFile(t.dir.filePath("gone.json")));
    // A missing file reports a read error that names the file.
    EXPECT_TRUE(error.startsWith("Could not read ")) << error.toStdString();
    EXPECT_TRUE(error.contains("gone.json"));
    EXPECT_EQ(snapshot(store), before);
}

TEST_F(BackupServiceTest, KeysGivenTwiceKeepTheirFirstPlaceAndLastValue) {
    // employees appears twice, and ids and fields repeat inside both objects.
    const QByteArray text = R"({"format": "penderak-cobalune-backup", "formatVersion": 1,
        "collections": {
          "employees": {"b": {"x": 1}, "a": {"k": 1, "j": 2, "k": 3}, "b": {"x": 2}},
          "trainings": {"t": {}},
          "employees": {"c": {"n": [1, {"m": 1, "m": 2}]}, "b": {"y": 1}, "c": {"n": 0}}
        }})";
    const BackupInfo info = await(backups.inspect(text));
    // The later employees object wins, with c and b, but the collection keeps its first place,
    // before trainings.
    EXPECT_EQ(info.collectionCounts, (QList<QPair<QString, qint64>>{{"employees", 2}, {"trainings", 1}}));

    await(backups.restore(text));
    // Json::parse resolves the duplicates the same way, so its result gives the expected contents.
    const Json expected = Json::parse(text.toStdString());
    for (const auto& [collection, docs] : expected["collections"].items()) {
        QStringList restored, parsed;
        for (const auto& doc : await(store.getAll(fromStd(collection)))) restored << doc.id + " " + fromStd(doc.data.dump());
        for (const auto& [id, data] : docs.items()) parsed << fromStd(id) + " " + fromStd(data.dump());
        parsed.sort();  // the store gives identifier order
        EXPECT_EQ(restored, parsed) << collection;
    }
}

}  // namespace
