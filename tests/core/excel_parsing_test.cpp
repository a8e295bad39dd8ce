/*
 * Checks the static helpers ExcelService uses to read workbook sheets. They cover matching headers
 * to keywords and finding columns, the error raised when a sheet has no name column, and the cell
 * parsers for dates, times, semicolon lists, important-date entries and staff-name lookup. Most
 * tests run a table of literal inputs against expected results in a loop and print the input when
 * a case fails. No test needs shared state or a set call order: the helpers take plain values, and
 * the two local builders below only construct inputs.
 */
#include "models/app_error.h"
#include "services/workbook/excel_service.h"

#include <gtest/gtest.h>

namespace {

// Builds the value the date parser should return: local wall-clock time, at midnight unless an
// hour or minute is given.
QDateTime localDay(int y, int m, int d, int hour = 0, int minute = 0) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute), Qt::LocalTime);
}

// Fills only id and name, the two fields the name-resolution test depends on.
EmployeeModel staffMember(const QString& id, const QString& name) {
    EmployeeModel employee;
    employee.id = id;
    employee.name = name;
    return employee;
}

}  // namespace

// The table covers case and trimming ("  Contract HOURS  " matches), non-ASCII case folding
// ("ANAÏS"), and several near misses. "Weekend" does not match "end", "Hidden" does not match "id"
// and "Minimum Hours" does not match "min", yet "Username" does match "name".
TEST(ExcelHeaders, KeywordsMatchHeaders) {
    const struct {
        const char* header;
        const char* keyword;
        bool matches;
    } cases[] = {
        {"AM Staff Required", "am", true},
        {"Client Name", "am", false},
        {"Shift ID", "id", true},
        {"Hidden", "id", false},
        {"Min Hours", "min", true},
        {"Minimum Hours", "min", false},
        {"DOB", "dob", true},
        {"  Contract HOURS  ", "contract hours", true},
        {"Contract Expiry Date", "contract hours", false},
        {"Username", "name", true},
        {"Date of Birth", "BIRTH", true},
        {"ANAÏS", "anaïs", true},
        {"End Time", "end", true},
        {"Weekend", "end", false},
    };
    // The header and keyword are printed on failure so the failing row can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ(ExcelService::headerMatches(QString::fromUtf8(c.header), QString::fromUtf8(c.keyword)), c.matches)
            << c.header << " / " << c.keyword;
}

TEST(ExcelHeaders, FindColumnTakesTheFirstQualifyingHeader) {
    // Column 0 is an empty header cell, so any match found must come from a later column.
    const QStringList header{QString(), QStringLiteral("Username"), QStringLiteral("Full Name"),
                             QStringLiteral("Regular Staff"), QStringLiteral("Name")};
    EXPECT_EQ(ExcelService::findColumn(header, {QStringLiteral("name")}), 1);
    // The second list holds excluded words: "Username" contains "user" and is skipped, so the
    // first remaining match is "Full Name" at index 2.
    EXPECT_EQ(ExcelService::findColumn(header, {QStringLiteral("name")}, {QStringLiteral("user")}), 2);
    // The column's position decides, not the keyword's order: "Full Name" (2) matches "full" and
    // comes before "Regular Staff" (3), which matches "staff".
    EXPECT_EQ(ExcelService::findColumn(header, {QStringLiteral("staff"), QStringLiteral("full")}), 2);
    EXPECT_EQ(ExcelService::findColumn(header, {QStringLiteral("group")}), -1);
    // An empty header row gives -1, the same result as no match.
    EXPECT_EQ(ExcelService::findColumn({}, {QStringLiteral("name")}), -1);
}

TEST(ExcelHeaders, AMissingNameColumnNamesTheSheet) {
    // Index 0 counts as found; only a negative index raises the error.
    EXPECT_NO_THROW(ExcelService::requireNameColumnFound(0, QStringLiteral("Staff")));
    try {
        ExcelService::requireNameColumnFound(-1, QStringLiteral("My Staff"));
        // This line runs only if no AppError was thrown.
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not find a 'Name' column in the 'My Staff' sheet. Please check the "
                                              "file matches the template format."));
    }
}

// Dates are read as ISO (with an optional time after a space or 'T') or as day/month/year with
// one- or two-digit parts, after trimming. A trailing 'Z' is read as UTC and moved to local time.
// Impossible days such as 31/02, two-digit years, free text, blank text and a missing value all
// give nullopt.
TEST(ExcelCells, DatesReadAsIsoOrDayMonthYear) {
    const struct {
        std::optional<QString> text;
        OptionalDate expected;
    } cases[] = {
        {QStringLiteral("2025-03-01"), localDay(2025, 3, 1)},
        {QStringLiteral("  2025-03-01 08:00 "), localDay(2025, 3, 1, 8)},
        {QStringLiteral("2025-03-01T14:30:00.000"), localDay(2025, 3, 1, 14, 30)},
        {QStringLiteral("01/03/2025"), localDay(2025, 3, 1)},
        {QStringLiteral("1/3/2025"), localDay(2025, 3, 1)},
        {QStringLiteral("2025-03-01T00:00:00.000Z"),
         QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC).toLocalTime()},
        {QStringLiteral("31/02/2025"), std::nullopt},
        {QStringLiteral("03/01/25"), std::nullopt},
        {QStringLiteral("next Tuesday"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const OptionalDate date = ExcelService::parseDateString(c.text);
        EXPECT_EQ(date, c.expected) << c.text.value_or(QStringLiteral("(none)")).toStdString();
        if (date) EXPECT_EQ(date->timeSpec(), Qt::LocalTime);
    }
}

// Times come back as zero-padded HH:mm, and ':' or '.' is accepted as the separator. Seconds, hour
// 24, minute 60, a missing separator, a one-digit minute and a three-digit hour are all rejected.
TEST(ExcelCells, TimesAreHoursAndMinutesOnly) {
    const struct {
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("8:00"), QStringLiteral("08:00")},
        {QStringLiteral("8.30"), QStringLiteral("08:30")},
        {QStringLiteral(" 23:59 "), QStringLiteral("23:59")},
        {QStringLiteral("00:00"), QStringLiteral("00:00")},
        {QStringLiteral("08:00:00"), std::nullopt},
        {QStringLiteral("24:00"), std::nullopt},
        {QStringLiteral("12:60"), std::nullopt},
        {QStringLiteral("0800"), std::nullopt},
        {QStringLiteral("8:0"), std::nullopt},
        {QStringLiteral("123:00"), std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExcelService::parseTimeString(c.text), c.expected)
            << c.text.value_or(QStringLiteral("(none)")).toStdString();
}

// Each part is trimmed and empty parts are dropped; only ';' separates, so "a, b" stays one item.
TEST(ExcelCells, ListsSplitAtSemicolons) {
    EXPECT_EQ(ExcelService::parseListCell(QStringLiteral(" General; ;Leicester Team ;")),
              (QStringList{QStringLiteral("General"), QStringLiteral("Leicester Team")}));
    EXPECT_EQ(ExcelService::parseListCell(QStringLiteral("a, b")), QStringList{QStringLiteral("a, b")});
    EXPECT_TRUE(ExcelService::parseListCell(std::nullopt).isEmpty());
    EXPECT_TRUE(ExcelService::parseListCell(QStringLiteral(" ; ")).isEmpty());
}

// Entries are split at ';' and their fields at '|': a date or "A to B" range, a type, then an
// optional requirement. Each id is the prefix plus "_" and the entry's index.
TEST(ExcelCells, ImportantDatesCellGivesDatesTypesAndRequirements) {
    const QList<ImportantDateModel> dates = ExcelService::parseImportantDatesCell(
        QStringLiteral("2025-03-01 | Medical Review | Nurse Only; 2025-04-10 to 2025-04-12 | Hospital Stay"),
        QStringLiteral("imp_1_2"));
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(dates[0].id, QStringLiteral("imp_1_2_0"));
    EXPECT_EQ(dates[0].date, localDay(2025, 3, 1));
    EXPECT_EQ(dates[0].endDate, std::nullopt);
    EXPECT_EQ(dates[0].type, QStringLiteral("Medical Review"));
    // The description is filled from the type.
    EXPECT_EQ(dates[0].description, QStringLiteral("Medical Review"));
    EXPECT_EQ(dates[0].requirement, QStringLiteral("Nurse Only"));
    EXPECT_TRUE(dates[0].assignedStaffIds.isEmpty());
    EXPECT_EQ(dates[1].id, QStringLiteral("imp_1_2_1"));
    EXPECT_EQ(dates[1].date, localDay(2025, 4, 10));
    EXPECT_EQ(dates[1].endDate, localDay(2025, 4, 12));
    EXPECT_EQ(dates[1].type, QStringLiteral("Hospital Stay"));
    // A missing requirement field gives an empty string, not nullopt.
    EXPECT_EQ(dates[1].requirement, QString());

    // Skipped entries still count for the identifiers of the later ones.
    const QList<ImportantDateModel> mixed = ExcelService::parseImportantDatesCell(
        QStringLiteral(";someday | Visit; 05/06/2025 ;2025-07-01 TO 2025-07-03|  |Carer Only"), QStringLiteral("p"));
    // Trace: splitting at ';' gives "" (0), "someday | Visit" (1, unreadable date), " 05/06/2025 "
    // (2) and the range (3). So the kept entries are p_2 and p_3, and 05/06 is read day-first as 5
    // June.
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0].id, QStringLiteral("p_2"));
    EXPECT_EQ(mixed[0].date, localDay(2025, 6, 5));
    // With no type field, or only spaces in it as in entry 3, the type defaults to "Important
    // Date"; "TO" in capitals is still read as a range.
    EXPECT_EQ(mixed[0].type, QStringLiteral("Important Date"));
    EXPECT_EQ(mixed[0].requirement, QString());
    EXPECT_EQ(mixed[1].id, QStringLiteral("p_3"));
    EXPECT_EQ(mixed[1].endDate, localDay(2025, 7, 3));
    EXPECT_EQ(mixed[1].type, QStringLiteral("Important Date"));
    EXPECT_EQ(mixed[1].requirement, QStringLiteral("Carer Only"));

    EXPECT_TRUE(ExcelService::parseImportantDatesCell(QStringLiteral("   "), QStringLiteral("p")).isEmpty());
    EXPECT_TRUE(ExcelService::parseImportantDatesCell(std::nullopt, QStringLiteral("p")).isEmpty());
}

// Names match after trimming and case folding on both sides. "Ben" matches both b1 and " ben ",
// and this expectation requires b2, the later one. A name given twice yields its id twice, and a
// name that is not found is reported exactly as given, spaces included.
TEST(ExcelCells, StaffNamesResolveCaseAndSpaceInsensitively) {
    const QList<EmployeeModel> staff{staffMember(QStringLiteral("a1"), QStringLiteral("Anaïs Dupont")),
                                     staffMember(QStringLiteral("b1"), QStringLiteral("Ben")),
                                     staffMember(QStringLiteral("b2"), QStringLiteral(" ben "))};
    const ResolvedStaffIds resolved = ExcelService::resolveStaffIds(
        {QStringLiteral("ANAÏS DUPONT"), QStringLiteral("Ben"), QStringLiteral(" Zoe "), QStringLiteral("anaïs dupont")},
        staff);
    EXPECT_EQ(resolved.ids, (QStringList{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("a1")}));
    EXPECT_EQ(resolved.notFound, QStringList{QStringLiteral(" Zoe ")});
}
