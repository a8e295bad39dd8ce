/*
 * Tests the spreadsheet import of staff, clients, shift patterns and trainings. ExcelService is
 * fed either workbooks built in memory with sheet() and book() or .xlsx files written into the
 * temporary directory. ImportFixture gives each test its own TempStore, a DataService on it and an
 * ExcelService on that service, so records stored by one import are seen by the next call in the
 * same test. The _…Now methods import synchronously and throw on failure, while the
 * future-returning methods are awaited with await() or awaitError(). Failures are forced with
 * SQLite triggers that abort chosen inserts, to check that a failed run stores nothing.
 */
#include "services/data/data_service.h"
#include "services/workbook/excel_service.h"
#include "support/store_test_support.h"
#include "support/xlsx_test_support.h"

#include <QRegularExpression>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// A cell of a test sheet: text, a number, a date cell or (with {}) blank.
struct C {
    // The wrapped cell; sheet() overwrites the column on its own copy, so only the value set here
    // matters.
    XlsxCell cell;
    // {} in a row picks this constructor; sheet() then drops the cell when isEmpty() reports it
    // blank, leaving a gap at that column.
    C() = default;
    // String literals become text cells, converted from UTF-8 so accented names survive.
    C(const char* text) : cell(XlsxCell::fromText(QString::fromUtf8(text))) {}
    // Numeric literals become number cells; an int such as the 2 in a row converts to double and
    // lands here too.
    C(double number) : cell(XlsxCell::fromNumber(number)) {}
    // Takes ready-made cells such as date, time-of-day or uncalculated-formula cells.
    C(XlsxCell value) : cell(std::move(value)) {}
};

// Midnight UTC on that day; the time-zone test expects the import to read it as that calendar day
// at local midnight.
XlsxCell dateCell(int y, int m, int d) {
    return XlsxCell::fromDateTime(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC));
}

// Builds a sheet whose first row is the header: blank cells are left out and each kept cell
// carries its column index, so {{}, "Nurse"} yields one cell at column 1 and a width of 2. A row
// with no cells is still pushed, so later rows keep their sheet positions. Width ends as one past
// the rightmost kept cell of any row.
XlsxSheet sheet(const char* name, const std::vector<std::vector<C>>& rows) {
    XlsxSheet result;
    result.name = QString::fromUtf8(name);
    for (const auto& row : rows) {
        XlsxRow cells;
        for (size_t column = 0; column < row.size(); ++column) {
            if (row[column].cell.isEmpty()) continue;
            XlsxCell cell = row[column].cell;
            cell.column = int(column);
            cells.push_back(cell);
            result.width = std::max(result.width, int(column) + 1);
        }
        result.rows.push_back(cells);
    }
    return result;
}

// Sheets keep the given order, which the first-sheet and sheet-order tests depend on.
XlsxWorkbook book(std::vector<XlsxSheet> sheets) { return XlsxWorkbook{std::move(sheets)}; }

// Local-midnight value that imported dates are compared against; the zone is the process's, which
// the time-zone test changes through TZ.
QDateTime localDay(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime); }

// Members are built in declaration order, so the store exists before DataService uses it and
// DataService before ExcelService wraps it; reordering them would hand a service an unbuilt
// member.
struct ImportFixture : ::testing::Test {
    TempStore t;
    DataService data{t.store, t.dir.path()};
    ExcelService excel{data};

    // Blocks on the service's future, so each helper reads the store as it is after the previous
    // call finished.
    QList<EmployeeModel> staff() { return await(data.fetchEmployees()); }
    QList<ServiceUserModel> clients() { return await(data.fetchServiceUsers()); }
    // Raw stored documents of one collection, used where a test checks stored JSON or that nothing
    // at all was written.
    DocList docs(const QString& collection) { return await(t.store->getAll(collection)); }
    // Exact, case-sensitive match on the stored name, first hit wins; nullopt when absent, which
    // lets tests check that a row was skipped.
    std::optional<EmployeeModel> staffNamed(const QString& name) {
        for (const EmployeeModel& e : staff())
            if (e.name == name) return e;
        return std::nullopt;
    }
    // Returns the message of whatever run() throws, or an empty string when it returns normally,
    // so comparing with an expected message also fails when the import succeeds.
    QString importError(const std::function<void()>& run) {
        try {
            run();
        } catch (...) {
            return errorMessage(std::current_exception());
        }
        return {};
    }
    // Every later insert of a staff member of that name fails.
    void poisonStaffName(const char* name) {
        // Adds a SQLite trigger on the documents table that aborts with the text Planted failure
        // when an employees document with that name is inserted.
        runSql(t.databasePath(),
               QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON documents WHEN NEW.collection = 'employees' "
                              "AND json_extract(NEW.data, '$.name') = '%1' BEGIN SELECT RAISE(ABORT, 'Planted "
                              "failure'); END")
                   .arg(QString::fromUtf8(name)));
    }
};

// Every staff column the first staff test fills, in the order its data row follows.
const char* staffHeader[] = {"Full Name", "Role", "Contract Hours", "Min Hours", "Date of Birth", "Location",
                             "Username", "Contract Status", "Contract Expiry Date", "Groups", "Holiday Dates"};

// Each const char* goes through C's text constructor, giving a header row of text cells.
std::vector<C> staffHeaderRow() { return std::vector<C>(std::begin(staffHeader), std::end(staffHeader)); }

}  // namespace

// Of seven data rows four are stored, Alice Johnson, Ben, "alice johnson " and Text Hours; the
// rows with a blank or whitespace-only name and the one matching Stored Person are skipped.
TEST_F(ImportFixture, StaffRowsBecomeRecordsWithDefaults) {
    EmployeeModel stored;
    stored.name = QStringLiteral("Stored Person");
    await(data.addEmployee(stored));

    const XlsxWorkbook workbook = book({sheet(
        "Staff", {staffHeaderRow(),
                  {"Alice Johnson", "Nurse", 30.0, 10.0, "12/04/1990", "Northampton", "alice", "Expired", "2025-01-31",
                   "General; Night", "2025-03-01; soon; 02/03/2025"},
                  {"Ben"},
                  {{}, "Nurse"},
                  {"   ", "Nurse"},
                  {"alice johnson "},
                  {" stored PERSON"},
                  {"Text Hours", "Carer", "about 30", " 12 ", C(dateCell(2025, 1, 1))}})});
    // " stored PERSON" is skipped because the stored name is matched after trimming and without
    // case, while "alice johnson " is stored as written, trailing space included.
    EXPECT_EQ(excel._importEmployeesNow(workbook).count, 4);

    const auto alice = staffNamed(QStringLiteral("Alice Johnson"));
    ASSERT_TRUE(alice);
    // The id is filled in by the import, since the sheet has no id column.
    EXPECT_EQ(alice->id.size(), 36);
    EXPECT_EQ(alice->role, QStringLiteral("Nurse"));
    EXPECT_EQ(alice->contractHours, 30);
    EXPECT_EQ(alice->minHours, 10);
    EXPECT_EQ(alice->maxHours, 48) << "no Max Hours column";
    // "12/04/1990" is read day first, giving 12 April at local midnight.
    EXPECT_EQ(alice->dateOfBirth, localDay(1990, 4, 12));
    EXPECT_EQ(alice->placeOfService, QStringLiteral("Northampton"));
    EXPECT_EQ(alice->username, QStringLiteral("alice"));
    EXPECT_EQ(alice->contractStatus, QStringLiteral("Expired"));
    EXPECT_EQ(alice->serviceEndDate, localDay(2025, 1, 31));
    EXPECT_EQ(alice->assignedGroups, (QStringList{QStringLiteral("General"), QStringLiteral("Night")}));
    // "soon" is dropped from the semicolon list and the other two parse, 02/03/2025 again day
    // first as 2 March.
    EXPECT_EQ(alice->holidays, (QList<QDateTime>{localDay(2025, 3, 1), localDay(2025, 3, 2)}));
    // Colour, team-leader flag and availability get fixed values because the sheet has no columns
    // for them.
    EXPECT_EQ(alice->colorValue, 0xFF2196F3);
    EXPECT_FALSE(alice->isGeneralTeamLeader);
    EXPECT_TRUE(alice->availability.isEmpty());

    // Blank cells inside the table are empty: numbers 0, texts their defaults.
    const auto ben = staffNamed(QStringLiteral("Ben"));
    ASSERT_TRUE(ben);
    EXPECT_EQ(ben->role, QStringLiteral("Carer"));
    EXPECT_EQ(ben->contractHours, 0);
    EXPECT_EQ(ben->minHours, 0);
    EXPECT_EQ(ben->maxHours, 48);
    EXPECT_EQ(ben->placeOfService, QStringLiteral("Leicester"));
    EXPECT_EQ(ben->contractStatus, QStringLiteral("Active"));
    EXPECT_EQ(ben->username, QString());
    EXPECT_EQ(ben->dateOfBirth, std::nullopt);
    EXPECT_EQ(ben->assignedGroups, QStringList{QStringLiteral("General")});

    // A name new to the store creates a record each time it appears.
    EXPECT_TRUE(staffNamed(QStringLiteral("alice johnson ")));
    const auto textHours = staffNamed(QStringLiteral("Text Hours"));
    ASSERT_TRUE(textHours);
    // "about 30" is not a number and gives 0, while " 12 " is trimmed and read as 12; a date cell
    // under Date of Birth becomes that day.
    EXPECT_EQ(textHours->contractHours, 0);
    EXPECT_EQ(textHours->minHours, 12);
    EXPECT_EQ(textHours->dateOfBirth, localDay(2025, 1, 1));

    EXPECT_EQ(excel._importEmployeesNow(workbook).count, 0) << "a second import finds every name stored";
    // Stored Person plus the four imported rows; the second run added nothing.
    EXPECT_EQ(staff().size(), 5);
}

// A blank cell under an existing Max Hours column gives 0; the 48 default of the first test
// applies only when the header lacks that column. Other leaves Contract Hours empty and gets 0
// there.
TEST_F(ImportFixture, MaxHoursDefaultsOnlyWithoutTheColumn) {
    const XlsxWorkbook workbook =
        book({sheet("Team", {{"Name", "Max Hours", "Contract Hours"}, {"With Column", {}, 40.0}, {"Other", 50.0}})});
    EXPECT_EQ(excel._importEmployeesNow(workbook).count, 2);
    EXPECT_EQ(staffNamed(QStringLiteral("With Column"))->maxHours, 0);
    EXPECT_EQ(staffNamed(QStringLiteral("With Column"))->contractHours, 40);
    EXPECT_EQ(staffNamed(QStringLiteral("Other"))->maxHours, 50);
    EXPECT_EQ(staffNamed(QStringLiteral("Other"))->contractHours, 0);
}

// Each header lacks a column the import takes as the name, though Username, Regular Staff, Shift
// ID and Staff all name people or things; the error quotes the sheet's own name.
TEST_F(ImportFixture, SheetsWithoutANameColumnFailAndWriteNothing) {
    const struct {
        const char* what;
        XlsxSheet sheet;
        std::function<void(ExcelService&, const XlsxWorkbook&)> run;
    } cases[] = {
        {"staff with Username only", sheet("Staff", {{"Username", "Role"}, {"ann", "Nurse"}}),
         [](ExcelService& e, const XlsxWorkbook& w) { e._importEmployeesNow(w); }},
        {"clients with Regular Staff only", sheet("Clients", {{"Regular Staff"}, {"Ann"}}),
         [](ExcelService& e, const XlsxWorkbook& w) { e._importServiceUsersNow(w); }},
        {"shifts without name", sheet("Shifts", {{"Shift ID", "Start", "End"}, {"am", "08:00", "14:00"}}),
         [](ExcelService& e, const XlsxWorkbook& w) { e._importShiftPatternsNow(w); }},
        {"training with staff only", sheet("Training", {{"Staff", "Date"}, {"Ann", "2025-01-01"}}),
         [](ExcelService& e, const XlsxWorkbook& w) { e._importTrainingsNow(w); }},
    };
    // Each case runs on a one-sheet workbook; importError returns the thrown message, compared
    // with the template text for that sheet.
    for (const auto& c : cases) {
        const XlsxWorkbook workbook = book({c.sheet});
        EXPECT_EQ(importError([&] { c.run(excel, workbook); }),
                  QStringLiteral("Could not find a 'Name' column in the '%1' sheet. Please check the file matches the "
                                 "template format.")
                      .arg(c.sheet.name))
            << c.what;
    }
    // None of the four failing runs may leave a document in any collection.
    for (const QString& collection : {Collections::employees, Collections::serviceUsers, Collections::shiftPatterns,
                                      Collections::trainings})
        EXPECT_TRUE(docs(collection).isEmpty()) << collection.toStdString();

    // A sheet with no rows at all is not a failure.
    EXPECT_EQ(excel._importEmployeesNow(book({sheet("Staff", {})})).count, 0);
}

TEST_F(ImportFixture, SheetsAreFoundByNameOrTheFirstSheet) {
    // Neither sheet has a name the imports look for, so staff and clients both come from the first
    // sheet, People, and Bo on the second sheet is never read.
    const XlsxWorkbook workbook = book({sheet("People", {{"Name"}, {"Ann"}}), sheet("Extra", {{"Name"}, {"Bo"}})});
    EXPECT_EQ(excel._importEmployeesNow(workbook).count, 1);
    EXPECT_TRUE(staffNamed(QStringLiteral("Ann")));
    EXPECT_EQ(excel._importServiceUsersNow(workbook).count, 1);
    EXPECT_EQ(clients().at(0).name, QStringLiteral("Ann"));
    // Ann has no times or start date, so the shift and training imports store nothing from the
    // same sheet.
    EXPECT_EQ(excel._importShiftPatternsNow(workbook).count, 0);
    EXPECT_EQ(excel._importTrainingsNow(workbook).count, 0);
    // The whole-workbook import reports no sheet counts for a workbook of sheets named People and
    // Extra.
    EXPECT_TRUE(excel._importWorkbookNow(workbook).counts.empty());

    // With a sheet called Service Users present, one of the two one-row sheets is imported, not
    // both, bringing the client total to Ann plus one.
    const XlsxWorkbook named = book({sheet("People", {{"Name"}, {"Cy"}}), sheet("Service Users", {{"Name"}, {"Di"}})});
    EXPECT_EQ(excel._importServiceUsersNow(named).count, 1);
    EXPECT_EQ(clients().size(), 2);
}

// Two of three rows are stored; the row with only Initials has no name and is skipped.
TEST_F(ImportFixture, ClientRowsBecomeRecords) {
    EmployeeModel alice;
    alice.name = QStringLiteral("Alice");
    const QString aliceId = await(data.addEmployee(alice));

    const XlsxWorkbook workbook = book({sheet(
        "Clients",
        {{"Client Name", "Initials", "Location", "Address", "AM Staff Required", "PM Staff Required", "Group",
          "Regular Staff", "Important Dates"},
         {"Margaret Hall", "MH", "Northampton", "12 Road", 1.9, " 2 ", "Team A", "Alice; Nobody; alice ",
          "2025-03-01 | Medical Review | Nurse Only"},
         {"Norman"},
         {{}, "NN"}})});
    EXPECT_EQ(excel._importServiceUsersNow(workbook).count, 2);
    const QList<ServiceUserModel> stored = clients();
    ASSERT_EQ(stored.size(), 2);
    // The fetch order of clients is not relied on; each record is picked by name.
    const ServiceUserModel& margaret = stored[0].name == QStringLiteral("Margaret Hall") ? stored[0] : stored[1];
    const ServiceUserModel& norman = stored[0].name == QStringLiteral("Norman") ? stored[0] : stored[1];
    EXPECT_EQ(margaret.initials, QStringLiteral("MH"));
    EXPECT_EQ(margaret.location, QStringLiteral("Northampton"));
    EXPECT_EQ(margaret.address, QStringLiteral("12 Road"));
    EXPECT_EQ(margaret.staff_required_am, 1) << "cut towards zero";
    // " 2 " in the PM column is text, trimmed and read as 2.
    EXPECT_EQ(margaret.staff_required_pm, 2);
    EXPECT_EQ(margaret.group, QStringLiteral("Team A"));
    // Regular Staff names resolve to stored staff after trimming and without case, so "Alice" and
    // "alice " both give Alice's id and the duplicate is kept, while Nobody matches no one and is
    // dropped.
    EXPECT_EQ(margaret.assignedStaffIds, (QStringList{aliceId, aliceId}));
    // The import sets no team leader even when staff are assigned.
    EXPECT_EQ(margaret.team_leader_id, std::nullopt);
    ASSERT_EQ(margaret.importantDates.size(), 1);
    // The Important Dates cell splits on | with the third part as the requirement; the id is
    // checked only against the pattern imp_, sixteen digits, then _1_0.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^imp_\\d{16}_1_0$")).match(margaret.importantDates[0].id).hasMatch())
        << margaret.importantDates[0].id.toStdString();
    EXPECT_EQ(margaret.importantDates[0].requirement, QStringLiteral("Nurse Only"));

    EXPECT_EQ(norman.staff_required_am, 0) << "empty cell";
    EXPECT_EQ(norman.staff_required_pm, 0);
    EXPECT_EQ(norman.location, QStringLiteral("Leicester"));
    // Empty Location and Group fall back to Leicester and General, the same defaults staff get.
    EXPECT_EQ(norman.group, QStringLiteral("General"));
    EXPECT_TRUE(norman.importantDates.isEmpty());

    // "nan" reads as a number, but is no count of staff.
    EXPECT_EQ(excel._importServiceUsersNow(
                  book({sheet("Clients", {{"Name", "AM Staff Required", "PM Staff Required"}, {"Pat", "nan", 2}})}))
                  .count,
              1);
    for (const ServiceUserModel& client : clients()) {
        if (client.name != QStringLiteral("Pat")) continue;
        EXPECT_EQ(client.staff_required_am, 0);
        EXPECT_EQ(client.staff_required_pm, 2);
    }

    // "Client Name" is no "am" column; without AM and PM columns each is 1.
    EXPECT_EQ(excel._importServiceUsersNow(book({sheet("Clients", {{"Client Name"}, {"Olivia"}, {"norman"}})})).count, 1);
    for (const ServiceUserModel& client : clients()) {
        if (client.name != QStringLiteral("Olivia")) continue;
        EXPECT_EQ(client.staff_required_am, 1);
        EXPECT_EQ(client.staff_required_pm, 1);
    }
}

// Patterns are stored by identifier: a Shift ID cell is trimmed and lowercased, and without one
// the identifier is made from the name. Rows sharing an identifier overwrite each other, so "  AM
// " is replaced by the later "am" row, yet both rows count towards the four.
TEST_F(ImportFixture, ShiftPatternsAreWrittenUnderTheirIdentifiers) {
    ShiftPattern pm;
    pm.id = QStringLiteral("pm");
    pm.name = QStringLiteral("PM");
    await(data.saveShiftPattern(pm));

    // A time-of-day cell; the row using it as its start is among those not stored.
    XlsxCell timeCell = XlsxCell::fromTimeOfDay(8 * 3600000);
    const XlsxWorkbook workbook = book({sheet("Shift Patterns",
                                              {{"Shift ID", "Name", "Start Time", "End Time"},
                                               {"  AM ", " Morning ", "8:00", "14.00"},
                                               {{}, "Long   Day", "07.30", "19:30"},
                                               {{}, "Late_Shift 2", "14:00", "22:00"},
                                               {"x", "Seconds", "08:00:00", "14:00"},
                                               {"y", "Midnight", "24:00", "10:00"},
                                               {"z", "Digits", "0800", "10:00"},
                                               {"t", "Time Cell", C(timeCell), "10:00"},
                                               {"w", "No End", "08:00"},
                                               {"nameless", {}, "08:00", "10:00"},
                                               {"am", "Morning Again", "09:00", "15:00"}})});
    // Rows x to nameless are skipped: seconds, 24:00, digits without a separator, a time-of-day
    // cell, a missing end time and a missing name each fail.
    EXPECT_EQ(excel._importShiftPatternsNow(workbook).count, 4);
    const DocList stored = docs(Collections::shiftPatterns);
    ASSERT_EQ(stored.size(), 4);
    QHash<QString, ShiftPattern> byId;
    for (const StoredDoc& doc : stored) byId.insert(doc.id, ShiftPattern::fromMap(doc.data, doc.id));
    EXPECT_EQ(byId.value(QStringLiteral("am")).name, QStringLiteral("Morning Again"));
    EXPECT_EQ(byId.value(QStringLiteral("am")).startTime, QStringLiteral("09:00"));
    // Identifiers made from names hold no "_", which separates the parts of a slot identifier.
    EXPECT_EQ(byId.value(QStringLiteral("late-shift-2")).name, QStringLiteral("Late_Shift 2"));
    // Runs of spaces in the name collapse to one hyphen in the identifier while the stored name
    // keeps them; 07.30 is written back as 07:30.
    const ShiftPattern longDay = byId.value(QStringLiteral("long-day"));
    EXPECT_EQ(longDay.name, QStringLiteral("Long   Day"));
    EXPECT_EQ(longDay.startTime, QStringLiteral("07:30"));
    EXPECT_EQ(longDay.endTime, QStringLiteral("19:30"));
    EXPECT_EQ(longDay.colorValue, 0xFFE0F2F1);
    EXPECT_EQ(byId.value(QStringLiteral("pm")).name, QStringLiteral("PM")) << "other patterns stay";
}

// Two of five rows are stored: No Date has only an end date, "soon" is no date, and " existing"
// matches the stored Existing without case.
TEST_F(ImportFixture, TrainingRowsNeedAReadableStartDate) {
    EmployeeModel alice;
    alice.name = QStringLiteral("Alice");
    const QString aliceId = await(data.addEmployee(alice));
    TrainingModel existing;
    existing.name = QStringLiteral("Existing");
    existing.date = localDay(2024, 1, 1);
    await(data.saveTraining(existing));

    const XlsxWorkbook workbook = book({sheet("Training",
                                              {{"Training Name", "Start Date", "End Date", "Location", "Assigned Staff"},
                                               {"  Manual Handling ", "2025-05-01", {}, "HQ", "Alice; Ghost"},
                                               {"No Date", {}, "2025-05-02"},
                                               {"Bad Date", "soon"},
                                               {" existing", "2025-01-01"},
                                               {"First Aid", C(dateCell(2025, 6, 1)), "02/06/2025"}})});
    EXPECT_EQ(excel._importTrainingsNow(workbook).count, 2);
    const QList<TrainingModel> trainings = await(data.fetchTrainings());
    ASSERT_EQ(trainings.size(), 3);
    // Existing, saved first, is expected at index 0 with the imported ones after it in sheet
    // order.
    EXPECT_EQ(trainings[1].name, QStringLiteral("Manual Handling"));
    EXPECT_EQ(trainings[1].date, localDay(2025, 5, 1));
    // A blank End Date leaves endDate unset.
    EXPECT_EQ(trainings[1].endDate, std::nullopt);
    EXPECT_EQ(trainings[1].location, QStringLiteral("HQ"));
    // Ghost matches no staff and is dropped from the assigned list.
    EXPECT_EQ(trainings[1].assignedStaffIds, QStringList{aliceId});
    EXPECT_EQ(trainings[2].name, QStringLiteral("First Aid"));
    EXPECT_EQ(trainings[2].date, localDay(2025, 6, 1));
    // A date cell and the day-first text 02/06/2025 both give local-midnight days.
    EXPECT_EQ(trainings[2].endDate, localDay(2025, 6, 2));
}

// The README sheet gets no count although it has a Name column, and the counts come out as Shifts,
// Staff, Clients, Training whatever the sheet order in the file. Staff are imported before clients
// and training, so Zed, defined on a later sheet, resolves in both.
TEST_F(ImportFixture, WorkbookImportRunsSheetsInFixedOrder) {
    const XlsxWorkbook workbook = book({
        sheet("README", {{"Name"}, {"Not a record"}}),
        sheet("Training", {{"Training Name", "Start Date", "Assigned Staff"}, {"Course", "2025-05-01", "Zed"}}),
        sheet("Clients", {{"Client Name", "Regular Staff"}, {"Cora", "Zed"}}),
        sheet("Staff", {{"Full Name"}, {"Zed"}}),
        sheet("Shifts", {{"Shift ID", "Name", "Start Time", "End Time"}, {"am", "AM", "08:00", "14:00"}}),
    });
    const WorkbookImportResult result = excel._importWorkbookNow(workbook).counts;
    EXPECT_EQ(result, (WorkbookImportResult{{QStringLiteral("Shifts"), 1},
                                            {QStringLiteral("Staff"), 1},
                                            {QStringLiteral("Clients"), 1},
                                            {QStringLiteral("Training"), 1}}));
    const QString zed = staffNamed(QStringLiteral("Zed"))->id;
    EXPECT_EQ(clients().at(0).assignedStaffIds, QStringList{zed}) << "staff of the same workbook are found";
    EXPECT_EQ(await(data.fetchTrainings()).at(0).assignedStaffIds, QStringList{zed});
}

// An import is stored whole or not at all: a failure on a later sheet, or in
// a later batch of staff, leaves nothing of the earlier ones, and a store
// that watches hears nothing of the dropped run.
TEST_F(ImportFixture, AFailureStoresNothingOfTheWorkbook) {
    // Stored Person is in place before the runs, and storedState records the size of all four
    // collections so each failed case can be compared with it.
    EmployeeModel stored;
    stored.name = QStringLiteral("Stored Person");
    await(data.addEmployee(stored));
    const auto storedState = [this] {
        std::vector<qsizetype> sizes;
        for (const QString& collection : {Collections::employees, Collections::serviceUsers,
                                          Collections::shiftPatterns, Collections::trainings})
            sizes.push_back(docs(collection).size());
        return sizes;
    };
    const std::vector<qsizetype> before = storedState();

    // 1200 staff rows under a Name header; index 1100, Person 1100, is replaced by Poison so the
    // failure comes deep into the sheet, after many rows have already been read.
    std::vector<std::vector<C>> staffRows{{"Name"}};
    for (int i = 1; i <= 1200; ++i) staffRows.push_back({C(("Person " + std::to_string(i)).c_str())});
    staffRows[1100] = {"Poison"};
    const struct {
        const char* what;
        XlsxWorkbook workbook;
        QString error;
    } cases[] = {
        {"a later sheet without a name column",
         book({sheet("Shifts", {{"Name", "Start", "End"}, {"AM", "08:00", "14:00"}}),
               sheet("Staff", {{"Name"}, {"Ann"}}), sheet("Clients", {{"Regular Staff"}, {"Ann"}})}),
         QStringLiteral("Could not find a 'Name' column in the 'Clients' sheet. Please check the file matches the "
                        "template format.")},
        {"a staff batch after two stored ones fails",
         book({sheet("Shifts", {{"Name", "Start", "End"}, {"AM", "08:00", "14:00"}}), sheet("Staff", staffRows)}),
         kPlantedFailure},
        {"the client batch fails after the staff",
         book({sheet("Staff", {{"Name"}, {"Ann"}}), sheet("Clients", {{"Name"}, {"Cy"}, {"Poison"}})}),
         kPlantedFailure},
        {"a training fails after the clients",
         book({sheet("Clients", {{"Name"}, {"Cy"}}), sheet("Training", {{"Name", "Date"}, {"Course", "2025-01-01"},
                                                                         {"Poison", "2025-01-02"}})}),
         kPlantedFailure},
    };
    // The trigger aborts any insert of a document whose name is Poison in any collection, so it
    // serves the staff, client and training cases alike.
    runSql(t.databasePath(),
           QStringLiteral("CREATE TRIGGER poison BEFORE INSERT ON documents WHEN json_extract(NEW.data, '$.name') = "
                          "'Poison' BEGIN SELECT RAISE(ABORT, 'Planted failure'); END"));
    // Each case must fail with its message and leave the four collection sizes as they were before
    // any case ran.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(importError([&] { excel._importWorkbookNow(c.workbook); }), c.error);
        EXPECT_EQ(storedState(), before);
    }

    // Through the service's future, as the bulk data screen and the command
    // line call it, the message says that nothing was stored.
    const auto decoded = std::make_shared<const XlsxWorkbook>(cases[1].workbook);
    EXPECT_EQ(awaitError(excel.importEmployees(decoded)),
              QStringLiteral("Planted failure. Nothing from the workbook was stored."));
    EXPECT_EQ(storedState(), before);
    // The store goes on as before once the run is dropped.
    EXPECT_EQ(excel._importEmployeesNow(book({sheet("Staff", {{"Name"}, {"Ann"}})})).count, 1);
}

// A date cell holds a calendar day: it is that day at local midnight wherever
// the import runs, not the UTC instant shifted into the local zone.
TEST_F(ImportFixture, DateCellsAreCalendarDaysInEveryTimeZone) {
    // TZ is saved, along with whether it was set at all, so it can be restored or removed
    // afterwards; the loop uses only EXPECT checks, which do not leave the test early, so the
    // restore always runs.
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    int round = 0;
    for (const char* zone : {"America/New_York", "Asia/Tokyo", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        // tzset makes the C library pick up the new TZ before the import converts any dates.
        qputenv("TZ", zone);
        tzset();
        ++round;
        // Names carry the round number because the store keeps earlier rounds' records and the
        // lookups below search by name.
        const std::string suffix = std::to_string(round);
        // The 23:30 UTC cell is expected to be stored as 23:30, not moved into the local zone,
        // where in Tokyo or Kiritimati it would fall on the next day.
        const XlsxWorkbook workbook = book({
            sheet("Staff", {{"Name", "Date of Birth", "Holiday Dates", "Contract Expiry Date"},
                            {C(("Tz Staff " + suffix).c_str()), C(dateCell(1990, 4, 12)), C(dateCell(2025, 3, 1)),
                             C(XlsxCell::fromDateTime(QDateTime(QDate(2025, 3, 1), QTime(23, 30), Qt::UTC)))}}),
            sheet("Clients", {{"Name", "Important Dates"}, {C(("Tz Client " + suffix).c_str()), C(dateCell(2025, 3, 1))}}),
            sheet("Training", {{"Name", "Start Date"}, {C(("Tz Course " + suffix).c_str()), C(dateCell(2025, 3, 1))}}),
        });
        excel._importWorkbookNow(workbook);
        // Finds this round's employee document, or a null Json when none was stored, which then
        // fails the checks below.
        const Json employee = [&] {
            for (const StoredDoc& doc : docs(Collections::employees))
                if (doc.data["name"] == "Tz Staff " + suffix) return doc.data;
            return Json();
        }();
        // Stored dates are local text without a zone offset, so a day that shifted would show in
        // the string.
        EXPECT_EQ(employee["date_of_birth"], "1990-04-12T00:00:00.000");
        EXPECT_EQ(employee["holidays"], Json::array({"2025-03-01T00:00:00.000"}));
        EXPECT_EQ(employee["service_end_date"], "2025-03-01T23:30:00.000") << "date-and-time keeps its wall clock";
        for (const StoredDoc& doc : docs(Collections::serviceUsers)) {
            if (doc.data["name"] == "Tz Client " + suffix)
                EXPECT_EQ(doc.data["important_dates"][0]["date"], "2025-03-01T00:00:00.000");
        }
        for (const StoredDoc& doc : docs(Collections::trainings)) {
            if (doc.data["name"] == "Tz Course " + suffix) EXPECT_EQ(doc.data["date"], "2025-03-01T00:00:00.000");
        }
    }
    if (hadTz) qputenv("TZ", savedTz);
    else qunsetenv("TZ");
    tzset();
}

TEST_F(ImportFixture, FileImportsRunOffTheCallingThread) {
    // An empty path gives empty counts or a count of 0, not an error, for each of the three file
    // imports.
    EXPECT_TRUE(await(excel.importWorkbook(QString())).counts.empty()) << "a cancelled choice imports nothing";
    EXPECT_EQ(await(excel.importEmployees(QString())).count, 0);
    EXPECT_EQ(await(excel.importServiceUsers(QString())).count, 0);

    // CSV text under an .xlsx name: the file is refused as unreadable and no staff are written.
    const QString csv = t.dir.filePath(QStringLiteral("staff.xlsx"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Full Name,Role\nAlice,Nurse\n");
    file.close();
    EXPECT_TRUE(awaitError(excel.importWorkbook(csv)).startsWith(QStringLiteral("That file isn't a readable workbook: ")));
    EXPECT_TRUE(docs(Collections::employees).isEmpty());

    // A decoded workbook goes through the same futures; its only sheet, Staff, serves both the
    // staff and the client import, while shifts and training store nothing from a lone Name
    // column.
    const auto decoded = std::make_shared<const XlsxWorkbook>(book({sheet("Staff", {{"Name"}, {"Ann"}})}));
    EXPECT_EQ(await(excel.importEmployees(decoded)).count, 1);
    EXPECT_EQ(await(excel.importServiceUsers(decoded)).count, 1);
    EXPECT_EQ(await(excel.importShiftPatterns(decoded)).count, 0);
    EXPECT_EQ(await(excel.importTrainings(decoded)).count, 0);
}

// Fixture files written by other spreadsheet libraries and programs, each holding Anaïs Dupont and
// Bob Smith; staff are deleted before each file so the two records found are that file's.
TEST_F(ImportFixture, StaffSheetsFromOtherWritersImport) {
    for (const char* file : {"openpyxl_cells.xlsx", "openpyxl_1904.xlsx", "exceljs_cells.xlsx", "libreoffice_cells.xlsx"}) {
        SCOPED_TRACE(file);
        await(data.deleteAllEmployees());
        // COBALUNE_FIXTURES is a macro giving the fixture directory as a string literal.
        EXPECT_EQ(await(excel.importEmployees(QStringLiteral(COBALUNE_FIXTURES "/workbooks/") + QString::fromUtf8(file))).count, 2);
        const auto anais = staffNamed(QStringLiteral("Anaïs Dupont"));
        ASSERT_TRUE(anais);
        EXPECT_EQ(anais->role, QStringLiteral("Nurse"));
        EXPECT_EQ(anais->contractHours, 30);
        // The same birthday is expected from every file, the one named for the 1904 date system
        // included.
        EXPECT_EQ(anais->dateOfBirth, localDay(1990, 4, 12));
        EXPECT_EQ(anais->assignedGroups, (QStringList{QStringLiteral("General"), QStringLiteral("Night")}));
        const auto bob = staffNamed(QStringLiteral("Bob Smith"));
        ASSERT_TRUE(bob);
        EXPECT_EQ(bob->role, QStringLiteral("Carer"));
        // 37.5 is compared exactly, so contractHours keeps the fraction.
        EXPECT_EQ(bob->contractHours, 37.5);
        EXPECT_EQ(bob->dateOfBirth, std::nullopt);
    }
}

TEST_F(ImportFixture, AFileRefusedForALateRowLeavesTheStoreUnchanged) {
    // More rows than a batch, so streamed rows would reach the store before
    // the broken one is read.
    std::string rows = "<row r=\"1\">" + xlsxtest::textCell("A1", "Name") + "</row>";
    // Rows 2 to 1200, each a text cell in column A, so the broken row comes after 1199 good ones.
    for (int row = 2; row <= 1200; ++row)
        rows += "<row r=\"" + std::to_string(row) + "\">" +
                xlsxtest::textCell("A" + std::to_string(row), "Person " + std::to_string(row)) + "</row>";
    // Each case appends one broken row: a shared-text cell with index 9, a row number going
    // backwards, or a cell in column XFE, one past XFD, the last column of the format; mentions is
    // the part of the error expected.
    const struct {
        const char* what;
        std::string lastRow;
        const char* mentions;
    } cases[] = {
        {"missing shared text", "<row r=\"1201\"><c r=\"A1201\" t=\"s\"><v>9</v></c></row>", "refers to a text"},
        {"row listed out of order", "<row r=\"5\">" + xlsxtest::textCell("A5", "Late") + "</row>", "lists row 5 after row 1200"},
        {"cell past the sheet", "<row r=\"1201\"><c r=\"XFE1201\"><v>1</v></c></row>", "outside the largest possible sheet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = t.dir.filePath(QStringLiteral("late.xlsx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xlsxtest::zipParts(xlsxtest::workbookParts({{"Staff", rows + c.lastRow}})));
        file.close();
        // Both futures are started before either is awaited; each must fail with the
        // unreadable-workbook prefix and the case's detail.
        for (QFuture<SheetImport> run : {excel.importEmployees(path), excel.importServiceUsers(path)}) {
            const QString message = awaitError(run);
            EXPECT_TRUE(message.startsWith(QStringLiteral("That file isn't a readable workbook: "))) << message.toStdString();
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << message.toStdString();
        }
        EXPECT_TRUE(awaitError(excel.importWorkbook(path)).contains(QString::fromUtf8(c.mentions)));
        // Whichever import ran, no staff or client from the 1199 good rows may be stored.
        EXPECT_TRUE(docs(Collections::employees).isEmpty());
        EXPECT_TRUE(docs(Collections::serviceUsers).isEmpty());
    }
}

namespace {

// The skip reason given when a name cell holds a formula without a stored result.
const QString kFormulaReason = QStringLiteral(
    "its name is a formula whose result the file does not hold; open the workbook in a spreadsheet program and "
    "save it again");

// Every row an import passes over is reported with its reason, on every kind
// of sheet.
TEST_F(ImportFixture, SkippedRowsAreReportedWithTheirReason) {
    // Six rows are skipped in all, on every sheet, while the counts still show one stored row per
    // sheet.
    EmployeeModel stored;
    stored.name = QStringLiteral("Stored Person");
    await(data.addEmployee(stored));
    const XlsxWorkbook workbook = book({
        sheet("Shifts", {{"Name", "Start", "End"}, {"AM", "08:00", "14:00"}, {"Late", "8pm", "23:00"}}),
        sheet("Staff", {{"Name", "Role"},
                        {"Ann", "Nurse"},
                        {C(XlsxCell::uncalculatedFormula()), "Carer"},
                        {{}, "Carer"},
                        {" stored person", "Carer"}}),
        sheet("Clients", {{"Name", "Group"}, {"Cy", "North"}, {"   ", "North"}}),
        sheet("Training", {{"Name", "Date"}, {"Course", "2025-01-01"}, {"Undated", "soon"}}),
    });
    const WorkbookImport result = excel._importWorkbookNow(workbook);
    EXPECT_EQ(result.counts, (WorkbookImportResult{{QStringLiteral("Shifts"), 1},
                                                   {QStringLiteral("Staff"), 1},
                                                   {QStringLiteral("Clients"), 1},
                                                   {QStringLiteral("Training"), 1}}));
    // Only five are listed; the sixth, Training row 3 with "soon", is counted but not shown.
    EXPECT_EQ(result.skipped.total, 6);
    // Rows are numbered as in the sheet, the header being row 1; the stored-name reason quotes the
    // name trimmed.
    EXPECT_EQ(result.skipped.listed,
              (QList<SkippedRow>{
                  {QStringLiteral("Shifts"), 3, QStringLiteral("its start or end time is not a 24-hour time such as 08:00")},
                  {QStringLiteral("Staff"), 3, kFormulaReason},
                  {QStringLiteral("Staff"), 4, QStringLiteral("it has no name")},
                  {QStringLiteral("Staff"), 5, QStringLiteral("the name \"stored person\" already exists in the app")},
                  {QStringLiteral("Clients"), 3, QStringLiteral("it has no name")},
              }))
        << "the first five, in sheet order";

    // A second import of the same sheet skips every row, and says so.
    const SheetImport again = excel._importTrainingsNow(workbook);
    // Importing only the Training sheet again: Course now exists and Undated still has no readable
    // date, both listed in row order.
    EXPECT_EQ(again.count, 0);
    EXPECT_EQ(again.skipped.total, 2);
    EXPECT_EQ(again.skipped.listed.at(0).reason, QStringLiteral("the name \"Course\" already exists in the app"));
    EXPECT_EQ(again.skipped.listed.at(1).reason,
              QStringLiteral("its start date is not a date such as 2025-03-01 or 01/03/2025"));
}

// Formulas some writers store without their result: the rows are reported,
// not quietly left out, also when the formula is the row's only cell.
TEST_F(ImportFixture, NamesThatAreFormulasWithoutAResultAreReported) {
    // Row 3 holds a formula with no value beside a Role, row 6 a string-typed formula with no
    // value and no other cell; the other rows are Person 2 to 7.
    std::string rows = "<row r=\"1\">" + xlsxtest::textCell("A1", "Name") + xlsxtest::textCell("B1", "Role") + "</row>";
    for (int row = 2; row <= 7; ++row) {
        const std::string r = std::to_string(row);
        if (row == 3) rows += "<row r=\"3\"><c r=\"A3\"><f>CONCAT(\"Bo\",\"b\")</f></c>" + xlsxtest::textCell("B3", "Nurse") + "</row>";
        else if (row == 6) rows += "<row r=\"6\"><c r=\"A6\" t=\"str\"><f>UPPER(A2)</f></c></row>";
        else rows += "<row r=\"" + r + "\">" + xlsxtest::textCell("A" + r, "Person " + r) + "</row>";
    }
    const QString path = t.dir.filePath(QStringLiteral("formulas.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xlsxtest::zipParts(xlsxtest::workbookParts({{"Staff", rows}})));
    file.close();

    const WorkbookImport result = await(excel.importWorkbook(path));
    // Persons 2, 4, 5 and 7 are stored; both formula rows are reported with the formula reason,
    // the lone-cell row 6 included.
    EXPECT_EQ(result.counts, (WorkbookImportResult{{QStringLiteral("Staff"), 4}}));
    EXPECT_EQ(result.skipped.total, 2);
    EXPECT_EQ(result.skipped.listed, (QList<SkippedRow>{{QStringLiteral("Staff"), 3, kFormulaReason},
                                                        {QStringLiteral("Staff"), 6, kFormulaReason}}));
}

TEST_F(ImportFixture, OnlyTheFirstSkippedRowsAreListedAndAllAreCounted) {
    // Twelve nameless rows at sheet rows 2 to 13, then Ann at row 14.
    std::vector<std::vector<C>> rows{{"Name", "Role"}};
    for (int i = 0; i < 12; ++i) rows.push_back({{}, "Carer"});
    rows.push_back({"Ann"});
    const SheetImport result = excel._importEmployeesNow(book({sheet("Staff", rows)}));
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.skipped.total, 12);
    // The list stops at listedAtMost entries while the total counts all twelve; with rows starting
    // at 2, a last listed row of 6 means five entries.
    ASSERT_EQ(result.skipped.listed.size(), SkippedRows::listedAtMost);
    EXPECT_EQ(result.skipped.listed.back().row, 6);
}

// The staff-name table of a clients or training sheet is built once; it
// resolves as the one-off lookup does, the later of two namesakes winning.
TEST(StaffNameTable, ResolvesAsTheLookupOfEachList) {
    // Ann Lee and ANN LEE differ only in case, so they are namesakes, and " bo " carries spaces.
    QList<EmployeeModel> staff;
    for (const auto& [id, name] : {std::pair{"1", "Ann Lee"}, {"2", " bo "}, {"3", "ANN LEE"}}) {
        EmployeeModel e;
        e.id = QString::fromUtf8(id);
        e.name = QString::fromUtf8(name);
        staff << e;
    }
    const StaffNameTable table(staff);
    const QStringList names{QStringLiteral("ann lee"), QStringLiteral("Ghost"), QStringLiteral("BO"),
                            QStringLiteral("ann lee")};
    const ResolvedStaffIds resolved = table.resolve(names);
    // Both "ann lee" lookups give 3, the later namesake; BO finds " bo " after trimming and
    // without case; Ghost is left out of ids and listed in notFound.
    EXPECT_EQ(resolved.ids, (QStringList{"3", "2", "3"}));
    EXPECT_EQ(resolved.notFound, QStringList{"Ghost"});
    // The one-off ExcelService::resolveStaffIds must give the same ids as the prebuilt table.
    EXPECT_EQ(ExcelService::resolveStaffIds(names, staff).ids, resolved.ids);
}

}  // namespace
