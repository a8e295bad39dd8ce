// Workbooks written by other programs (made by tests/fixtures/make_fixtures.py,
// make_exceljs_fixture.js and LibreOffice from cells.fods) read as those
// programs show them.
#include "services/workbook/xlsx_reader.h"

#include <gtest/gtest.h>

namespace {

// Joins the fixture name onto the workbooks folder under COBALUNE_FIXTURES.
QString fixture(const char* name) { return QStringLiteral(COBALUNE_FIXTURES "/workbooks/") + QString::fromUtf8(name); }

// One fixture and what its writer puts in it; a fixture without rich text skips the "rich" row
// check.
struct WriterCase {
    const char* file;
    bool cachesFormulas;  // openpyxl writes formulas without a computed value
    bool hasRichText;
};

// All four fixtures must give the same texts, dates included; openpyxl_1904.xlsx is held to the
// same date strings as the rest.
const WriterCase writers[] = {
    {"openpyxl_cells.xlsx", false, false},
    {"openpyxl_1904.xlsx", false, false},
    {"exceljs_cells.xlsx", true, true},
    {"libreoffice_cells.xlsx", true, true},
};

// Throws rather than returning a null reference; gtest reports the uncaught exception as a failure
// of the test.
const XlsxSheet& sheetNamed(const XlsxWorkbook& workbook, const QString& name) {
    for (const XlsxSheet& sheet : workbook.sheets)
        if (sheet.name == name) return sheet;
    throw std::runtime_error("no sheet " + name.toStdString());
}

}  // namespace

TEST(XlsxWriters, CellsFromOtherWritersReadAsShown) {
    for (const WriterCase& writer : writers) {
        SCOPED_TRACE(writer.file);
        const XlsxWorkbook workbook = XlsxReader::readFile(fixture(writer.file));
        // ASSERT ends the test here on a wrong count, so the sheets[0] and sheets[1] reads below
        // never index past the end.
        ASSERT_EQ(workbook.sheets.size(), 2u);
        EXPECT_EQ(workbook.sheets[0].name, QStringLiteral("Cells"));
        EXPECT_EQ(workbook.sheets[1].name, QStringLiteral("Staff"));

        const XlsxSheet& cells = workbook.sheets[0];
        // Column A names the kind, column B holds the value.
        QHash<QString, int> rowOf;
        // Maps each kind's text to its row; a cell with no text maps under the empty string, and a
        // repeated kind keeps its last row, since QHash::insert replaces.
        for (int row = 0; row < cells.rowCount(); ++row)
            if (const XlsxCell* kind = cells.cell(row, 0)) rowOf.insert(kind->toText().value_or(QString()), row);
        // Reads column B of the row named by kind as text; a formula with no cached value gives
        // std::nullopt.
        const auto value = [&](const char* kind) {
            return cells.cell(rowOf.value(QString::fromUtf8(kind), -1), 1)->toText();
        };
        EXPECT_EQ(value("text"), QStringLiteral("Hello"));
        EXPECT_EQ(value("whole"), QStringLiteral("12"));
        EXPECT_EQ(value("decimal"), QStringLiteral("37.5"));
        EXPECT_EQ(value("bool"), QStringLiteral("true"));
        // Dates come back as UTC ISO text with milliseconds, so a midnight date ends in
        // T00:00:00.000Z.
        EXPECT_EQ(value("date"), QStringLiteral("2025-03-01T00:00:00.000Z"));
        EXPECT_EQ(value("datetime"), QStringLiteral("2025-03-01T08:30:00.000Z"));
        EXPECT_EQ(value("time"), QStringLiteral("07:30:00"));
        EXPECT_EQ(value("custom date"), QStringLiteral("2024-02-29T00:00:00.000Z"));
        if (writer.cachesFormulas) EXPECT_EQ(value("formula"), QStringLiteral("24"));
        else EXPECT_EQ(value("formula"), std::nullopt);
        if (writer.hasRichText) EXPECT_EQ(value("rich"), QStringLiteral("Bold and plain"));

        // The gap row is A, an empty B, then "after" in C: three cells long, which is also the
        // widest row, so width is 3.
        const int gap = rowOf.value(QStringLiteral("gap"));
        EXPECT_EQ(cells.rowLength(gap), 3);
        EXPECT_TRUE(cells.cell(gap, 1)->isEmpty());
        EXPECT_EQ(cells.cell(gap, 2)->toText(), QStringLiteral("after"));
        EXPECT_EQ(cells.width, 3);

        const XlsxSheet& staff = sheetNamed(workbook, QStringLiteral("Staff"));
        // A header row and two staff rows; the second row has five cells with its column B empty.
        ASSERT_EQ(staff.rowCount(), 3);
        EXPECT_EQ(staff.cell(1, 0)->toText(), QStringLiteral("Anaïs Dupont"));
        EXPECT_EQ(staff.cell(1, 3)->toText(), QStringLiteral("1990-04-12T00:00:00.000Z"));
        EXPECT_EQ(staff.cell(1, 2)->toNumber(), 30);
        EXPECT_EQ(staff.rowLength(2), 5);
        EXPECT_TRUE(staff.cell(2, 1)->isEmpty());
    }
}
