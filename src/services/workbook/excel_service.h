#pragma once
// Workbook import and the bulk upload template. The import finds sheets by
// words in their names and columns by words in their headers, builds staff,
// client, shift-pattern and training records and stores them through the data
// service (shift patterns straight into the store).
//
// Imports run on a worker thread of their own and wait there for the store, so
// the calling thread is never blocked; their futures carry AppError failures.
// The file choice belongs to the caller: an empty path means the user
// cancelled it.
#include "models/models.h"
#include "services/workbook/xlsx_row_source.h"
#include "services/workbook/xlsx_workbook.h"

#include <QDate>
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

struct ResolvedStaffIds {
    QStringList ids;       // identifiers of the names found, in name order
    QStringList notFound;  // the names without a staff record, unchanged
};

class ExcelService {
public:
    explicit ExcelService(DataService& data);

    QFuture<WorkbookImportResult> importWorkbook(const QString& path);
    QFuture<int> importEmployees(const QString& path);
    QFuture<int> importEmployees(std::shared_ptr<const XlsxWorkbook> workbook);
    QFuture<int> importServiceUsers(const QString& path);
    QFuture<int> importServiceUsers(std::shared_ptr<const XlsxWorkbook> workbook);
    QFuture<int> importShiftPatterns(std::shared_ptr<const XlsxWorkbook> workbook);
    QFuture<int> importTrainings(std::shared_ptr<const XlsxWorkbook> workbook);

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

    // The synchronous imports behind the futures; they wait for the store and
    // must not run on a thread whose event loop the store's results need. They
    // take each sheet's rows as they come and keep only the records they build.
    WorkbookImportResult _importWorkbookNow(const XlsxRowSource& workbook);
    int _importEmployeesNow(const XlsxRowSource& workbook);
    int _importServiceUsersNow(const XlsxRowSource& workbook);
    int _importShiftPatternsNow(const XlsxRowSource& workbook);
    int _importTrainingsNow(const XlsxRowSource& workbook);
    WorkbookImportResult _importWorkbookNow(const XlsxWorkbook& workbook);
    int _importEmployeesNow(const XlsxWorkbook& workbook);
    int _importServiceUsersNow(const XlsxWorkbook& workbook);
    int _importShiftPatternsNow(const XlsxWorkbook& workbook);
    int _importTrainingsNow(const XlsxWorkbook& workbook);

    // The chosen file, opened for streaming and read through once, so a file
    // refused for any of its rows leaves the store unchanged; none when the
    // choice was cancelled.
    static std::unique_ptr<XlsxWorkbookStream> _pickAndOpen(const QString& path);

private:
    DataService& m_data;
};
