// The bulk upload template: instructions and one sheet per kind of record,
// with headers the import's keyword rules find and sample rows that import
// as they are.
#include "models/app_error.h"
#include "services/platform/app_paths.h"
#include "services/workbook/excel_service.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <variant>
#include <xlsxwriter.h>

namespace {

using TemplateCell = std::variant<QString, double>;
using TemplateRow = std::vector<TemplateCell>;

struct TemplateSheet {
    QString name;
    std::vector<TemplateRow> rows;
};

// Builds the five sheets in the order they are written: instructions, Staff, Clients, Shifts and
// Training. Every sample date is counted from today, so the samples stay ahead of today, or behind
// it for the expired contract, whenever the template is made.
std::vector<TemplateSheet> templateSheets(const QDate& today) {
    // day(offset) formats today plus offset days as yyyy-MM-dd, the first date format the
    // instructions list. A negative offset gives a past date, as in day(-30) for the expired
    // contract.
    const auto day = [&today](int offset) { return today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); };
    // Makes each text its own one-cell row, so the instructions sheet is a single column of text
    // lines.
    const auto lines = [](const QStringList& texts) {
        std::vector<TemplateRow> rows;
        for (const QString& text : texts) rows.push_back({text});
        return rows;
    };
    const QString empty;

    TemplateSheet readme{
        QStringLiteral("README"),
        lines({
            QStringLiteral("Cobalune — Bulk Upload Template"),
            empty,
            QStringLiteral("HOW TO USE"),
            QStringLiteral("1. Fill in (or replace) the sample rows in each sheet. Keep the header rows."),
            QStringLiteral("2. In the app: Bulk Data Operations → \"Import Full Workbook\" imports every sheet"),
            QStringLiteral("   in the right order (Shifts → Staff → Clients → Training)."),
            QStringLiteral("   You can also import Staff or Clients individually."),
            QStringLiteral("3. Rows whose Name already exists in the app are skipped (no duplicates)."),
            empty,
            QStringLiteral("FORMATS"),
            QStringLiteral("- Dates: yyyy-MM-dd (e.g. %1) or dd/MM/yyyy.").arg(day(14)),
            QStringLiteral("- Times: HH:mm 24-hour (e.g. 08:00, 20:30)."),
            QStringLiteral("- Lists (Groups, Holiday Dates, Regular Staff, Assigned Staff): separate entries with \";\"."),
            QStringLiteral("- Important Dates: entries separated by \";\", fields separated by \"|\":"),
            QStringLiteral("    date | Type | Requirement(optional)"),
            QStringLiteral("    e.g.  %1 | Medical Review | Nurse Only").arg(day(21)),
            QStringLiteral("    Ranges: %1 to %2 | Hospital Stay").arg(day(30), day(32)),
            QStringLiteral("  A requirement naming a role (Carer / Senior Carer / Nurse) is enforced by"),
            QStringLiteral("  the auto-scheduler; staff in \"Regular Staff\" are preferred for that client."),
            empty,
            QStringLiteral("NOTES"),
            QStringLiteral("- Roles: Carer, Nurse, Senior Carer."),
            QStringLiteral("- Contract Status: Active or Expired (Expired staff are never auto-scheduled)."),
            QStringLiteral("- Staff names in \"Regular Staff\" / \"Assigned Staff\" must match the Staff sheet"),
            QStringLiteral("  (import staff first, or use Import Full Workbook)."),
        })};

    // Fixes the column order of a Staff row to match the header row below. The three doubles
    // (contract, min and max hours) become numeric cells; every other field becomes a text cell.
    const auto staff = [](QString name, QString role, QString location, QString status, QString expiry,
                          double contract, double min, double max, QString birth, QString username,
                          QString groups, QString holidays) -> TemplateRow {
        return {name, role, location, status, expiry, contract, min, max, birth, username, groups, holidays};
    };
    // The header and every sample row have twelve cells in the same order. Reordering a header
    // therefore means reordering the staff lambda's parameters too. One sample has an expiry 160
    // days ahead, one is Expired with an expiry 30 days back, and one joins two holiday dates with
    // "; ".
    TemplateSheet staffSheet{
        QStringLiteral("Staff"),
        {
            {QStringLiteral("Full Name"), QStringLiteral("Role"), QStringLiteral("Location"),
             QStringLiteral("Contract Status"), QStringLiteral("Contract Expiry Date"), QStringLiteral("Contract Hours"),
             QStringLiteral("Min Hours"), QStringLiteral("Max Hours"), QStringLiteral("Date of Birth"),
             QStringLiteral("Username"), QStringLiteral("Groups"), QStringLiteral("Holiday Dates")},
            staff(QStringLiteral("Alice Johnson"), QStringLiteral("Nurse"), QStringLiteral("Leicester"),
                  QStringLiteral("Active"), empty, 37.5, 20.0, 48.0, QStringLiteral("1990-04-12"),
                  QStringLiteral("alice.johnson"), QStringLiteral("General; Leicester Team"), day(18)),
            staff(QStringLiteral("Ben Carter"), QStringLiteral("Carer"), QStringLiteral("Leicester"),
                  QStringLiteral("Active"), empty, 37.5, 20.0, 48.0, QStringLiteral("1992-09-03"),
                  QStringLiteral("ben.carter"), QStringLiteral("General"), empty),
            staff(QStringLiteral("Chloe Davis"), QStringLiteral("Senior Carer"), QStringLiteral("Northampton"),
                  QStringLiteral("Active"), empty, 30.0, 15.0, 40.0, QStringLiteral("1988-01-25"),
                  QStringLiteral("chloe.davis"), QStringLiteral("Northampton Team"), day(10) + QStringLiteral("; ") + day(11)),
            staff(QStringLiteral("Daniel Evans"), QStringLiteral("Carer"), QStringLiteral("Northampton"),
                  QStringLiteral("Active"), day(160), 37.5, 20.0, 48.0, QStringLiteral("1995-06-17"),
                  QStringLiteral("daniel.evans"), QStringLiteral("Northampton Team"), empty),
            staff(QStringLiteral("Emma Foster"), QStringLiteral("Nurse"), QStringLiteral("Leicester"),
                  QStringLiteral("Active"), empty, 22.5, 10.0, 30.0, QStringLiteral("1985-11-08"),
                  QStringLiteral("emma.foster"), QStringLiteral("General; Leicester Team"), empty),
            staff(QStringLiteral("Frank Green"), QStringLiteral("Carer"), QStringLiteral("Leicester"),
                  QStringLiteral("Expired"), day(-30), 37.5, 20.0, 48.0, QStringLiteral("1979-02-20"),
                  QStringLiteral("frank.green"), QStringLiteral("General"), empty),
        }};

    // Fixes the nine Client columns. The AM and PM counts are doubles so they are written as
    // numbers; integer literals such as 1 and 0 convert to them.
    const auto client = [](QString name, QString initials, QString location, QString address, double am, double pm,
                           QString group, QString regular, QString important) -> TemplateRow {
        return {name, initials, location, address, am, pm, group, regular, important};
    };
    // Regular Staff names repeat names from the Staff sheet. Important Dates shows both forms the
    // instructions describe: a single date with a type and a requirement, and a range "day(30) to
    // day(32)" with a type only. The last client needs no PM staff.
    TemplateSheet clientSheet{
        QStringLiteral("Clients"),
        {
            {QStringLiteral("Client Name"), QStringLiteral("Initials"), QStringLiteral("Location"),
             QStringLiteral("Address"), QStringLiteral("AM Staff Required"), QStringLiteral("PM Staff Required"),
             QStringLiteral("Group"), QStringLiteral("Regular Staff"), QStringLiteral("Important Dates")},
            client(QStringLiteral("Margaret Hall"), QStringLiteral("MH"), QStringLiteral("Leicester"),
                   QStringLiteral("12 Health Road, Leicester"), 1, 1, QStringLiteral("General"),
                   QStringLiteral("Alice Johnson; Ben Carter"), day(21) + QStringLiteral(" | Medical Review | Nurse Only")),
            client(QStringLiteral("Norman Iqbal"), QStringLiteral("NI"), QStringLiteral("Leicester"),
                   QStringLiteral("44 Oak Avenue, Leicester"), 2, 1, QStringLiteral("General"),
                   QStringLiteral("Ben Carter"), day(30) + QStringLiteral(" to ") + day(32) + QStringLiteral(" | Hospital Stay")),
            client(QStringLiteral("Olivia Price"), QStringLiteral("OP"), QStringLiteral("Northampton"),
                   QStringLiteral("7 Mill Lane, Northampton"), 1, 1, QStringLiteral("Northampton Team"),
                   QStringLiteral("Chloe Davis"), empty),
            client(QStringLiteral("Peter Quinn"), QStringLiteral("PQ"), QStringLiteral("Northampton"),
                   QStringLiteral("91 Elm Street, Northampton"), 1, 0, QStringLiteral("Northampton Team"), empty, empty),
        }};

    // Every shift cell is text, including the HH:mm times. The night shift ends at 08:00, earlier
    // than its 20:00 start, so it runs past midnight.
    TemplateSheet shiftSheet{
        QStringLiteral("Shifts"),
        {
            {QStringLiteral("Shift ID"), QStringLiteral("Name"), QStringLiteral("Start Time"), QStringLiteral("End Time")},
            {QStringLiteral("am"), QStringLiteral("AM"), QStringLiteral("08:00"), QStringLiteral("14:00")},
            {QStringLiteral("pm"), QStringLiteral("PM"), QStringLiteral("14:00"), QStringLiteral("20:00")},
            {QStringLiteral("night"), QStringLiteral("Night"), QStringLiteral("20:00"), QStringLiteral("08:00")},
        }};

    // The first course leaves its end date out; the second spans two days. Assigned Staff names
    // match Staff sheet rows.
    TemplateSheet trainingSheet{
        QStringLiteral("Training"),
        {
            {QStringLiteral("Training Name"), QStringLiteral("Start Date"), QStringLiteral("End Date"),
             QStringLiteral("Location"), QStringLiteral("Assigned Staff")},
            {QStringLiteral("Manual Handling"), day(25), empty, QStringLiteral("Leicester HQ"),
             QStringLiteral("Alice Johnson; Ben Carter")},
            {QStringLiteral("First Aid Refresher"), day(40), day(41), QStringLiteral("Northampton Office"),
             QStringLiteral("Chloe Davis")},
        }};

    // The order here is the tab order in the written file.
    return {readme, staffSheet, clientSheet, shiftSheet, trainingSheet};
}

// Turns any libxlsxwriter status other than LXW_NO_ERROR into an AppError carrying the library's
// own description, so each write call needs no error handling of its own.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw AppError(QStringLiteral("Could not write the template: %1").arg(QString::fromUtf8(lxw_strerror(error))));
}

// The encoded workbook; empty when the writer produced nothing.
QByteArray encodeTemplate(const QDate& today) {
    // libxlsxwriter writes to a file path, not to memory. The workbook therefore goes into a
    // scratch folder whose bytes are read back; QTemporaryDir removes the folder when scratch goes
    // out of scope.
    const QTemporaryDir scratch;
    if (!scratch.isValid()) throw AppError(QStringLiteral("Could not write the template: no temporary folder."));
    const QString scratchFile = scratch.filePath(QStringLiteral("template.xlsx"));
    // QFile::encodeName gives the path in the local 8-bit encoding that a C library's file
    // functions take.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(scratchFile).constData());
    if (!workbook) throw AppError(QStringLiteral("Could not write the template: the workbook could not be created."));
    // If adding a sheet or a cell throws, the workbook is closed so the library releases its
    // handle, and the exception is rethrown to the caller.
    try {
        // The writer's rows and columns count from zero, so row 0 of each TemplateSheet becomes
        // the sheet's first row.
        for (const TemplateSheet& sheet : templateSheets(today)) {
            lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.toUtf8().constData());
            if (!worksheet) throw AppError(QStringLiteral("Could not write the template: sheet %1.").arg(sheet.name));
            for (size_t row = 0; row < sheet.rows.size(); ++row) {
                for (size_t column = 0; column < sheet.rows[row].size(); ++column) {
                    const TemplateCell& cell = sheet.rows[row][column];
                    // The double alternative becomes a numeric cell; any other cell holds the
                    // QString alternative and is written as UTF-8 text.
                    if (const double* number = std::get_if<double>(&cell))
                        check(worksheet_write_number(worksheet, lxw_row_t(row), lxw_col_t(column), *number, nullptr));
                    else
                        check(worksheet_write_string(worksheet, lxw_row_t(row), lxw_col_t(column),
                                                     std::get<QString>(cell).toUtf8().constData(), nullptr));
                }
            }
        }
    } catch (...) {
        // The close status is not checked here because an exception is already on its way.
        workbook_close(workbook);
        throw;
    }
    // Closing is the step that writes the file. Its status is checked so that a failed save throws
    // instead of a partial file being read back.
    check(workbook_close(workbook));
    QFile encoded(scratchFile);
    // A scratch file that cannot be read back yields an empty array, which writeBulkUploadTemplate
    // turns into std::nullopt.
    if (!encoded.open(QIODevice::ReadOnly)) return {};
    return encoded.readAll();
}

}  // namespace

// Encodes the template for today, then saves it at path, creating missing folders first. Returns
// the absolute path written, or std::nullopt when encoding gave no bytes. Throws AppError when
// encoding, opening, writing or committing fails.
std::optional<QString> ExcelService::writeBulkUploadTemplate(const QString& path, const QDate& today) {
    const QByteArray bytes = encodeTemplate(today);
    if (bytes.isEmpty()) return std::nullopt;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The result of mkpath is not checked; a folder that could not be made shows up as the open
    // failure below.
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any file already at that path as it was.
    QSaveFile file(absolute);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Could not write %1: %2").arg(absolute, file.errorString()));
    return absolute;
}

// Returns the first name that does not exist yet: bulk_upload_template.xlsx, then
// "bulk_upload_template (2).xlsx", "(3)" and so on. For example, with the plain name and "(2)"
// both present, the loop tests those two and returns the "(3)" path.
QString ExcelService::freeTemplatePath(const QString& folder) {
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("bulk_upload_template.xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("bulk_upload_template (%1).xlsx").arg(n));
    return path;
}

// Runs the write on the global thread pool. The free name in the documents folder is chosen inside
// the task, just before writing, not when the task is queued.
QFuture<std::optional<QString>> ExcelService::generateBulkUploadTemplate(const QDate& today) {
    return QtConcurrent::run(
        [today] { return writeBulkUploadTemplate(freeTemplatePath(AppPaths::documentsDirectory()), today); });
}
