/*
 * Imports staff, clients, shift patterns and trainings from an xlsx workbook into the document
 * store. Each import runs on a one-thread pool and holds one store run through Run, whose
 * DataService every sheet reads and writes. readTable streams a sheet, handing a TableHeader and
 * then each TableRow to a per-sheet function. Rows lacking a name, repeating a stored name or
 * holding unreadable times or dates are noted in SkippedRows instead of failing. Any exception
 * turns into a message saying nothing was stored.
 */
#include "services/workbook/excel_service.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/data/data_service_support.h"
#include "services/store/document_store.h"
#include "services/workbook/xlsx_reader.h"

#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Staff records go to the store in batches of this many, so a large sheet is
// never held whole; all batches join the import's one transaction.
constexpr size_t staffBatchSize = 500;

// Imports run one at a time, on a thread that may wait for the store.
QThreadPool& importPool() {
    // The pool is a function-local static, made on first use. Setting the maximum to one on each
    // call keeps imports strictly one after another.
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

template <class T>
T waitFor(QFuture<T> future) {
    future.waitForFinished();
    // For a value, result() rethrows a failure the future carries, so a store error ends the
    // import's body.
    if constexpr (!std::is_void_v<T>) return future.result();
}

template <class T>
T valueOf(const Result<T>& result) {
    // A failed fetch becomes an AppError with its message and ends the import like any other
    // failure.
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

using SheetTest = std::function<bool(const QString& lowerName)>;

// The tests match substrings of lower-cased names: "Staff List" passes isStaffSheet, and
// "Services" counts as a client sheet.
bool isShiftSheet(const QString& name) { return name.contains(QStringLiteral("shift")); }
bool isStaffSheet(const QString& name) { return name.contains(QStringLiteral("staff")); }
bool isClientSheet(const QString& name) {
    return name.contains(QStringLiteral("client")) || name.contains(QStringLiteral("service"));
}
bool isTrainingSheet(const QString& name) { return name.contains(QStringLiteral("train")); }

// The first sheet whose lower-cased name passes the test; else the first sheet
// when the import falls back to it; else none.
std::optional<int> pickSheet(const QStringList& names, const SheetTest& test, bool fallBackToFirst) {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (test(names.at(i).toLower())) return int(i);
    // Staff and client imports fall back to the first sheet, so a lone "Sheet1" still imports
    // staff. Shift and training imports take nothing without a matching name.
    return fallBackToFirst && !names.isEmpty() ? std::optional<int>(0) : std::nullopt;
}

// The header texts of a table, "" for an empty cell.
class TableHeader {
public:
    explicit TableHeader(const XlsxRow* cells) {
        if (!cells) return;
        // Pads with empty texts up to each cell's column, so a header's position equals its
        // column. For example, cells at columns 0 and 3 give [A, "", "", D].
        for (const XlsxCell& cell : *cells) {
            while (m_texts.size() < cell.column) m_texts << QString();
            m_texts << cell.toText().value_or(QString());
        }
    }
    int column(const QStringList& keywords, const QStringList& noneOf = {}) const {
        // An absent header gives a negative column, which TableRow::cell treats as a column the
        // header lacks.
        return ExcelService::findColumn(m_texts, keywords, noneOf);
    }

private:
    QStringList m_texts;
};

// One record row of a table, its cells by column.
class TableRow {
public:
    // m_cells refers to the cells passed in, not a copy, so a TableRow must not outlive them.
    TableRow(int index, const XlsxRow& cells) : m_index(index), m_cells(cells) {}

    int index() const { return m_index; }
    std::optional<QString> text(int column) const {
        const XlsxCell* found = cell(column);
        return found ? found->toText() : std::nullopt;
    }
    QString text(int column, const QString& whenMissing) const { return text(column).value_or(whenMissing); }
    // For date readings: a date cell holds a calendar day (and a wall-clock
    // time), not an instant, so it is given without a zone and reads as local.
    std::optional<QString> dateText(int column) const {
        const XlsxCell* found = cell(column);
        // A date cell is formatted without a zone, for example 2025-03-01T00:00:00.000, so parsing
        // reads it as local. Other cells give their text.
        if (found && found->kind == XlsxCell::Kind::DateTime)
            return found->wallClock().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        return found ? found->toText() : std::nullopt;
    }
    // The default when the column is missing; the cell's number (0 for an
    // empty cell or a non-number) otherwise.
    double number(int column, double whenMissing) const {
        const XlsxCell* found = cell(column);
        // A present header with a blank cell gives 0, not the default. For example, a blank min
        // cell yields 0 rather than 20.
        return found ? found->toNumber() : whenMissing;
    }
    // The row's name, or none when the row is to be skipped for want of one.
    std::optional<QString> name(int column) const {
        std::optional<QString> value = text(column);
        // A name of only spaces counts as none. The untrimmed text is returned, and callers trim
        // or key it themselves.
        if (!value || value->trimmed().isEmpty()) return std::nullopt;
        return value;
    }
    // Why the row has no name.
    QString missingName(int column) const {
        const XlsxCell* found = cell(column);
        // An uncalculated formula gets its own reason, because the cell exists but holds no result
        // to read.
        if (found && found->kind == XlsxCell::Kind::Uncalculated)
            return QStringLiteral("its name is a formula whose result the file does not hold; open the workbook in "
                                  "a spreadsheet program and save it again");
        return QStringLiteral("it has no name");
    }

private:
    // Every column the header names lies inside the table, so a cell the row
    // lacks there is an empty cell; none for a column the header lacks.
    const XlsxCell* cell(int column) const {
        static const XlsxCell emptyCell;
        if (column < 0) return nullptr;
        // The binary search relies on cells sorted by column. A column the header has but the row
        // lacks yields the shared empty cell, so defaults apply only where the header itself is
        // missing.
        const auto found = std::lower_bound(m_cells.begin(), m_cells.end(), column,
                                            [](const XlsxCell& c, int wanted) { return c.column < wanted; });
        return found != m_cells.end() && found->column == column ? &*found : &emptyCell;
    }

    int m_index;
    const XlsxRow& m_cells;
};

// Reads a sheet as a table, a row at a time: the sheet's first row holds the
// headers (none when it is empty), the rows after it the records. onHeader runs
// once, before any record, and only when the sheet has a row at all.
void readTable(const XlsxRowSource& workbook, int sheet, const std::function<void(const TableHeader&)>& onHeader,
               const std::function<void(const TableRow&)>& onRecord) {
    bool started = false;
    workbook.forEachRow(sheet, [&](int row, const XlsxRow& cells) {
        if (!started) {
            started = true;
            // onHeader fires on the first row the reader gives. If that row's index is not 0, the
            // sheet's top row was empty: the header is blank and this row is still read as a
            // record.
            onHeader(TableHeader(row == 0 ? &cells : nullptr));
            if (row == 0) return;
        }
        onRecord(TableRow(row, cells));
    });
}

// Keys ignore case and outer spaces: " Ann Lee" and "ann lee " share the key "ann lee".
QString nameKey(const QString& name) { return name.toLower().trimmed(); }

qint64 wholeStaffNumber(double value) {
    // A cell reading "nan" is a number to the reader, but no count of staff.
    if (std::isnan(value)) return 0;
    // Truncates toward zero and clamps to int's range: 2.9 gives 2, -1.5 gives -1 and 1e12 gives
    // 2147483647.
    const double cut = std::trunc(value);
    constexpr double limit = std::numeric_limits<int>::max();
    return qint64(std::clamp(cut, -limit, limit));
}

QString alreadyStored(const QString& name) {
    return QStringLiteral("the name \"%1\" already exists in the app").arg(name.trimmed());
}

qint64 microsecondsSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void SkippedRows::add(SkippedRow row) {
    // total counts every skipped row, but only the first listedAtMost rows are kept with their
    // details.
    ++total;
    if (listed.size() < listedAtMost) listed << std::move(row);
}

// One import as one held run of the store: the sheets read and write through
// the run's data service, so each sees what the earlier ones stored, and the
// rows they pass over are noted. Left without a commit, the run is dropped.
class ExcelService::Run {
public:
    // Members initialise in declaration order, so m_held holds the run before m_data is built from
    // the run's store.
    explicit Run(DataService& data) : m_held(hold(data.store())), m_data(m_held->store()) {}

    DataService& data() { return m_data; }
    // Indexes start at 0, with the header at 0, so one is added to give the spreadsheet's row
    // number: index 4 is row 5.
    void skip(const QString& sheet, int rowIndex, const QString& reason) { m_skipped.add({sheet, rowIndex + 1, reason}); }
    // Stores the run whole; gives the rows passed over.
    SkippedRows commit() {
        // Commits the held run. Moving m_skipped out leaves it empty, so a second commit would
        // report no skipped rows.
        waitFor(m_held->end(true));
        return std::move(m_skipped);
    }

private:
    // Only a database store keeps a run of writes together; an import never
    // goes ahead without one.
    static std::shared_ptr<HeldRun> hold(LocalStore& store) {
        // Only a DocumentStore can hold a run. Any other LocalStore fails the import before a row
        // is read.
        auto* database = dynamic_cast<DocumentStore*>(&store);
        if (!database) throw AppError(QStringLiteral("This store cannot keep an import's writes together."));
        return waitFor(database->holdRun());
    }

    std::shared_ptr<HeldRun> m_held;
    DataService m_data;
    SkippedRows m_skipped;
};

namespace {

// Runs an import on the import thread; a failure says that nothing was stored.
template <class F>
auto onImportThread(F body) {
    // Any exception from the body is rethrown as one AppError ending "Nothing from the workbook
    // was stored."
    return QtConcurrent::run(&importPool(), [body = std::move(body)] {
        try {
            return body();
        } catch (...) {
            throw AppError(ExcelService::nothingStored(errorMessage(std::current_exception())));
        }
    });
}

}  // namespace

ExcelService::ExcelService(DataService& data) : m_data(data) {}

QString ExcelService::nothingStored(const QString& reason) {
    // A full stop is added only when the reason lacks closing punctuation. For example, "disk
    // full" becomes "disk full. Nothing from the workbook was stored."
    const QString sentence = reason.endsWith(u'.') || reason.endsWith(u'!') || reason.endsWith(u'?')
                                 ? reason
                                 : reason + u'.';
    return sentence + QStringLiteral(" Nothing from the workbook was stored.");
}

std::unique_ptr<XlsxWorkbookStream> ExcelService::_pickAndOpen(const QString& path) {
    // An empty path means no file was chosen, so callers return an empty result without opening a
    // file or holding a run.
    if (path.isEmpty()) return nullptr;
    return XlsxWorkbookStream::openFile(path);
}

QFuture<WorkbookImport> ExcelService::importWorkbook(const QString& path) {
    return onImportThread([this, path] {
        const std::unique_ptr<XlsxWorkbookStream> workbook = _pickAndOpen(path);
        return workbook ? _importWorkbookNow(*workbook) : WorkbookImport();
    });
}

QFuture<SheetImport> ExcelService::importEmployees(const QString& path) {
    return onImportThread([this, path] {
        const std::unique_ptr<XlsxWorkbookStream> workbook = _pickAndOpen(path);
        return workbook ? _importEmployeesNow(*workbook) : SheetImport();
    });
}

QFuture<SheetImport> ExcelService::importEmployees(std::shared_ptr<const XlsxWorkbook> workbook) {
    return onImportThread([this, workbook] { return _importEmployeesNow(*workbook); });
}

QFuture<SheetImport> ExcelService::importServiceUsers(const QString& path) {
    return onImportThread([this, path] {
        const std::unique_ptr<XlsxWorkbookStream> workbook = _pickAndOpen(path);
        return workbook ? _importServiceUsersNow(*workbook) : SheetImport();
    });
}

QFuture<SheetImport> ExcelService::importServiceUsers(std::shared_ptr<const XlsxWorkbook> workbook) {
    return onImportThread([this, workbook] { return _importServiceUsersNow(*workbook); });
}

QFuture<SheetImport> ExcelService::importShiftPatterns(std::shared_ptr<const XlsxWorkbook> workbook) {
    return onImportThread([this, workbook] { return _importShiftPatternsNow(*workbook); });
}

QFuture<SheetImport> ExcelService::importTrainings(std::shared_ptr<const XlsxWorkbook> workbook) {
    return onImportThread([this, workbook] { return _importTrainingsNow(*workbook); });
}

WorkbookImport ExcelService::_importWorkbookNow(const XlsxWorkbook& workbook) {
    // The in-memory workbook overloads wrap it in XlsxWorkbookRows and reuse the row-source code
    // that streamed files use.
    return _importWorkbookNow(XlsxWorkbookRows(workbook));
}
SheetImport ExcelService::_importEmployeesNow(const XlsxWorkbook& workbook) {
    return _importEmployeesNow(XlsxWorkbookRows(workbook));
}
SheetImport ExcelService::_importServiceUsersNow(const XlsxWorkbook& workbook) {
    return _importServiceUsersNow(XlsxWorkbookRows(workbook));
}
SheetImport ExcelService::_importShiftPatternsNow(const XlsxWorkbook& workbook) {
    return _importShiftPatternsNow(XlsxWorkbookRows(workbook));
}
SheetImport ExcelService::_importTrainingsNow(const XlsxWorkbook& workbook) {
    return _importTrainingsNow(XlsxWorkbookRows(workbook));
}

SheetImport ExcelService::_importEmployeesNow(const XlsxRowSource& workbook) {
    return importSheetNow(workbook, importEmployeesIn);
}
SheetImport ExcelService::_importServiceUsersNow(const XlsxRowSource& workbook) {
    return importSheetNow(workbook, importServiceUsersIn);
}
SheetImport ExcelService::_importShiftPatternsNow(const XlsxRowSource& workbook) {
    return importSheetNow(workbook, importShiftPatternsIn);
}
SheetImport ExcelService::_importTrainingsNow(const XlsxRowSource& workbook) {
    return importSheetNow(workbook, importTrainingsIn);
}

SheetImport ExcelService::importSheetNow(const XlsxRowSource& workbook, int (*importIn)(Run&, const XlsxRowSource&)) {
    // One Run per sheet import. Its writes are committed together at the end; if importIn throws,
    // commit is never reached and the run is dropped when it leaves scope.
    Run run(m_data);
    SheetImport result;
    result.count = importIn(run, workbook);
    result.skipped = run.commit();
    return result;
}

WorkbookImport ExcelService::_importWorkbookNow(const XlsxRowSource& workbook) {
    QStringList names = workbook.sheetNames();
    // The names are lower-cased because the sheet tests expect lower-case input.
    for (QString& name : names) name = name.toLower();
    const auto anySheet = [&names](bool (*test)(const QString&)) { return std::any_of(names.begin(), names.end(), test); };

    Run run(m_data);
    WorkbookImport result;
    // All four sheets share one run, in this order, so staff stored first are visible when the
    // client and training sheets resolve staff names. Each sheet imports only when some sheet name
    // matches, so pickSheet's fallback to the first sheet never applies here.
    if (anySheet(isShiftSheet)) result.counts.emplace_back(QStringLiteral("Shifts"), importShiftPatternsIn(run, workbook));
    if (anySheet(isStaffSheet)) result.counts.emplace_back(QStringLiteral("Staff"), importEmployeesIn(run, workbook));
    if (anySheet(isClientSheet)) result.counts.emplace_back(QStringLiteral("Clients"), importServiceUsersIn(run, workbook));
    if (anySheet(isTrainingSheet)) result.counts.emplace_back(QStringLiteral("Training"), importTrainingsIn(run, workbook));
    result.skipped = run.commit();
    return result;
}

int ExcelService::importEmployeesIn(Run& run, const XlsxRowSource& workbook) {
    const QStringList sheets = workbook.sheetNames();
    const std::optional<int> sheet = pickSheet(sheets, isStaffSheet, true);
    if (!sheet) return 0;
    const QString& sheetName = sheets.at(*sheet);
    DataService& data = run.data();
    struct {
        int name, role, contract, min, max, birth, place, user, status, end, group, holiday;
    } column{};
    QSet<QString> storedNames;
    const auto onHeader = [&](const TableHeader& header) {
        // The name column must not mention user, so a "Username" header is not taken as the name.
        column.name = header.column({QStringLiteral("name")}, {QStringLiteral("user")});
        requireNameColumnFound(column.name, sheetName);
        column.role = header.column({QStringLiteral("role")});
        column.contract = header.column({QStringLiteral("contract hours")});
        column.min = header.column({QStringLiteral("min")});
        column.max = header.column({QStringLiteral("max")});
        column.birth = header.column({QStringLiteral("birth"), QStringLiteral("dob")});
        column.place = header.column({QStringLiteral("location"), QStringLiteral("deployment"), QStringLiteral("place")});
        column.user = header.column({QStringLiteral("user")});
        column.status = header.column({QStringLiteral("status")});
        column.end = header.column({QStringLiteral("expiry"), QStringLiteral("end date")});
        column.group = header.column({QStringLiteral("group")});
        column.holiday = header.column({QStringLiteral("holiday")});
        // Stored names are read once, through the run, when the header is seen. Rows are checked
        // against what the store held at that moment.
        for (const EmployeeModel& employee : valueOf(waitFor(data.tryFetchEmployees())))
            storedNames.insert(nameKey(employee.name));
    };

    // A batch the store refuses, or holding a record that would not read
    // back, fails the import, which then stores nothing.
    std::vector<EmployeeModel> batch;
    // Each record gets a fresh id. waitFor makes a refused batch end the import here. For example,
    // 1234 rows are stored as 500, 500 and, after the last row, 234.
    const auto storeBatch = [&data, &batch] {
        if (batch.empty()) return;
        DocBatch docs;
        docs.reserve(batch.size());
        for (const EmployeeModel& employee : batch) docs.push_back({DataService::newId(), employee.toMap()});
        waitFor(DataServiceSupport::putRecords<EmployeeModel>(data.store(), Collections::employees, docs));
        batch.clear();
    };

    int created = 0;
    readTable(workbook, *sheet, onHeader, [&](const TableRow& row) {
        const std::optional<QString> name = row.name(column.name);
        if (!name) return run.skip(sheetName, row.index(), row.missingName(column.name));
        if (storedNames.contains(nameKey(*name))) return run.skip(sheetName, row.index(), alreadyStored(*name));

        EmployeeModel employee;
        employee.name = *name;
        // These defaults apply only when the header lacks the column; a blank cell in a present
        // column gives empty text or 0.
        employee.role = row.text(column.role, QStringLiteral("Carer"));
        employee.contractHours = row.number(column.contract, 37.5);
        employee.minHours = row.number(column.min, 20);
        employee.maxHours = row.number(column.max, 48);
        employee.dateOfBirth = parseDateString(row.dateText(column.birth));
        employee.placeOfService = row.text(column.place, QStringLiteral("Leicester"));
        employee.username = row.text(column.user, QString());
        employee.contractStatus = row.text(column.status, QStringLiteral("Active"));
        employee.serviceEndDate = parseDateString(row.dateText(column.end));
        employee.assignedGroups = parseListCell(row.text(column.group));
        // A row naming no group gets "General", so every imported employee is in at least one
        // group.
        if (employee.assignedGroups.isEmpty()) employee.assignedGroups << QStringLiteral("General");
        // Holidays go through dateText, so a single date cell becomes one parseable date. An entry
        // that does not parse is dropped without skipping the row.
        for (const QString& entry : parseListCell(row.dateText(column.holiday))) {
            if (const OptionalDate holiday = parseDateString(entry)) employee.holidays << *holiday;
        }
        batch.push_back(std::move(employee));
        ++created;
        if (batch.size() >= staffBatchSize) storeBatch();
    });
    storeBatch();
    return created;
}

int ExcelService::importServiceUsersIn(Run& run, const XlsxRowSource& workbook) {
    const QStringList sheets = workbook.sheetNames();
    const std::optional<int> sheet = pickSheet(sheets, isClientSheet, true);
    if (!sheet) return 0;
    const QString& sheetName = sheets.at(*sheet);
    DataService& data = run.data();
    struct {
        int name, initials, address, location, am, pm, group, regular, important;
    } column{};
    QSet<QString> storedNames;
    std::optional<StaffNameTable> staffNames;
    const auto onHeader = [&](const TableHeader& header) {
        // Excluding staff and regular keeps headers such as "Staff name" or "Regular staff" from
        // being taken as the client's name.
        column.name = header.column({QStringLiteral("name")}, {QStringLiteral("staff"), QStringLiteral("regular")});
        requireNameColumnFound(column.name, sheetName);
        column.initials = header.column({QStringLiteral("initial")});
        column.address = header.column({QStringLiteral("address")});
        column.location = header.column({QStringLiteral("location")});
        column.am = header.column({QStringLiteral("am")});
        column.pm = header.column({QStringLiteral("pm")});
        column.group = header.column({QStringLiteral("group")});
        column.regular = header.column({QStringLiteral("regular")});
        column.important = header.column({QStringLiteral("important")});
        for (const ServiceUserModel& client : valueOf(waitFor(data.tryFetchServiceUsers())))
            storedNames.insert(nameKey(client.name));
        // Staff are loaded after the clients, through the same run, so staff imported earlier in a
        // whole-workbook import can be resolved.
        staffNames.emplace(valueOf(waitFor(data.tryFetchEmployees())));
    };

    QList<ServiceUserModel> clients;
    readTable(workbook, *sheet, onHeader, [&](const TableRow& row) {
        const std::optional<QString> name = row.name(column.name);
        if (!name) return run.skip(sheetName, row.index(), row.missingName(column.name));
        if (storedNames.contains(nameKey(*name))) return run.skip(sheetName, row.index(), alreadyStored(*name));

        ServiceUserModel client;
        client.name = *name;
        client.initials = row.text(column.initials, QString());
        client.address = row.text(column.address, QString());
        client.location = row.text(column.location, QStringLiteral("Leicester"));
        client.staff_required_am = wholeStaffNumber(row.number(column.am, 1));
        client.staff_required_pm = wholeStaffNumber(row.number(column.pm, 1));
        client.group = row.text(column.group, QStringLiteral("General"));
        // Only the ids the staff table resolves from the listed names are kept.
        client.assignedStaffIds = staffNames->resolve(parseListCell(row.text(column.regular))).ids;
        client.importantDates =
            parseImportantDatesCell(row.dateText(column.important),
                                    QStringLiteral("imp_%1_%2").arg(microsecondsSinceEpoch()).arg(row.index()));
        clients << client;
    });
    // Unlike staff, clients are all held in memory and written in one call after the last row. A
    // sheet with no named rows writes nothing.
    if (!clients.isEmpty()) waitFor(data.batchAddServiceUsers(clients));
    return int(clients.size());
}

int ExcelService::importShiftPatternsIn(Run& run, const XlsxRowSource& workbook) {
    const QStringList sheets = workbook.sheetNames();
    const std::optional<int> sheet = pickSheet(sheets, isShiftSheet, false);
    if (!sheet) return 0;
    const QString& sheetName = sheets.at(*sheet);
    struct {
        int id, name, start, end;
    } column{};
    const auto onHeader = [&](const TableHeader& header) {
        column.id = header.column({QStringLiteral("id")});
        column.name = header.column({QStringLiteral("name")});
        requireNameColumnFound(column.name, sheetName);
        column.start = header.column({QStringLiteral("start")});
        column.end = header.column({QStringLiteral("end")});
    };

    // A made identifier holds no "_": slot identifiers use it between their parts.
    static const QRegularExpression separatorRun(QStringLiteral("[\\s_]+"));
    int written = 0;
    readTable(workbook, *sheet, onHeader, [&](const TableRow& row) {
        const std::optional<QString> name = row.name(column.name);
        if (!name) return run.skip(sheetName, row.index(), row.missingName(column.name));
        const std::optional<QString> start = parseTimeString(row.text(column.start));
        const std::optional<QString> end = parseTimeString(row.text(column.end));
        // Both times must parse, or the row is skipped rather than saved with one time missing.
        if (!start || !end)
            return run.skip(sheetName, row.index(),
                            QStringLiteral("its start or end time is not a 24-hour time such as 08:00"));

        ShiftPattern pattern;
        pattern.name = name->trimmed();
        const QString givenId = row.text(column.id, QString()).trimmed();
        // Without an id cell, the id comes from the name: "Early Shift_A" becomes "early-shift-a",
        // one dash per run of spaces or underscores. A given id is only lower-cased.
        pattern.id = givenId.isEmpty() ? pattern.name.toLower().replace(separatorRun, QStringLiteral("-"))
                                       : givenId.toLower();
        pattern.startTime = *start;
        pattern.endTime = *end;
        pattern.colorValue = 0xFFE0F2F1;
        // Each pattern is saved at once, and no stored-name check is made, unlike the other
        // sheets.
        waitFor(run.data().saveShiftPattern(pattern));
        ++written;
    });
    return written;
}

int ExcelService::importTrainingsIn(Run& run, const XlsxRowSource& workbook) {
    const QStringList sheets = workbook.sheetNames();
    const std::optional<int> sheet = pickSheet(sheets, isTrainingSheet, false);
    if (!sheet) return 0;
    const QString& sheetName = sheets.at(*sheet);
    DataService& data = run.data();
    struct {
        int name, date, end, location, staff;
    } column{};
    QSet<QString> storedNames;
    std::optional<StaffNameTable> staffNames;
    const auto onHeader = [&](const TableHeader& header) {
        column.name = header.column({QStringLiteral("name")}, {QStringLiteral("staff")});
        requireNameColumnFound(column.name, sheetName);
        // A header mentioning end is excluded, so "End date" is left for the end column.
        column.date = header.column({QStringLiteral("start"), QStringLiteral("date")}, {QStringLiteral("end")});
        column.end = header.column({QStringLiteral("end")});
        column.location = header.column({QStringLiteral("location")});
        column.staff = header.column({QStringLiteral("staff"), QStringLiteral("assigned")});
        // Existing training names and staff are read once, through the run, when the header is
        // seen.
        for (const TrainingModel& training : waitFor(data.fetchTrainings())) storedNames.insert(nameKey(training.name));
        staffNames.emplace(valueOf(waitFor(data.tryFetchEmployees())));
    };

    int created = 0;
    readTable(workbook, *sheet, onHeader, [&](const TableRow& row) {
        const std::optional<QString> name = row.name(column.name);
        if (!name) return run.skip(sheetName, row.index(), row.missingName(column.name));
        if (storedNames.contains(nameKey(*name))) return run.skip(sheetName, row.index(), alreadyStored(*name));
        const OptionalDate date = parseDateString(row.dateText(column.date));
        // A training needs a start date; the end date below is optional and may stay empty.
        if (!date)
            return run.skip(sheetName, row.index(),
                            QStringLiteral("its start date is not a date such as 2025-03-01 or 01/03/2025"));

        TrainingModel training;
        training.name = name->trimmed();
        training.date = *date;
        training.endDate = parseDateString(row.dateText(column.end));
        training.location = row.text(column.location, QString());
        training.assignedStaffIds = staffNames->resolve(parseListCell(row.text(column.staff))).ids;
        waitFor(data.saveTraining(training));
        ++created;
    });
    return created;
}
