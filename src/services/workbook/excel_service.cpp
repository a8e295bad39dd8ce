#include "services/workbook/excel_service.h"

#include "models/app_error.h"
#include "services/data/data_service.h"
#include "services/data/data_service_support.h"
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

// Staff records go to the store in batches of this many: one transaction, and
// one disk sync, per batch instead of per row.
constexpr size_t staffBatchSize = 500;

// Imports run one at a time, on a thread that may wait for the store.
QThreadPool& importPool() {
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

template <class T>
T waitFor(QFuture<T> future) {
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>) return future.result();
}

template <class T>
T valueOf(const Result<T>& result) {
    if (!result.ok()) throw AppError(result.error());
    return result.value();
}

using SheetTest = std::function<bool(const QString& lowerName)>;

bool isShiftSheet(const QString& name) { return name.contains(QStringLiteral("shift")); }
bool isStaffSheet(const QString& name) { return name.contains(QStringLiteral("staff")); }
bool isClientSheet(const QString& name) {
    return name.contains(QStringLiteral("client")) || name.contains(QStringLiteral("service"));
}
bool isTrainingSheet(const QString& name) { return name.contains(QStringLiteral("train")); }

// The first sheet whose lower-cased name passes the test; else the first sheet
// when the import falls back to it; else none.
const XlsxSheet* pickSheet(const XlsxWorkbook& workbook, const SheetTest& test, bool fallBackToFirst) {
    for (const XlsxSheet& sheet : workbook.sheets)
        if (test(sheet.name.toLower())) return &sheet;
    return fallBackToFirst && !workbook.sheets.empty() ? &workbook.sheets.front() : nullptr;
}

// Reading one sheet's table: the header texts, then cells by column.
class SheetTable {
public:
    explicit SheetTable(const XlsxSheet& sheet) : m_sheet(sheet) {
        for (int column = 0; column < sheet.rowLength(0); ++column)
            m_header << sheet.cell(0, column)->toText().value_or(QString());
    }

    const XlsxSheet& sheet() const { return m_sheet; }
    int column(const QStringList& keywords, const QStringList& noneOf = {}) const {
        return ExcelService::findColumn(m_header, keywords, noneOf);
    }
    bool hasCells(int row) const { return m_sheet.rowLength(row) > 0; }

    std::optional<QString> text(int row, int column) const {
        const XlsxCell* cell = column < 0 ? nullptr : m_sheet.cell(row, column);
        return cell ? cell->toText() : std::nullopt;
    }
    QString text(int row, int column, const QString& whenMissing) const {
        return text(row, column).value_or(whenMissing);
    }
    // For date readings: a date cell holds a calendar day (and a wall-clock
    // time), not an instant, so it is given without a zone and reads as local.
    std::optional<QString> dateText(int row, int column) const {
        const XlsxCell* cell = column < 0 ? nullptr : m_sheet.cell(row, column);
        if (cell && cell->kind == XlsxCell::Kind::DateTime)
            return cell->wallClock().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        return cell ? cell->toText() : std::nullopt;
    }
    // The default when the column is missing or the row ends before it; the
    // cell's number (0 for an empty cell or a non-number) otherwise.
    double number(int row, int column, double whenMissing) const {
        const XlsxCell* cell = column < 0 ? nullptr : m_sheet.cell(row, column);
        return cell ? cell->toNumber() : whenMissing;
    }
    // The row's name, or none when the row is to be skipped for want of one.
    std::optional<QString> name(int row, int column) const {
        if (!hasCells(row)) return std::nullopt;
        std::optional<QString> value = text(row, column);
        if (!value || value->trimmed().isEmpty()) return std::nullopt;
        return value;
    }

private:
    const XlsxSheet& m_sheet;
    QStringList m_header;
};

QString nameKey(const QString& name) { return name.toLower().trimmed(); }

qint64 wholeStaffNumber(double value) {
    const double cut = std::trunc(value);
    constexpr double limit = std::numeric_limits<int>::max();
    return qint64(std::clamp(cut, -limit, limit));
}

qint64 microsecondsSinceEpoch() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

ExcelService::ExcelService(DataService& data) : m_data(data) {}

std::optional<XlsxWorkbook> ExcelService::_pickAndDecode(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return XlsxReader::readFile(path);
}

QFuture<WorkbookImportResult> ExcelService::importWorkbook(const QString& path) {
    return QtConcurrent::run(&importPool(), [this, path] {
        const std::optional<XlsxWorkbook> workbook = _pickAndDecode(path);
        return workbook ? _importWorkbookNow(*workbook) : WorkbookImportResult();
    });
}

QFuture<int> ExcelService::importEmployees(const QString& path) {
    return QtConcurrent::run(&importPool(), [this, path] {
        const std::optional<XlsxWorkbook> workbook = _pickAndDecode(path);
        return workbook ? _importEmployeesNow(*workbook) : 0;
    });
}

QFuture<int> ExcelService::importEmployees(std::shared_ptr<const XlsxWorkbook> workbook) {
    return QtConcurrent::run(&importPool(), [this, workbook] { return _importEmployeesNow(*workbook); });
}

QFuture<int> ExcelService::importServiceUsers(const QString& path) {
    return QtConcurrent::run(&importPool(), [this, path] {
        const std::optional<XlsxWorkbook> workbook = _pickAndDecode(path);
        return workbook ? _importServiceUsersNow(*workbook) : 0;
    });
}

QFuture<int> ExcelService::importServiceUsers(std::shared_ptr<const XlsxWorkbook> workbook) {
    return QtConcurrent::run(&importPool(), [this, workbook] { return _importServiceUsersNow(*workbook); });
}

QFuture<int> ExcelService::importShiftPatterns(std::shared_ptr<const XlsxWorkbook> workbook) {
    return QtConcurrent::run(&importPool(), [this, workbook] { return _importShiftPatternsNow(*workbook); });
}

QFuture<int> ExcelService::importTrainings(std::shared_ptr<const XlsxWorkbook> workbook) {
    return QtConcurrent::run(&importPool(), [this, workbook] { return _importTrainingsNow(*workbook); });
}

WorkbookImportResult ExcelService::_importWorkbookNow(const XlsxWorkbook& workbook) {
    QStringList names;
    for (const XlsxSheet& sheet : workbook.sheets) names << sheet.name.toLower();
    const auto anySheet = [&names](bool (*test)(const QString&)) { return std::any_of(names.begin(), names.end(), test); };

    WorkbookImportResult result;
    if (anySheet(isShiftSheet)) result.emplace_back(QStringLiteral("Shifts"), _importShiftPatternsNow(workbook));
    if (anySheet(isStaffSheet)) result.emplace_back(QStringLiteral("Staff"), _importEmployeesNow(workbook));
    if (anySheet(isClientSheet)) result.emplace_back(QStringLiteral("Clients"), _importServiceUsersNow(workbook));
    if (anySheet(isTrainingSheet)) result.emplace_back(QStringLiteral("Training"), _importTrainingsNow(workbook));
    return result;
}

int ExcelService::_importEmployeesNow(const XlsxWorkbook& workbook) {
    const XlsxSheet* sheet = pickSheet(workbook, isStaffSheet, true);
    if (!sheet || sheet->rowCount() == 0) return 0;
    const SheetTable table(*sheet);
    const int nameColumn = table.column({QStringLiteral("name")}, {QStringLiteral("user")});
    requireNameColumnFound(nameColumn, sheet->name);
    const int roleColumn = table.column({QStringLiteral("role")});
    const int contractColumn = table.column({QStringLiteral("contract hours")});
    const int minColumn = table.column({QStringLiteral("min")});
    const int maxColumn = table.column({QStringLiteral("max")});
    const int birthColumn = table.column({QStringLiteral("birth"), QStringLiteral("dob")});
    const int placeColumn =
        table.column({QStringLiteral("location"), QStringLiteral("deployment"), QStringLiteral("place")});
    const int userColumn = table.column({QStringLiteral("user")});
    const int statusColumn = table.column({QStringLiteral("status")});
    const int endColumn = table.column({QStringLiteral("expiry"), QStringLiteral("end date")});
    const int groupColumn = table.column({QStringLiteral("group")});
    const int holidayColumn = table.column({QStringLiteral("holiday")});

    QSet<QString> storedNames;
    for (const EmployeeModel& employee : valueOf(waitFor(m_data.tryFetchEmployees())))
        storedNames.insert(nameKey(employee.name));

    // Rows are stored in order, a batch at a time. A refused batch (by the store,
    // or holding a record that would not read back) is added again record by
    // record, so the records before the failing one are stored and the failure
    // ends the import, as adding one by one would.
    std::vector<EmployeeModel> batch;
    const auto storeBatch = [this, &batch] {
        if (batch.empty()) return;
        DocBatch docs;
        docs.reserve(batch.size());
        for (const EmployeeModel& employee : batch) docs.push_back({DataService::newId(), employee.toMap()});
        try {
            waitFor(DataServiceSupport::putRecords<EmployeeModel>(m_data.store(), Collections::employees, docs));
        } catch (const QException&) {
            for (const EmployeeModel& employee : batch) waitFor(m_data.addEmployee(employee));
        }
        batch.clear();
    };

    int created = 0;
    for (int row = 1; row < sheet->rowCount(); ++row) {
        const std::optional<QString> name = table.name(row, nameColumn);
        if (!name || storedNames.contains(nameKey(*name))) continue;

        EmployeeModel employee;
        employee.name = *name;
        employee.role = table.text(row, roleColumn, QStringLiteral("Carer"));
        employee.contractHours = table.number(row, contractColumn, 37.5);
        employee.minHours = table.number(row, minColumn, 20);
        employee.maxHours = table.number(row, maxColumn, 48);
        employee.dateOfBirth = parseDateString(table.dateText(row, birthColumn));
        employee.placeOfService = table.text(row, placeColumn, QStringLiteral("Leicester"));
        employee.username = table.text(row, userColumn, QString());
        employee.contractStatus = table.text(row, statusColumn, QStringLiteral("Active"));
        employee.serviceEndDate = parseDateString(table.dateText(row, endColumn));
        employee.assignedGroups = parseListCell(table.text(row, groupColumn));
        if (employee.assignedGroups.isEmpty()) employee.assignedGroups << QStringLiteral("General");
        for (const QString& entry : parseListCell(table.dateText(row, holidayColumn))) {
            if (const OptionalDate holiday = parseDateString(entry)) employee.holidays << *holiday;
        }
        batch.push_back(std::move(employee));
        ++created;
        if (batch.size() >= staffBatchSize) storeBatch();
    }
    storeBatch();
    return created;
}

int ExcelService::_importServiceUsersNow(const XlsxWorkbook& workbook) {
    const XlsxSheet* sheet = pickSheet(workbook, isClientSheet, true);
    if (!sheet || sheet->rowCount() == 0) return 0;
    const SheetTable table(*sheet);
    const int nameColumn = table.column({QStringLiteral("name")}, {QStringLiteral("staff"), QStringLiteral("regular")});
    requireNameColumnFound(nameColumn, sheet->name);
    const int initialsColumn = table.column({QStringLiteral("initial")});
    const int addressColumn = table.column({QStringLiteral("address")});
    const int locationColumn = table.column({QStringLiteral("location")});
    const int amColumn = table.column({QStringLiteral("am")});
    const int pmColumn = table.column({QStringLiteral("pm")});
    const int groupColumn = table.column({QStringLiteral("group")});
    const int regularColumn = table.column({QStringLiteral("regular")});
    const int importantColumn = table.column({QStringLiteral("important")});

    QSet<QString> storedNames;
    for (const ServiceUserModel& client : valueOf(waitFor(m_data.tryFetchServiceUsers())))
        storedNames.insert(nameKey(client.name));
    const QList<EmployeeModel> staff = valueOf(waitFor(m_data.tryFetchEmployees()));

    QList<ServiceUserModel> clients;
    for (int row = 1; row < sheet->rowCount(); ++row) {
        const std::optional<QString> name = table.name(row, nameColumn);
        if (!name || storedNames.contains(nameKey(*name))) continue;

        ServiceUserModel client;
        client.name = *name;
        client.initials = table.text(row, initialsColumn, QString());
        client.address = table.text(row, addressColumn, QString());
        client.location = table.text(row, locationColumn, QStringLiteral("Leicester"));
        client.staff_required_am = wholeStaffNumber(table.number(row, amColumn, 1));
        client.staff_required_pm = wholeStaffNumber(table.number(row, pmColumn, 1));
        client.group = table.text(row, groupColumn, QStringLiteral("General"));
        client.assignedStaffIds = resolveStaffIds(parseListCell(table.text(row, regularColumn)), staff).ids;
        client.importantDates = parseImportantDatesCell(
            table.dateText(row, importantColumn), QStringLiteral("imp_%1_%2").arg(microsecondsSinceEpoch()).arg(row));
        clients << client;
    }
    if (!clients.isEmpty()) waitFor(m_data.batchAddServiceUsers(clients));
    return int(clients.size());
}

int ExcelService::_importShiftPatternsNow(const XlsxWorkbook& workbook) {
    const XlsxSheet* sheet = pickSheet(workbook, isShiftSheet, false);
    if (!sheet || sheet->rowCount() == 0) return 0;
    const SheetTable table(*sheet);
    const int idColumn = table.column({QStringLiteral("id")});
    const int nameColumn = table.column({QStringLiteral("name")});
    requireNameColumnFound(nameColumn, sheet->name);
    const int startColumn = table.column({QStringLiteral("start")});
    const int endColumn = table.column({QStringLiteral("end")});

    static const QRegularExpression whiteSpaceRun(QStringLiteral("\\s+"));
    int written = 0;
    for (int row = 1; row < sheet->rowCount(); ++row) {
        const std::optional<QString> name = table.name(row, nameColumn);
        if (!name) continue;
        const std::optional<QString> start = parseTimeString(table.text(row, startColumn));
        const std::optional<QString> end = parseTimeString(table.text(row, endColumn));
        if (!start || !end) continue;

        ShiftPattern pattern;
        pattern.name = name->trimmed();
        const QString givenId = table.text(row, idColumn, QString()).trimmed();
        pattern.id = givenId.isEmpty() ? pattern.name.toLower().replace(whiteSpaceRun, QStringLiteral("_"))
                                       : givenId.toLower();
        pattern.startTime = *start;
        pattern.endTime = *end;
        pattern.colorValue = 0xFFE0F2F1;
        waitFor(m_data.saveShiftPattern(pattern));
        ++written;
    }
    return written;
}

int ExcelService::_importTrainingsNow(const XlsxWorkbook& workbook) {
    const XlsxSheet* sheet = pickSheet(workbook, isTrainingSheet, false);
    if (!sheet || sheet->rowCount() == 0) return 0;
    const SheetTable table(*sheet);
    const int nameColumn = table.column({QStringLiteral("name")}, {QStringLiteral("staff")});
    requireNameColumnFound(nameColumn, sheet->name);
    const int dateColumn = table.column({QStringLiteral("start"), QStringLiteral("date")}, {QStringLiteral("end")});
    const int endColumn = table.column({QStringLiteral("end")});
    const int locationColumn = table.column({QStringLiteral("location")});
    const int staffColumn = table.column({QStringLiteral("staff"), QStringLiteral("assigned")});

    QSet<QString> storedNames;
    for (const TrainingModel& training : waitFor(m_data.fetchTrainings())) storedNames.insert(nameKey(training.name));
    const QList<EmployeeModel> staff = valueOf(waitFor(m_data.tryFetchEmployees()));

    int created = 0;
    for (int row = 1; row < sheet->rowCount(); ++row) {
        const std::optional<QString> name = table.name(row, nameColumn);
        if (!name || storedNames.contains(nameKey(*name))) continue;
        const OptionalDate date = parseDateString(table.dateText(row, dateColumn));
        if (!date) continue;

        TrainingModel training;
        training.name = name->trimmed();
        training.date = *date;
        training.endDate = parseDateString(table.dateText(row, endColumn));
        training.location = table.text(row, locationColumn, QString());
        training.assignedStaffIds = resolveStaffIds(parseListCell(table.text(row, staffColumn)), staff).ids;
        waitFor(m_data.saveTraining(training));
        ++created;
    }
    return created;
}
