#pragma once
// Workbook import and the bulk upload template. The import finds sheets by
// words in their names and columns by words in their headers, builds staff,
// client, shift-pattern and training records and stores them through the data
// service.
//
// An import is stored whole or not at all: its writes form one held run of
// the store, committed when every sheet is done, so a failure, a full disk or
// a killed process halfway leaves the store as it was, and nobody else sees
// or joins half an import. Imports run on a worker thread of their own and
// wait there for the store, so the calling thread is never blocked; their
// futures carry AppError failures, whose message says that nothing was
// stored. The file choice belongs to the caller: an empty path means the user
// cancelled it.
#include "models/models.h"
#include "services/workbook/xlsx_row_source.h"
#include "services/workbook/xlsx_workbook.h"

#include <QDate>
#include <QHash>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DataService;
class XlsxWorkbookStream;

// Sheet label -> number of records it produced, in the order Shifts, Staff,
// Clients, Training; only the sheets that were found.
using WorkbookImportResult = std::vector<std::pair<QString, int>>;

// A row an import passed over, and why.
struct SkippedRow {
    QString sheet;  // as the workbook names it
    int row = 0;    // as a spreadsheet numbers it: the header row is 1
    QString reason;

    bool operator==(const SkippedRow&) const = default;
};

// The rows an import passed over: the first few, and how many in all.
struct SkippedRows {
    static constexpr int listedAtMost = 5;
    QList<SkippedRow> listed;
    int total = 0;

    void add(SkippedRow row);
};

// What an import of one sheet stored, and the rows it passed over.
struct SheetImport {
    int count = 0;
    SkippedRows skipped;
};

// What a full-workbook import stored, sheet by sheet, and the rows it passed
// over on any of them.
struct WorkbookImport {
    WorkbookImportResult counts;
    SkippedRows skipped;
};

struct ResolvedStaffIds {
    QStringList ids;       // identifiers of the names found, in name order
    QStringList notFound;  // the names without a staff record, unchanged
};

// Staff names (lower-cased and trimmed) to identifiers, built once for a
// sheet's rows; where two records share a name, the later one wins.
class StaffNameTable {
public:
    explicit StaffNameTable(const QList<EmployeeModel>& staff);
    ResolvedStaffIds resolve(const QStringList& names) const;

private:
    QHash<QString, QString> m_idByName;
};

class ExcelService {
public:
    explicit ExcelService(DataService& data);

    QFuture<WorkbookImport> importWorkbook(const QString& path);
    QFuture<SheetImport> importEmployees(const QString& path);
    QFuture<SheetImport> importEmployees(std::shared_ptr<const XlsxWorkbook> workbook);
    QFuture<SheetImport> importServiceUsers(const QString& path);
    QFuture<SheetImport> importServiceUsers(std::shared_ptr<const XlsxWorkbook> workbook);
    QFuture<SheetImport> importShiftPatterns(std::shared_ptr<const XlsxWorkbook> workbook);
    QFuture<SheetImport> importTrainings(std::shared_ptr<const XlsxWorkbook> workbook);

    // Writes the template into the documents folder under the first free name
    // (a filled-in template there is never replaced); gives its path, or none
    // when the writer produced no bytes.
    static QFuture<std::optional<QString>> generateBulkUploadTemplate(const QDate& today = QDate::currentDate());
    // bulk_upload_template.xlsx in folder, or "bulk_upload_template (2).xlsx",
    // "(3)", ... when taken.
    static QString freeTemplatePath(const QString& folder);
    // The same workbook written to the given path (replaced whole, or not at all).
    static std::optional<QString> writeBulkUploadTemplate(const QString& path, const QDate& today);

    // Column finding. The header row is given as texts, "" for an empty cell.
    static bool headerMatches(const QString& header, const QString& keyword);
    static int findColumn(const QStringList& headerRow, const QStringList& keywords, const QStringList& noneOf = {});
    static void requireNameColumnFound(int column, const QString& sheetName);

    // Cell texts.
    static OptionalDate parseDateString(const std::optional<QString>& text);
    static std::optional<QString> parseTimeString(const std::optional<QString>& text);
    static QStringList parseListCell(const std::optional<QString>& text);
    static QList<ImportantDateModel> parseImportantDatesCell(const std::optional<QString>& text, const QString& prefix);
    static ResolvedStaffIds resolveStaffIds(const QStringList& names, const QList<EmployeeModel>& staff);

    // The synchronous imports behind the futures, each one held run; they
    // wait for the store and must not run on a thread whose event loop the
    // store's results need. They take each sheet's rows as they come and keep
    // only the records they build. Their failures carry the bare reason.
    WorkbookImport _importWorkbookNow(const XlsxRowSource& workbook);
    SheetImport _importEmployeesNow(const XlsxRowSource& workbook);
    SheetImport _importServiceUsersNow(const XlsxRowSource& workbook);
    SheetImport _importShiftPatternsNow(const XlsxRowSource& workbook);
    SheetImport _importTrainingsNow(const XlsxRowSource& workbook);
    WorkbookImport _importWorkbookNow(const XlsxWorkbook& workbook);
    SheetImport _importEmployeesNow(const XlsxWorkbook& workbook);
    SheetImport _importServiceUsersNow(const XlsxWorkbook& workbook);
    SheetImport _importShiftPatternsNow(const XlsxWorkbook& workbook);
    SheetImport _importTrainingsNow(const XlsxWorkbook& workbook);

    // The failure of an import as the manager reads it: the reason, and that
    // nothing from the workbook was stored.
    static QString nothingStored(const QString& reason);

    // The chosen file, opened for streaming and read through once, so a file
    // refused for any of its rows leaves the store unchanged; none when the
    // choice was cancelled.
    static std::unique_ptr<XlsxWorkbookStream> _pickAndOpen(const QString& path);

private:
    class Run;
    // The sheets' imports within a run: they read and write through its data
    // service and note the rows they pass over.
    static int importShiftPatternsIn(Run& run, const XlsxRowSource& workbook);
    static int importEmployeesIn(Run& run, const XlsxRowSource& workbook);
    static int importServiceUsersIn(Run& run, const XlsxRowSource& workbook);
    static int importTrainingsIn(Run& run, const XlsxRowSource& workbook);
    SheetImport importSheetNow(const XlsxRowSource& workbook, int (*importIn)(Run&, const XlsxRowSource&));

    DataService& m_data;
};
