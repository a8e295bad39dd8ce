/*
 * Writes the bulk-upload template for a fixed day and reads it back with XlsxReader to check sheet
 * order, row counts, cell kinds and date-relative text. It then imports the template into an empty
 * store through ExcelService and DataService and checks the stored staff, clients, shift patterns
 * and trainings, then imports it a second time. Dates in the template are offsets from the day
 * passed in, so the helpers below rebuild them for comparison. The last test redirects HOME so
 * that generated templates land in a temporary documents folder, and checks that new copies get
 * numbered names instead of replacing existing ones.
 */
#include "services/platform/app_paths.h"
#include "services/data/data_service.h"
#include "services/workbook/excel_service.h"
#include "services/workbook/xlsx_reader.h"
#include "support/scoped_env.h"
#include "support/store_test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A fixed "today" makes every date in the template the same on each run; for example day(14) is
// 2026-01-24.
const QDate today(2026, 1, 10);

// The text form the template writes into date cells and README lines.
QString day(int offset) { return today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
// Local midnight, the form the importer stores for the same offset.
QDateTime localDay(int offset) { return QDateTime(today.addDays(offset), QTime(0, 0), Qt::LocalTime); }

// An absent cell reads as nullopt, so blank README rows can be compared directly.
std::optional<QString> text(const XlsxSheet& sheet, int row, int column) {
    const XlsxCell* cell = sheet.cell(row, column);
    return cell ? cell->toText() : std::nullopt;
}

struct TemplateFixture : ::testing::Test {
    QTemporaryDir dir;
    // The file goes into an "out" subfolder that does not yet exist, so the first test's
    // successful write also shows that the writer creates missing folders.
    QString path = dir.filePath(QStringLiteral("out/bulk_upload_template.xlsx"));
};

}  // namespace

TEST_F(TemplateFixture, SheetsRowsAndCellKindsAreAsDocumented) {
    // The writer returns the absolute path of the file it wrote.
    ASSERT_EQ(ExcelService::writeBulkUploadTemplate(path, today), QFileInfo(path).absoluteFilePath());
    const XlsxWorkbook workbook = XlsxReader::readFile(path);
    QStringList names;
    for (const XlsxSheet& sheet : workbook.sheets) names << sheet.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("README"), QStringLiteral("Staff"), QStringLiteral("Clients"),
                                  QStringLiteral("Shifts"), QStringLiteral("Training")}));

    const XlsxSheet& readme = workbook.sheets[0];
    // README is a single column of 25 rows, with blank spacer rows at 1, 8 and 19.
    EXPECT_EQ(readme.rowCount(), 25);
    EXPECT_EQ(readme.width, 1);
    EXPECT_EQ(text(readme, 0, 0), QStringLiteral("Cobalune — Bulk Upload Template"));
    EXPECT_EQ(text(readme, 4, 0),
              QStringLiteral("2. In the app: Bulk Data Operations → \"Import Full Workbook\" imports every sheet"));
    EXPECT_EQ(text(readme, 5, 0), QStringLiteral("   in the right order (Shifts → Staff → Clients → Training)."));
    EXPECT_EQ(text(readme, 10, 0), QStringLiteral("- Dates: yyyy-MM-dd (e.g. %1) or dd/MM/yyyy.").arg(day(14)));
    EXPECT_EQ(text(readme, 15, 0), QStringLiteral("    e.g.  %1 | Medical Review | Nurse Only").arg(day(21)));
    EXPECT_EQ(text(readme, 16, 0), QStringLiteral("    Ranges: %1 to %2 | Hospital Stay").arg(day(30), day(32)));
    EXPECT_EQ(text(readme, 24, 0), QStringLiteral("  (import staff first, or use Import Full Workbook)."));
    for (int emptyRow : {1, 8, 19}) EXPECT_EQ(text(readme, emptyRow, 0), std::nullopt) << emptyRow;

    const XlsxSheet& staff = workbook.sheets[1];
    EXPECT_EQ(staff.rowCount(), 7);
    EXPECT_EQ(staff.width, 12);
    EXPECT_EQ(text(staff, 0, 11), QStringLiteral("Holiday Dates"));
    // Row 1, column 5 is stored as a numeric cell, while column 8 of the same row is text.
    EXPECT_EQ(staff.cell(1, 5)->kind, XlsxCell::Kind::Number);
    EXPECT_EQ(staff.cell(1, 5)->number, 37.5);
    EXPECT_EQ(staff.cell(3, 7)->number, 40.0);
    EXPECT_EQ(staff.cell(1, 8)->kind, XlsxCell::Kind::Text);
    EXPECT_EQ(text(staff, 1, 11), day(18));
    // Several holiday dates share one cell joined with "; ", the separator parseListCell splits
    // on.
    EXPECT_EQ(text(staff, 3, 11), day(10) + QStringLiteral("; ") + day(11));
    EXPECT_EQ(text(staff, 4, 4), day(160));
    // Row 6 has an end date 30 days in the past together with an "Expired" status in column 3.
    EXPECT_EQ(text(staff, 6, 4), day(-30));
    EXPECT_EQ(text(staff, 6, 3), QStringLiteral("Expired"));

    const XlsxSheet& clients = workbook.sheets[2];
    EXPECT_EQ(clients.rowCount(), 5);
    EXPECT_EQ(clients.cell(2, 4)->kind, XlsxCell::Kind::Number);
    // A numeric cell holding 2 reads back as the text "2", without a decimal part.
    EXPECT_EQ(text(clients, 2, 4), QStringLiteral("2"));
    EXPECT_EQ(text(clients, 4, 5), QStringLiteral("0"));
    EXPECT_EQ(text(clients, 2, 8), day(30) + QStringLiteral(" to ") + day(32) + QStringLiteral(" | Hospital Stay"));

    EXPECT_EQ(workbook.sheets[3].rowCount(), 4);
    EXPECT_EQ(text(workbook.sheets[3], 3, 2), QStringLiteral("20:00"));
    EXPECT_EQ(workbook.sheets[4].rowCount(), 3);
    EXPECT_EQ(text(workbook.sheets[4], 2, 2), day(41));
}

TEST_F(TemplateFixture, AFreshTemplateImportsIntoAnEmptyStore) {
    ASSERT_TRUE(ExcelService::writeBulkUploadTemplate(path, today));
    TempStore t;
    DataService data(t.store, t.dir.path());
    ExcelService excel(data);

    // importWorkbook reports how many records it counted for each sheet.
    const WorkbookImportResult result = await(excel.importWorkbook(path)).counts;
    EXPECT_EQ(result, (WorkbookImportResult{{QStringLiteral("Shifts"), 3},
                                            {QStringLiteral("Staff"), 6},
                                            {QStringLiteral("Clients"), 4},
                                            {QStringLiteral("Training"), 2}}));

    QHash<QString, EmployeeModel> staff;
    // Staff are indexed by name, and the lambda maps a name to the generated id, giving an empty
    // id for an unknown name.
    for (const EmployeeModel& e : await(data.fetchEmployees())) staff.insert(e.name, e);
    const auto id = [&staff](const char* name) { return staff.value(QString::fromUtf8(name)).id; };
    ASSERT_EQ(staff.size(), 6);
    EXPECT_EQ(staff[QStringLiteral("Alice Johnson")].assignedGroups,
              (QStringList{QStringLiteral("General"), QStringLiteral("Leicester Team")}));
    EXPECT_EQ(staff[QStringLiteral("Alice Johnson")].holidays, QList<QDateTime>{localDay(18)});
    EXPECT_EQ(staff[QStringLiteral("Chloe Davis")].holidays, (QList<QDateTime>{localDay(10), localDay(11)}));
    EXPECT_EQ(staff[QStringLiteral("Chloe Davis")].maxHours, 40);
    EXPECT_EQ(staff[QStringLiteral("Emma Foster")].contractHours, 22.5);
    EXPECT_EQ(staff[QStringLiteral("Frank Green")].contractStatus, QStringLiteral("Expired"));
    EXPECT_EQ(staff[QStringLiteral("Frank Green")].serviceEndDate, localDay(-30));
    EXPECT_EQ(staff[QStringLiteral("Daniel Evans")].contractStatus, QStringLiteral("Active"));
    EXPECT_EQ(staff[QStringLiteral("Daniel Evans")].serviceEndDate, localDay(160));
    EXPECT_EQ(staff[QStringLiteral("Ben Carter")].dateOfBirth, QDateTime(QDate(1992, 9, 3), QTime(0, 0), Qt::LocalTime));

    QHash<QString, ServiceUserModel> clients;
    for (const ServiceUserModel& c : await(data.fetchServiceUsers())) clients.insert(c.name, c);
    ASSERT_EQ(clients.size(), 4);
    // Client staff lists hold generated staff ids, so staff must already be stored when clients
    // are read; the README's import order (Shifts → Staff → Clients → Training) provides this.
    EXPECT_EQ(clients[QStringLiteral("Margaret Hall")].assignedStaffIds, (QStringList{id("Alice Johnson"), id("Ben Carter")}));
    EXPECT_EQ(clients[QStringLiteral("Norman Iqbal")].assignedStaffIds, QStringList{id("Ben Carter")});
    EXPECT_EQ(clients[QStringLiteral("Olivia Price")].assignedStaffIds, QStringList{id("Chloe Davis")});
    EXPECT_EQ(clients[QStringLiteral("Norman Iqbal")].staff_required_am, 2);
    EXPECT_EQ(clients[QStringLiteral("Peter Quinn")].staff_required_pm, 0);
    const ImportantDateModel review = clients[QStringLiteral("Margaret Hall")].importantDates.value(0);
    EXPECT_EQ(review.date, localDay(21));
    EXPECT_EQ(review.requirement, QStringLiteral("Nurse Only"));
    const ImportantDateModel stay = clients[QStringLiteral("Norman Iqbal")].importantDates.value(0);
    EXPECT_EQ(stay.date, localDay(30));
    EXPECT_EQ(stay.endDate, localDay(32));
    EXPECT_EQ(stay.type, QStringLiteral("Hospital Stay"));

    const QList<ShiftPattern> patterns = await(data.fetchShiftPatterns());
    ASSERT_EQ(patterns.size(), 3);
    // Patterns keep sheet order; the night pattern runs from 20:00 to 08:00, crossing midnight.
    EXPECT_EQ(patterns[1].id, QStringLiteral("night"));
    EXPECT_EQ(patterns[1].startTime, QStringLiteral("20:00"));
    EXPECT_EQ(patterns[1].endTime, QStringLiteral("08:00"));

    const QList<TrainingModel> trainings = await(data.fetchTrainings());
    ASSERT_EQ(trainings.size(), 2);
    EXPECT_EQ(trainings[0].name, QStringLiteral("Manual Handling"));
    EXPECT_EQ(trainings[0].assignedStaffIds, (QStringList{id("Alice Johnson"), id("Ben Carter")}));
    EXPECT_EQ(trainings[1].assignedStaffIds, QStringList{id("Chloe Davis")});
    EXPECT_EQ(trainings[1].endDate, localDay(41));

    // On the second run no staff, clients or trainings are added, but all three shift patterns are
    // counted again.
    EXPECT_EQ(await(excel.importWorkbook(path)).counts,
              (WorkbookImportResult{{QStringLiteral("Shifts"), 3},
                                    {QStringLiteral("Staff"), 0},
                                    {QStringLiteral("Clients"), 0},
                                    {QStringLiteral("Training"), 0}}))
        << "a second import adds no duplicates and rewrites the same patterns";
}

TEST_F(TemplateFixture, GeneratingAgainNeverReplacesATemplateInTheDocumentsFolder) {
    ScopedEnv env;
    const QByteArray home = dir.filePath(QStringLiteral("home")).toUtf8();
    const QByteArray config = dir.filePath(QStringLiteral("config")).toUtf8();
    env.set("HOME", &home);
    env.set("XDG_CONFIG_HOME", &config);

    const std::optional<QString> first = await(ExcelService::generateBulkUploadTemplate(today));
    ASSERT_TRUE(first);
    const QDir documents(AppPaths::documentsDirectory());
    EXPECT_EQ(*first, documents.filePath(QStringLiteral("bulk_upload_template.xlsx")));
    EXPECT_TRUE(first->startsWith(QString::fromUtf8(home)));

    const std::optional<QString> second = await(ExcelService::generateBulkUploadTemplate(today.addDays(1)));
    const std::optional<QString> third = await(ExcelService::generateBulkUploadTemplate(today.addDays(2)));
    // Later calls add " (2)", " (3)" before the extension instead of reusing the taken name.
    EXPECT_EQ(second, documents.filePath(QStringLiteral("bulk_upload_template (2).xlsx")));
    EXPECT_EQ(third, documents.filePath(QStringLiteral("bulk_upload_template (3).xlsx")));
    // The first file still holds the date for its own day (today+18), while the third, made two
    // days later, holds today+20, so each file was written separately.
    EXPECT_EQ(text(XlsxReader::readFile(*first).sheets[1], 1, 11), today.addDays(18).toString(QStringLiteral("yyyy-MM-dd")))
        << "the first template is left as it was";
    EXPECT_EQ(text(XlsxReader::readFile(*third).sheets[1], 1, 11), today.addDays(20).toString(QStringLiteral("yyyy-MM-dd")));

    QFile::remove(*second);
    // Once " (2)" is deleted, it is offered again: the lowest free number is chosen, not the one
    // after the highest.
    EXPECT_EQ(ExcelService::freeTemplatePath(documents.path()), *second) << "the first free name is taken";
}
