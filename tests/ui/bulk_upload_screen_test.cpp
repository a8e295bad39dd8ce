// The bulk data screen over a real store: its cards, the busy state, the
// template that never replaces a file, imports, export, restore with its
// confirmation, and deletes that write a backup first.
#include "services/data/data_service.h"
#include "services/platform/app_paths.h"
#include "services/workbook/excel_service.h"
#include "ui/screens/bulk_upload/bulk_upload_screen.h"
#include "ui/screens/bulk_upload/note_panel.h"
#include "ui/screens/bulk_upload/restore_confirm_dialog.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/contrast.h"
#include "ui/widgets/message_bar.h"
#include "support/scoped_env.h"
#include "support/store_test_support.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class BulkUploadTest : public ::testing::Test {
protected:
    // Points HOME, XDG_CONFIG_HOME and COBALUNE_DATA_DIR into the temporary folder through env, so
    // AppPaths resolves documents and backups there. set receives the addresses of the byte
    // arrays, so they are kept as members beside env.
    BulkUploadTest() {
        home = t.dir.filePath("home").toUtf8();
        config = t.dir.filePath("config").toUtf8();
        env.set("HOME", &home);
        env.set("XDG_CONFIG_HOME", &config);
        dataDir = t.dir.path().toUtf8();
        env.set("COBALUNE_DATA_DIR", &dataDir);
        // Creates the documents folder before the screen exists, because the template and export
        // tests expect files there.
        QDir().mkpath(AppPaths::documentsDirectory());
        screen = std::make_unique<BulkUploadScreen>(ScreenContext{.data = data});
        // Swaps the screen's file choosers, confirmations and external opener for lambdas. These
        // log what was asked into asked and return the preset nextOpen, nextSave or answer, so no
        // real dialog appears.
        auto& p = screen->prompts();
        p.openFile = [this](const QString& title, const QString& filter) {
            asked << title + " " + filter;
            return nextOpen;
        };
        p.saveFile = [this](const QString& title, const QString& proposed, const QString& filter) {
            asked << title + " " + proposed + " " + filter;
            return nextSave;
        };
        p.confirmDelete = [this](const QString& message) {
            asked << message;
            return answer;
        };
        // Keeps the summary the restore confirmation received; a documentCount of 0 afterwards
        // means the confirmation was never called.
        p.confirmRestore = [this](const BackupInfo& info) {
            restoreInfo = info;
            return answer;
        };
        p.openExternally = [this](const QString& path) { opened << path; };
        screen->resize(1000, 900);
        screen->show();
    }
    // ASSERT inside a void helper returns only from the helper, so a missing button ends this
    // press rather than the whole test.
    void press(const QString& label) {
        QPushButton* button = screen->button(label);
        ASSERT_TRUE(button) << label.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The message shown once the action is over.
    QString finished() {
        // Waits for the busy state to end, then reads the message bar; returns an empty string
        // when no message is shown.
        EXPECT_TRUE(spinUntil([&] { return !screen->isBusy(); }));
        MessageBar* bar = MessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    QString docs(const QString& name) const { return QDir(AppPaths::documentsDirectory()).filePath(name); }
    qsizetype count(const QString& collection) { return await(t.store->getAll(collection)).size(); }
    // Backups are found by the name pattern rota-<reason>-*.json in the backups folder under the
    // data directory.
    QStringList backupsNamed(const QString& reason) {
        return QDir(AppPaths::backupsDirectory(t.dir.path()))
            .entryList({"rota-" + reason + "-*.json"}, QDir::Files);
    }
    void addStaff(const QString& name) {
        EmployeeModel e;
        e.name = name;
        await(data.addEmployee(e));
    }

    TempStore t;
    // Built after t, whose store and folder it uses.
    DataService data{t.store, t.dir.path()};
    ScopedEnv env;
    QByteArray home, config, dataDir;
    std::unique_ptr<BulkUploadScreen> screen;
    QStringList asked, opened;
    QString nextOpen, nextSave;
    // One answer serves both the delete and the restore confirmations.
    bool answer = false;
    BackupInfo restoreInfo;
};

// The eight buttons appear in a fixed order, each with its text as its accessible name, and the
// progress bar stays hidden while idle.
TEST_F(BulkUploadTest, ShowsTheEightActionsInOrder) {
    QStringList labels;
    for (QPushButton* b : screen->buttons()) {
        labels << b->text();
        EXPECT_EQ(b->accessibleName(), b->text());
    }
    EXPECT_EQ(labels, (QStringList{"Download Sample Template", "Import Full Workbook", "Import Staff", "Import Clients",
                                   "Export Backup", "Restore Backup", "Delete All Staff", "Delete All Clients"}));
    EXPECT_FALSE(screen->progressBar()->isVisible());
}

// In both dark and light themes, both note panels keep a contrast of at least 4.5:1 between ink
// and fill, and the warning fill follows the scheme's error container. Light is the last theme
// applied, so the fixed tip colours checked after the loop are its light-mode ones.
TEST_F(BulkUploadTest, TheNotesFollowAThemeSwitchAndStayReadable) {
    auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
    const auto note = [&](const QString& opening) -> NotePanel* {
        for (NotePanel* panel : screen->findChildren<NotePanel*>())
            for (const QLabel* label : panel->findChildren<QLabel*>())
                if (label->text().startsWith(opening)) return panel;
        return nullptr;
    };
    NotePanel* tip = note("Database Maintenance Tip");
    NotePanel* warning = note("All your data lives on THIS computer");
    ASSERT_TRUE(tip && warning);
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light}) {
        applyTheme(app, mode);
        const ColorScheme& s = AppTheme::scheme(mode);
        const bool dark = mode == ThemeMode::dark;
        for (const NotePanel* panel : {tip, warning}) {
            const NoteColours c = panel->colours();
            EXPECT_GE(Contrast::ratio(c.ink, c.fill), 4.5) << dark;
            // A dark fill with light text in dark mode, the other way round in light mode.
            EXPECT_EQ(Contrast::relativeLuminance(c.fill) < 0.2, dark) << dark;
            EXPECT_EQ(Contrast::relativeLuminance(c.ink) > 0.5, dark) << dark;
        }
        EXPECT_EQ(warning->colours().fill, QColor::fromRgb(s.errorContainer)) << dark;
    }
    EXPECT_EQ(tip->colours().fill, QColor(0xFF, 0xF3, 0xE0));
    EXPECT_EQ(tip->colours().ink, QColor(0x6D, 0x4C, 0x41));
}

// An existing template file is left untouched, and the new one takes the name with " (2)" added.
// The message bar's Open action then opens exactly that path.
TEST_F(BulkUploadTest, TheTemplateNeverReplacesAFileAndOpensWhatItWrote) {
    QFile filled(docs("bulk_upload_template.xlsx"));
    ASSERT_TRUE(filled.open(QIODevice::WriteOnly));
    filled.write("my filled-in rota");
    filled.close();

    press("Download Sample Template");
    const QString written = docs("bulk_upload_template (2).xlsx");
    EXPECT_EQ(finished(), "Template generated at: " + written);
    ASSERT_TRUE(filled.open(QIODevice::ReadOnly));
    EXPECT_EQ(filled.readAll(), "my filled-in rota");
    MessageBar* bar = MessageBar::current(screen.get());
    ASSERT_TRUE(bar && bar->actionButton());
    EXPECT_EQ(bar->actionButton()->text(), "Open");
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{written});
}

// While an import runs, every button is disabled and the progress bar shows. The generated
// template holds 3 shifts, 6 staff, 4 clients and 2 trainings.
TEST_F(BulkUploadTest, ImportsReportTheirCountsAndKeepTheScreenBusyMeanwhile) {
    const QString workbook = t.dir.filePath("service.xlsx");
    ASSERT_TRUE(ExcelService::writeBulkUploadTemplate(workbook, QDate::currentDate()));

    nextOpen = workbook;
    press("Import Full Workbook");
    EXPECT_TRUE(screen->isBusy());
    EXPECT_TRUE(screen->progressBar()->isVisible());
    for (QPushButton* b : screen->buttons()) EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(finished(), QString::fromUtf8("Workbook imported: 3 Shifts · 6 Staff · 4 Clients · 2 Training"));
    EXPECT_FALSE(screen->progressBar()->isVisible());
    for (QPushButton* b : screen->buttons()) EXPECT_TRUE(b->isEnabled());

    // Names already stored are skipped, and the message says which and why.
    press("Import Staff");
    // Eight lines: the count, the skipped heading, five listed rows and a closing line for the
    // rest. So 6 skipped rows show 5 of them and "…and 1 more."
    const QStringList lines = finished().split(u'\n');
    ASSERT_EQ(lines.size(), 8) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], "Successfully imported 0 employees.");
    EXPECT_EQ(lines[1], "6 rows were skipped:");
    EXPECT_EQ(lines[2], QString::fromUtf8("• Staff row 2: the name \"Alice Johnson\" already exists in the app."));
    EXPECT_EQ(lines[7], QString::fromUtf8("…and 1 more."));
    MessageBar* bar = MessageBar::current(screen.get());
    ASSERT_TRUE(bar && bar->actionButton()) << "a list of skipped rows stays until dismissed";
    EXPECT_EQ(bar->actionButton()->text(), "Dismiss");
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);

    // With no path chosen, the import does nothing and shows no message.
    nextOpen.clear();
    press("Import Full Workbook");
    EXPECT_EQ(finished(), QString()) << "a cancelled choice says nothing";
    nextOpen = workbook;
    // The full import already stored all 4 clients, so importing them again skips every row.
    press("Import Clients");
    const QString clients = finished();
    EXPECT_TRUE(clients.startsWith("Successfully imported 0 clients.\n4 rows were skipped:\n")) << clients.toStdString();

    // A file with the workbook extension but plain text content is refused before anything is
    // stored.
    nextOpen = t.dir.filePath("not-a-workbook.xlsx");
    QFile junk(nextOpen);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("plain text");
    junk.close();
    press("Import Staff");
    const QString refused = finished();
    EXPECT_TRUE(refused.startsWith("Error: That file isn't a readable workbook: ")) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith("Nothing from the workbook was stored.")) << refused.toStdString();
}

// Every import button stores the workbook whole or not at all, and a failure
// says that nothing was stored.
TEST_F(BulkUploadTest, AFailedImportStoresNothingAndSaysSo) {
    const QString workbook = t.dir.filePath("service.xlsx");
    ASSERT_TRUE(ExcelService::writeBulkUploadTemplate(workbook, QDate::currentDate()));
    // The full import fails at the template's second training, after every
    // other sheet; the staff import at its third staff member.
    const struct {
        const char* button;
        const char* failing;
    } cases[] = {
        {"Import Full Workbook",
         "NEW.collection = 'trainings' AND (SELECT count(*) FROM documents WHERE collection = 'trainings') = 1"},
        {"Import Staff", "NEW.collection = 'employees' AND json_extract(NEW.data, '$.name') = 'Chloe Davis'"},
    };
    nextOpen = workbook;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A BEFORE INSERT trigger aborts the chosen insert with "Planted failure"; it is dropped
        // first so each case plants its own condition.
        runSql(t.databasePath(), QStringLiteral("DROP TRIGGER IF EXISTS poison; CREATE TRIGGER poison BEFORE INSERT ON "
                                                "documents WHEN %1 BEGIN SELECT RAISE(ABORT, 'Planted failure'); END")
                                     .arg(QString::fromUtf8(c.failing)));
        press(c.button);
        EXPECT_EQ(finished(), "Error: Planted failure. Nothing from the workbook was stored.");
        // All four collections stay empty after each case, so rows inserted before the failing one
        // were rolled back too.
        for (const QString& collection : {Collections::shiftPatterns, Collections::employees,
                                          Collections::serviceUsers, Collections::trainings})
            EXPECT_EQ(count(collection), 0) << collection.toStdString();
    }
    // The last planted trigger matches only staff rows, so a clients-only import still succeeds.
    press("Import Clients");
    EXPECT_TRUE(finished().startsWith("Successfully imported 4 clients.")) << "the other sheets still import";
}

// A cancelled save shows nothing but proposes a dated name in the documents folder. A chosen path
// gets .json appended, and a path beneath a plain file fails and writes nothing.
TEST_F(BulkUploadTest, ExportProposesTheDocumentsFolderAndAddsTheExtension) {
    addStaff("Ann");
    nextSave.clear();
    press("Export Backup");
    EXPECT_EQ(finished(), QString());
    const QString proposed = docs("rota-backup-" + QDate::currentDate().toString("yyyy-MM-dd") + ".json");
    EXPECT_EQ(asked, QStringList{"Save rota backup " + proposed + " Backup files (*.json)"});

    nextSave = t.dir.filePath("offsite/my-backup");
    QDir().mkpath(t.dir.filePath("offsite"));
    press("Export Backup");
    const QString path = nextSave + ".json";
    EXPECT_EQ(finished(), "Backed up 1 records to " + path);
    EXPECT_TRUE(QFile::exists(path));

    nextSave = t.dir.filePath("missing-folder/sub/backup.json");
    // A plain file named missing-folder makes it impossible to create the folders below it.
    QFile blocker(t.dir.filePath("missing-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    press("Export Backup");
    EXPECT_TRUE(finished().startsWith("Backup failed: "));
    EXPECT_FALSE(QFile::exists(nextSave));
}

// Restore shows what the backup holds before replacing anything. Declining keeps all three staff,
// while accepting brings back the two from the backup.
TEST_F(BulkUploadTest, RestoreShowsWhatTheBackupHoldsBeforeReplacingEverything) {
    addStaff("Ann");
    addStaff("Bo");
    nextSave = t.dir.filePath("two-staff.json");
    press("Export Backup");
    finished();
    addStaff("Cy");

    nextOpen = nextSave;
    answer = false;
    press("Restore Backup");
    // The message is still the one from the earlier export, so declining added no message.
    EXPECT_EQ(finished(), "Backed up 2 records to " + nextSave) << "declining says nothing new";
    EXPECT_EQ(restoreInfo.documentCount, 2);
    EXPECT_EQ(count(Collections::employees), 3);

    answer = true;
    press("Restore Backup");
    EXPECT_EQ(finished(), "Restored 2 records. Reopen a screen to see the restored data.");
    EXPECT_EQ(count(Collections::employees), 2);
    // Exactly one safety backup exists, written by the accepted restore alone.
    EXPECT_EQ(backupsNamed("before-restore").size(), 1) << "the declined restore wrote no safety backup";
}

// A JSON file of another format is rejected with an error, and the confirmation prompt is never
// called.
TEST_F(BulkUploadTest, AFileThatIsNotABackupIsRefusedWithoutAsking) {
    nextOpen = t.dir.filePath("other.json");
    QFile other(nextOpen);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(R"({"format": "something-else", "collections": {}})");
    other.close();
    answer = true;
    press("Restore Backup");
    EXPECT_EQ(finished(), "That file isn't a Cobalune backup.");
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::error);
    EXPECT_EQ(restoreInfo.documentCount, 0) << "no confirmation";
}

// Declining keeps the record and never enters the busy state. Accepting deletes the record and
// writes a before-delete-staff backup that the message names.
TEST_F(BulkUploadTest, DeleteAllWritesABackupFirst) {
    addStaff("Ann");
    answer = false;
    press("Delete All Staff");
    EXPECT_EQ(asked, QStringList{"Are you sure you want to delete ALL staff? This action cannot be undone."});
    EXPECT_FALSE(screen->isBusy());
    EXPECT_EQ(count(Collections::employees), 1);

    answer = true;
    press("Delete All Staff");
    const QString message = finished();
    EXPECT_EQ(count(Collections::employees), 0);
    const QStringList backups = backupsNamed("before-delete-staff");
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(message.startsWith("Successfully deleted all staff.")) << message.toStdString();
    EXPECT_TRUE(message.contains(backups.first())) << "the message names the backup";
}

// When the backup cannot be written, nothing is deleted: the client stays and the message is an
// error.
TEST_F(BulkUploadTest, NothingIsDeletedWhenTheBackupCannotBeWritten) {
    ServiceUserModel client;
    client.name = "Cara";
    await(data.addServiceUser(client));
    // A file where the backups folder should be: no backup can be written.
    QFile blocker(AppPaths::backupsDirectory(t.dir.path()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    answer = true;
    press("Delete All Clients");
    const QString message = finished();
    EXPECT_TRUE(message.startsWith("Nothing was deleted")) << message.toStdString();
    EXPECT_EQ(MessageBar::current(screen.get())->kind(), MessageKind::error);
    EXPECT_EQ(count(Collections::serviceUsers), 1);
}

// Known collections are listed by display name and unknown ones by their raw key; pressing Cancel
// rejects the dialog.
TEST(RestoreConfirmDialog, ListsEachCollectionByItsDisplayName) {
    BackupInfo info;
    info.createdAt = QDateTime(QDate(2024, 3, 5), QTime(9, 15));
    info.appVersion = "1.2.0";
    info.documentCount = 8;
    info.collectionCounts = {{"employees", 5}, {"rota_draft_days", 2}, {"custom_things", 1}};
    EXPECT_EQ(RestoreConfirmDialog::summaryLines(info),
              (QStringList{"This backup was made on Tue 05 Mar 2024, 09:15 by app version 1.2.0, and contains 8 records:",
                           QString::fromUtf8("  • 5 × staff"), QString::fromUtf8("  • 2 × draft rota days"),
                           QString::fromUtf8("  • 1 × custom_things")}));
    RestoreConfirmDialog dialog(info);
    EXPECT_EQ(dialog.windowTitle(), "Replace all current data?");
    EXPECT_EQ(dialog.replaceButton()->text(), "Replace my data");
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
