/*
 * Tests the XLSX reading path. Workbooks are assembled in memory with the xlsxtest helpers
 * (workbookParts builds the package parts, zipParts zips them), passed to XlsxReader::decode or
 * XlsxWorkbookStream, and read back through XlsxSheet's cell, rowLength and rowCount. The style
 * helpers that classify number formats and turn serial numbers into UTC date-times are tested on
 * their own first. Failure tests match AppError messages by their common prefix plus a phrase
 * naming the cause. Each bound (part size, text length, nesting depth, sheet size, token size) is
 * exercised just past its limit, and where it matters, right at it.
 */
#include "models/app_error.h"
#include "services/workbook/xlsx_reader.h"
#include "services/workbook/xlsx_styles.h"
#include "services/workbook/xlsx_xml_stream.h"
#include "support/xlsx_test_support.h"

#include <gtest/gtest.h>

using namespace xlsxtest;

namespace {

// Reads one row as the texts of its cells, for columns 0 up to rowLength. An empty cell gives
// std::nullopt, so a blank cell differs from an empty string. cell() is dereferenced unchecked,
// relying on every column below rowLength having a cell.
std::vector<std::optional<QString>> rowTexts(const XlsxSheet& sheet, int row) {
    std::vector<std::optional<QString>> texts;
    for (int column = 0; column < sheet.rowLength(row); ++column) texts.push_back(sheet.cell(row, column)->toText());
    return texts;
}

// Turns a decode failure into its message and success into a fixed marker, so a case that does not
// fail shows "(no error)" in the assertion output instead of an empty text. Only AppError is
// caught; any other exception escapes and fails the test.
QString decodeError(const QByteArray& bytes, qint64 partLimit = XlsxPackage::defaultPartLimit) {
    try {
        XlsxReader::decode(bytes, partLimit);
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

// The cases require date and time letters to count only outside quotes, backslash escapes and
// brackets. So "yyyy"0 and \d0 stay Plain, while [$-409] and [Red] do not stop a date or time from
// being seen. A code with both date and time parts is a Date. In mm:ss or h:mm, the mm is read as
// minutes.
TEST(XlsxStyles, NumberFormatCodesAreClassified) {
    const struct {
        const char* code;
        NumberFormatKind kind;
    } cases[] = {
        {"General", NumberFormatKind::Plain},
        {"0.00", NumberFormatKind::Plain},
        {"0.00E+00", NumberFormatKind::Plain},
        {"#,##0 \"days\"", NumberFormatKind::Plain},
        {"[Red]0.0;[Blue]-0.0", NumberFormatKind::Plain},
        {"\"yyyy\"0", NumberFormatKind::Plain},
        {"\\d0", NumberFormatKind::Plain},
        {"yyyy-mm-dd", NumberFormatKind::Date},
        {"yyyy\\-mm\\-dd", NumberFormatKind::Date},
        {"dd/mm/yyyy;@", NumberFormatKind::Date},
        {"[$-409]mmmm d, yyyy", NumberFormatKind::Date},
        {"mmm", NumberFormatKind::Date},
        {"yyyy-mm-dd hh:mm", NumberFormatKind::Date},
        {"hh:mm:ss", NumberFormatKind::TimeOfDay},
        {"h:mm AM/PM", NumberFormatKind::TimeOfDay},
        {"mm:ss", NumberFormatKind::TimeOfDay},
        {"[h]:mm", NumberFormatKind::TimeOfDay},
        {"[Red][h]:mm:ss", NumberFormatKind::TimeOfDay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberFormatCodeKind(QString::fromUtf8(c.code)), c.kind) << c.code;

    EXPECT_EQ(builtInNumberFormatKind(0), NumberFormatKind::Plain);
    EXPECT_EQ(builtInNumberFormatKind(13), NumberFormatKind::Plain);
    for (int id : {14, 15, 16, 17, 22}) EXPECT_EQ(builtInNumberFormatKind(id), NumberFormatKind::Date) << id;
    for (int id : {18, 19, 20, 21, 45, 46, 47}) EXPECT_EQ(builtInNumberFormatKind(id), NumberFormatKind::TimeOfDay) << id;
    EXPECT_EQ(builtInNumberFormatKind(48), NumberFormatKind::Plain);
}

// Serials count days from the workbook's epoch, and the fraction is the time of day. In the 1900
// system, 59 is 28 Feb and 61 is 1 Mar. In the 1904 system, 0 is 1 Jan 1904, and 44255 lands on
// the day that 45717 gives in 1900, a shift of 1462 days. 45717.354166666667 has a fraction of
// 0.3541666 × 24 = 8.5 hours, so 08:30. 45717.99999999 stays on 1 Mar at 23:59:59.999 instead of
// rolling into the next day.
TEST(XlsxStyles, SerialNumbersBecomeWallClockDates) {
    const struct {
        double serial;
        bool date1904;
        const char* expected;
    } cases[] = {
        {1, false, "1900-01-01T00:00:00.000"},
        {59, false, "1900-02-28T00:00:00.000"},
        {61, false, "1900-03-01T00:00:00.000"},
        {45717, false, "2025-03-01T00:00:00.000"},
        {45717.354166666667, false, "2025-03-01T08:30:00.000"},
        {45717.99999999, false, "2025-03-01T23:59:59.999"},
        {0, true, "1904-01-01T00:00:00.000"},
        {44255, true, "2025-03-01T00:00:00.000"},
    };
    for (const auto& c : cases) {
        const auto date = serialToDateTime(c.serial, c.date1904);
        ASSERT_TRUE(date) << c.serial;
        EXPECT_EQ(date->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), QString::fromLatin1(c.expected)) << c.serial;
        EXPECT_EQ(date->timeSpec(), Qt::UTC);
    }
    // Negative, far too large and NaN serials give an empty optional rather than any date.
    EXPECT_FALSE(serialToDateTime(-1, false));
    EXPECT_FALSE(serialToDateTime(1e300, false));
    EXPECT_FALSE(serialToDateTime(std::nan(""), false));
    // Only the fraction is kept, in milliseconds: 0.3125 × 86400000 = 27000000, which is 7 h 30
    // min. The whole-day part of 45717.5 is dropped, leaving noon.
    EXPECT_EQ(serialToTimeOfDay(0.3125), 7 * 3600000 + 30 * 60000);
    EXPECT_EQ(serialToTimeOfDay(45717.5), 12 * 3600000);
}

// One sheet covers every cell kind. It has shared strings (plain, rich runs whose phonetic text is
// dropped, a single preserved space, and an _x000D_ escape that becomes a carriage return), inline
// text, numbers, booleans, formulas with and without cached values, an error, styled serials and
// an ISO date cell.
TEST(XlsxReader, CellsReadAsTheirKinds) {
    const std::string sharedStrings =
        "<si><t>Plain</t></si>"
        "<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space=\"preserve\"> and plain</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> </t></si>"
        "<si><t>Line_x000D_break</t></si>";
    // cellXfs indices 1 to 5 point to built-in 14 (date), custom 164 (date), built-in 20 (time),
    // custom 165 (a number with a quoted h) and built-in 22 (date and time). Index 0 is General.
    const std::string styles =
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot;h&quot;\"/></numFmts>"
        "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"20\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/></cellXfs>";
    const std::string data =
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
        "<c r=\"D1\" t=\"s\"><v>3</v></c>" + textCell("E1", "Inline") + "</row>"
        "<row r=\"2\"><c r=\"A2\"><v>12</v></c><c r=\"B2\"><v>37.5</v></c><c r=\"C2\"><v>40.0</v></c>"
        "<c r=\"D2\"><v>1234567890123</v></c><c r=\"E2\"><v>0.1</v></c><c r=\"F2\"><v>-0</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"b\"><v>0</v></c>"
        "<c r=\"C3\" t=\"str\"><f>A1&amp;\"!\"</f><v>Plain!</v></c><c r=\"D3\"><f>B2*2</f><v>75</v></c>"
        "<c r=\"E3\"><f>NOW()</f></c><c r=\"F3\" t=\"e\"><v>#DIV/0!</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"1\"><v>45717</v></c><c r=\"B4\" s=\"2\"><v>45717.5</v></c>"
        "<c r=\"C4\" s=\"3\"><v>0.3125</v></c><c r=\"D4\" s=\"4\"><v>7.5</v></c>"
        "<c r=\"E4\" s=\"5\"><v>45717.354166666667</v></c><c r=\"F4\" t=\"d\"><v>2025-03-01T09:15:00</v></c></row>";
    const XlsxWorkbook workbook =
        XlsxReader::decode(zipParts(workbookParts({{"Cells", data}}, sharedStrings, styles)));
    ASSERT_EQ(workbook.sheets.size(), 1u);
    const XlsxSheet& sheet = workbook.sheets[0];
    using T = std::optional<QString>;
    const auto text = [](const char* s) { return T(QString::fromUtf8(s)); };
    // Row 0 has six entries although only five cells are written. Every row is padded to the
    // widest row, which reaches column F in the later rows, and the padding reads as nullopt.
    EXPECT_EQ(rowTexts(sheet, 0), (std::vector<T>{text("Plain"), text("Bold and plain"), text(" "),
                                                  text("Line\rbreak"), text("Inline"), std::nullopt}));
    // Numbers come back in shortest form: 40.0 becomes 40, -0 becomes 0, and 1234567890123 keeps
    // all its digits with no exponent.
    EXPECT_EQ(rowTexts(sheet, 1),
              (std::vector<T>{text("12"), text("37.5"), text("40"), text("1234567890123"), text("0.1"), text("0")}));
    // A formula cell shows its cached value. NOW() has no cached value, so it reads as empty.
    // Booleans read as true and false.
    EXPECT_EQ(rowTexts(sheet, 2), (std::vector<T>{text("true"), text("false"), text("Plain!"), text("75"),
                                                  std::nullopt, text("#DIV/0!")}));
    // Date-styled serials come back as ISO UTC texts with milliseconds, and the time-styled 0.3125
    // as 07:30:00. The 0.0"h" format keeps 7.5 a number because its quoted h is not a time token.
    EXPECT_EQ(rowTexts(sheet, 3),
              (std::vector<T>{text("2025-03-01T00:00:00.000Z"), text("2025-03-01T12:00:00.000Z"), text("07:30:00"),
                              text("7.5"), text("2025-03-01T08:30:00.000Z"), text("2025-03-01T09:15:00.000Z")}));

    // toNumber gives 0 for booleans, dates and empty cells rather than 1 or their serial; only
    // numeric cells give their value.
    EXPECT_EQ(sheet.cell(1, 1)->toNumber(), 37.5);
    EXPECT_EQ(sheet.cell(2, 0)->toNumber(), 0) << "true/false is not a number";
    EXPECT_EQ(sheet.cell(3, 0)->toNumber(), 0) << "a date is not a number";
    EXPECT_EQ(sheet.cell(0, 5)->toNumber(), 0) << "an empty cell is 0";
}

// Sheets keep their workbook order, not name order. In Zeta, D1 sets the width to 4, so the Ann
// row is padded to four cells. Zero-based row 2 (r=3) is absent and row 3 (r=4) holds only a
// styled blank, so both have length 0. Row 7's empty cell does not raise the row count above 5.
TEST(XlsxReader, RowsAreAsLongAsTheWidestRowAndKeepWorkbookOrder) {
    const std::string wide = "<row r=\"1\">" + textCell("A1", "Name") + textCell("D1", "Last") + "</row>"
                             "<row r=\"2\">" + textCell("A2", "Ann") + "</row>"
                             "<row r=\"4\"><c r=\"B4\" s=\"0\"/></row>"
                             "<row r=\"5\">" + textCell("B5", "Bo") + "</row>"
                             "<row r=\"7\"><c r=\"A7\"/></row>";
    // Cells and rows without a reference follow the previous one.
    const std::string unreferenced = "<row>" + std::string("<c t=\"inlineStr\"><is><t>x</t></is></c>") +
                                     "<c t=\"inlineStr\"><is><t>y</t></is></c></row><row><c><v>3</v></c></row>";
    const XlsxWorkbook workbook =
        XlsxReader::decode(zipParts(workbookParts({{"Zeta", wide}, {"Alpha", unreferenced}, {"Mid", ""}})));
    ASSERT_EQ(workbook.sheets.size(), 3u);
    EXPECT_EQ(workbook.sheets[0].name, QStringLiteral("Zeta"));
    EXPECT_EQ(workbook.sheets[1].name, QStringLiteral("Alpha"));
    EXPECT_EQ(workbook.sheets[2].name, QStringLiteral("Mid"));

    const XlsxSheet& sheet = workbook.sheets[0];
    EXPECT_EQ(sheet.width, 4);
    EXPECT_EQ(sheet.rowCount(), 5) << "trailing rows without values are not rows";
    EXPECT_EQ(sheet.rowLength(1), 4);
    ASSERT_NE(sheet.cell(1, 3), nullptr);
    EXPECT_TRUE(sheet.cell(1, 3)->isEmpty()) << "a blank cell inside the table is empty";
    EXPECT_EQ(sheet.cell(1, 4), nullptr) << "beyond the widest row there is no cell";
    EXPECT_EQ(sheet.rowLength(2), 0) << "a missing row has no cells";
    EXPECT_EQ(sheet.rowLength(3), 0) << "a row of formatted blanks has no cells";
    EXPECT_EQ(sheet.cell(4, 1)->toText(), QStringLiteral("Bo"));

    // In Alpha, the unreferenced x and y take columns 0 and 1, and the second unreferenced row
    // becomes row 1.
    const XlsxSheet& alpha = workbook.sheets[1];
    EXPECT_EQ(alpha.cell(0, 1)->toText(), QStringLiteral("y"));
    EXPECT_EQ(alpha.cell(1, 0)->toText(), QStringLiteral("3"));
    EXPECT_EQ(workbook.sheets[2].rowCount(), 0);
}

// Every element carries an x: prefix, so the reader has to match elements by namespace and local
// name, not by the prefixed text. With date1904 set, serial 44255 under built-in format 14 reads
// as 1 Mar 2025.
TEST(XlsxReader, NamespacePrefixesAndTheDate1904FlagAreHonoured) {
    Parts parts = workbookParts({{"S", ""}}, {}, "<cellXfs><xf numFmtId=\"14\"/></cellXfs>",
                                "<workbookPr date1904=\"true\"/>");
    parts["xl/worksheets/sheet1.xml"] =
        "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
        "<x:row r=\"1\"><x:c r=\"A1\" s=\"0\"><x:v>44255</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    const XlsxWorkbook workbook = XlsxReader::decode(zipParts(parts));
    EXPECT_EQ(workbook.sheets[0].cell(0, 0)->toText(), QStringLiteral("2025-03-01T00:00:00.000Z"));
}

// Every broken input must give an AppError that starts with the shared prefix and names its cause.
// The cases range from no bytes at all, through a renamed text file and half a zip, to packages
// whose parts are missing, carry a DOCTYPE, are not well-formed, reference a shared string badly,
// place a cell past the sheet, or list no worksheets.
TEST(XlsxReader, HostileAndBrokenFilesGiveOneClearMessage) {
    const QByteArray good = zipParts(workbookParts({{"Staff", "<row r=\"1\">" + textCell("A1", "Name") + "</row>"}}));
    Parts noWorkbook = workbookParts({{"Staff", ""}});
    noWorkbook.erase("xl/workbook.xml");
    Parts noSheet = workbookParts({{"Staff", ""}});
    noSheet.erase("xl/worksheets/sheet1.xml");
    Parts doctype = workbookParts({{"Staff", ""}});
    doctype["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
    Parts external = workbookParts({{"Staff", ""}});
    external["xl/workbook.xml"] =
        "<?xml version=\"1.0\"?><!DOCTYPE workbook SYSTEM \"http://example.invalid/evil.dtd\"><workbook/>";
    Parts notXml = workbookParts({{"Staff", ""}});
    notXml["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row></sheetData>";
    // The shared table has only index 0, so index 7 is out of range, and "nan" is not an index at
    // all.
    Parts badString = workbookParts({{"Staff", "<row><c t=\"s\"><v>7</v></c></row>"}}, "<si><t>only</t></si>");
    Parts nanString = workbookParts({{"Staff", "<row><c t=\"s\"><v>nan</v></c></row>"}}, "<si><t>only</t></si>");
    // ZZZZ lies past column 16384, the last a sheet allows, and row 99999999 lies past row
    // 1048576.
    Parts hugeColumn = workbookParts({{"Staff", "<row><c r=\"ZZZZ1\"><v>1</v></c></row>"}});
    Parts hugeRow = workbookParts({{"Staff", "<row r=\"99999999\"><c><v>1</v></c></row>"}});
    Parts noSheets = workbookParts({});

    const struct {
        const char* what;
        QByteArray bytes;
        const char* mentions;
    } cases[] = {
        {"empty file", QByteArray(), "the file is empty"},
        {"CSV renamed", QByteArrayLiteral("Full Name,Role\nAlice,Nurse\n"), "not an XLSX file"},
        {"truncated zip", good.left(good.size() / 2), "damaged or incomplete"},
        {"zip without workbook part", zipParts(noWorkbook), "xl/workbook.xml is missing"},
        {"zip without sheet part", zipParts(noSheet), "xl/worksheets/sheet1.xml is missing"},
        {"entity definitions", zipParts(doctype), "DOCTYPE"},
        {"external DTD", zipParts(external), "DOCTYPE"},
        {"malformed XML", zipParts(notXml), "not well-formed XML"},
        {"missing shared string", zipParts(badString), "refers to a text"},
        {"shared string index not a number", zipParts(nanString), "refers to a text"},
        {"column past the sheet", zipParts(hugeColumn), "outside the largest possible sheet"},
        {"row past the sheet", zipParts(hugeRow), "outside the largest possible sheet"},
        {"no worksheets", zipParts(noSheets), "no worksheets"},
    };
    for (const auto& c : cases) {
        const QString message = decodeError(c.bytes);
        EXPECT_TRUE(message.startsWith(QStringLiteral("That file isn't a readable workbook: "))) << c.what << ": "
                                                                                               << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << c.what << ": " << message.toStdString();
    }
}

// partLimit caps each part's unpacked size. The same sheet of about 1 MB fails under a 512 KB
// limit and reads under a 4 MB limit.
TEST(XlsxReader, PartsLargerThanTheLimitAreRefusedWhileInflating) {
    // A megabyte of repeated rows compresses to a few kilobytes.
    std::string rows;
    while (rows.size() < 1024 * 1024) rows += "<row><c><v>1</v></c></row>";
    const QByteArray bomb = zipParts(workbookParts({{"Staff", rows}}));
    ASSERT_LT(bomb.size(), 64 * 1024);
    EXPECT_TRUE(decodeError(bomb, 512 * 1024).contains(QStringLiteral("larger than 512 KB when unpacked")));
    EXPECT_EQ(decodeError(bomb, 4 * 1024 * 1024), QStringLiteral("(no error)"));

    // A writer that understates the inflated size is caught by counting.
    QByteArray lying = bomb;
    const QByteArray name = QByteArrayLiteral("xl/worksheets/sheet1.xml");
    // Rewrites the uncompressed-size field of the sheet's zip entries to 100. The name follows a
    // 46-byte central directory header (size at offset 24) or a 30-byte local header (size at
    // offset 22). The four little-endian bytes become 100, 0, 0, 0. Matches of the name anywhere
    // else fail both signature checks and are skipped.
    for (qsizetype at = lying.indexOf(name); at >= 0; at = lying.indexOf(name, at + 1)) {
        const bool central = lying.mid(at - 46, 4) == QByteArrayLiteral("PK\x01\x02");
        const bool local = lying.mid(at - 30, 4) == QByteArrayLiteral("PK\x03\x04");
        const qsizetype sizeField = central ? at - 46 + 24 : local ? at - 30 + 22 : -1;
        if (sizeField < 0) continue;
        lying[sizeField] = 100;
        lying[sizeField + 1] = lying[sizeField + 2] = lying[sizeField + 3] = 0;
    }
    // The default limit is far above 100 bytes, so only the mismatch between declared and real
    // size can cause the failure. Just the common prefix is checked.
    const QString message = decodeError(lying);
    EXPECT_TRUE(message.startsWith(QStringLiteral("That file isn't a readable workbook: "))) << message.toStdString();
}

// The sheet nests 300000 levels of an unknown element inside a cell, below the 500000 that the
// later test shows is refused. The reader must pass over them without exhausting the stack and
// still read B1's value.
TEST(XlsxReader, DeeplyNestedElementsDoNotExhaustTheStack) {
    const int depth = 300000;
    std::string nested;
    nested.reserve(size_t(depth) * 7);
    for (int i = 0; i < depth; ++i) nested += "<a>";
    for (int i = 0; i < depth; ++i) nested += "</a>";
    const std::string data = "<row r=\"1\">" + textCell("A1", "Name") + "<c r=\"B1\"><v>2</v>" + nested + "</c></row>";
    const XlsxWorkbook workbook = XlsxReader::decode(zipParts(workbookParts({{"Staff", data}})));
    EXPECT_EQ(workbook.sheets[0].cell(0, 1)->toText(), QStringLiteral("2"));
}

// A path that cannot be opened is reported with the same prefix as an unreadable workbook, not as
// another kind of error. FAIL runs only if readFile returns.
TEST(XlsxReader, AMissingFileIsReportedAsUnreadable) {
    try {
        XlsxReader::readFile(QStringLiteral("/nonexistent/folder/book.xlsx"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("That file isn't a readable workbook: it could not be opened")));
    }
}

namespace {

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string nameRow() { return "<row r=\"1\">" + textCell("A1", "Name") + "</row>"; }

}  // namespace

// Each case sits just past one fixed bound, and its message names that bound and the part or
// sheet. The row of long texts uses cells of exactly maxCellTextLength, each within its own limit.
// There are maxRowTextLength / maxCellTextLength + 1 of them, so their total must pass
// maxRowTextLength.
TEST(XlsxReader, HostilePartsAreRefusedAtAFixedBound) {
    const std::string longText(size_t(XlsxReader::maxCellTextLength) + 1, 'x');
    const std::string nearlyLongText(size_t(XlsxReader::maxCellTextLength), 'y');
    const size_t cellsOverRow = size_t(XlsxReader::maxRowTextLength / XlsxReader::maxCellTextLength) + 1;
    std::string wideTextRow = "<row r=\"2\">";
    for (size_t i = 0; i < cellsOverRow; ++i) wideTextRow += "<c t=\"inlineStr\"><is><t>" + nearlyLongText + "</t></is></c>";
    wideTextRow += "</row>";
    // Twice maxTokenBytes, so a single text or attribute value exceeds the token bound even inside
    // a formula the reader otherwise ignores.
    const std::string hugeToken(size_t(2 * XlsxXmlStream::maxTokenBytes), '7');
    const std::string deep = repeated("<a>", 500000) + repeated("</a>", 500000);

    Parts longSharedText = workbookParts({{"Staff", nameRow()}}, "<si><t>" + longText + "</t></si>");
    // Empty entries cost the least text, so only the count can grow the table.
    Parts manySharedTexts = workbookParts(
        {{"Staff", nameRow()}}, repeated("<si/>", size_t(XlsxReader::maxSharedStringBytes / 64) + 1));
    // (1 << 20) + 1 is 1048577 empty formats, one more than the 1048576 the message names. The
    // shared-text case likewise needs maxSharedStringBytes / 64 + 1 empty entries to pass its 128
    // MB bound.
    Parts manyStyles =
        workbookParts({{"Staff", nameRow()}}, {}, "<cellXfs>" + repeated("<xf/>", (1 << 20) + 1) + "</cellXfs>");
    // The same 500000-deep nesting as the sheet case, placed in styles.xml to show the depth bound
    // covers that part too.
    Parts deepStyles = workbookParts({{"Staff", nameRow()}}, {}, deep);

    const struct {
        const char* what;
        Parts parts;
        const char* mentions;
    } cases[] = {
        {"one enormous inline cell", workbookParts({{"Staff", nameRow() + "<row r=\"2\">" + textCell("A2", longText) + "</row>"}}),
         "a cell of the sheet 'Staff' holds more than 32767 characters"},
        {"one enormous value", workbookParts({{"Staff", "<row><c t=\"str\"><v>" + longText + "</v></c></row>"}}),
         "holds more than 32767 characters"},
        {"one enormous shared text", longSharedText, "xl/sharedStrings.xml holds a text longer than 32767"},
        {"a row of long texts", workbookParts({{"Staff", nameRow() + wideTextRow}}),
         "a row of the sheet 'Staff' holds more than"},
        {"one text past the token bound in an ignored formula",
         workbookParts({{"Staff", "<row><c><f>" + hugeToken + "</f><v>1</v></c></row>"}}),
         "holds a single tag or text larger than 2 MB"},
        {"one tag past the token bound",
         workbookParts({{"Staff", "<row><c r=\"A1\" x=\"" + hugeToken + "\"><v>1</v></c></row>"}}),
         "larger than 2 MB"},
        {"millions of columns in one row",
         workbookParts({{"Staff", "<row>" + repeated("<c><v>1</v></c>", 16385) + "</row>"}}),
         "outside the largest possible sheet"},
        {"a huge shared-text table", manySharedTexts, "its shared texts take more than 128 MB"},
        {"a huge list of cell formats", manyStyles, "its styles list more than 1048576 formats"},
        {"deeply nested elements", workbookParts({{"Staff", nameRow() + "<row r=\"2\"><c><v>1</v>" + deep + "</c></row>"}}),
         "xl/worksheets/sheet1.xml nests its elements too deeply"},
        {"deeply nested styles", deepStyles, "xl/styles.xml nests its elements too deeply"},
    };
    for (const auto& c : cases) {
        const QString message = decodeError(zipParts(c.parts));
        EXPECT_TRUE(message.startsWith(QStringLiteral("That file isn't a readable workbook: "))) << c.what << ": "
                                                                                               << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << c.what << ": " << message.toStdString();
    }
}

// Text of exactly maxCellTextLength characters reads, both inline and as a shared string. The
// 40001 writes to B1 leave one cell holding the last value, 2, so rows[0] has just two entries.
TEST(XlsxReader, TextsAtTheirBoundsAndRepeatedPositionsStillRead) {
    const std::string longest(size_t(XlsxReader::maxCellTextLength), 'x');
    // One position written again and again keeps its last value and one cell.
    const std::string rewritten = repeated("<c r=\"B1\"><v>1</v></c>", 40000) + "<c r=\"B1\"><v>2</v></c>";
    const XlsxWorkbook workbook = XlsxReader::decode(zipParts(workbookParts(
        {{"Staff", "<row r=\"1\">" + textCell("A1", longest) + rewritten + "</row>"}}, "<si><t>" + longest + "</t></si>")));
    const XlsxSheet& sheet = workbook.sheets[0];
    EXPECT_EQ(sheet.cell(0, 0)->toText()->size(), XlsxReader::maxCellTextLength);
    EXPECT_EQ(sheet.cell(0, 1)->toText(), QStringLiteral("2"));
    EXPECT_EQ(sheet.rows[0].size(), 2u);
}

// forEachRow delivers rows with zero-based numbers and their cells in column order. The two r=1
// rows arrive as one row 0 holding a and B, where the later B1 wins. Row r=2 holds only an empty
// cell and is not delivered. Row 3's C-before-A cells come out as 0=1, then 2=3.
TEST(XlsxReader, StreamedRowsComeInOrderOnce) {
    const auto rowsOf = [](const std::string& data) {
        const XlsxWorkbookStream stream(zipParts(workbookParts({{"Staff", data}})));
        std::vector<std::pair<int, std::vector<QString>>> rows;
        stream.forEachRow(0, [&rows](int row, const XlsxRow& cells) {
            std::vector<QString> texts;
            for (const XlsxCell& cell : cells) texts.push_back(QString::number(cell.column) + u'=' + *cell.toText());
            rows.emplace_back(row, texts);
        });
        return rows;
    };
    const std::string listed = "<row r=\"1\">" + textCell("B1", "b") + "</row>"
                               "<row r=\"1\">" + textCell("A1", "a") + textCell("B1", "B") + "</row>"
                               "<row r=\"2\"><c r=\"A2\"/></row>"
                               "<row r=\"3\"><c r=\"C3\"><v>3</v></c><c r=\"A3\"><v>1</v></c></row>";
    using Row = std::pair<int, std::vector<QString>>;
    EXPECT_EQ(rowsOf(listed), (std::vector<Row>{{0, {QStringLiteral("0=a"), QStringLiteral("1=B")}},
                                                {2, {QStringLiteral("0=1"), QStringLiteral("2=3")}}}));

    // A stream cannot reorder rows, so a row number below one already passed is an error naming
    // both rows. decode builds the whole sheet, so it accepts the same data and puts r=2 at index
    // 1.
    const std::string backwards = "<row r=\"5\"><c><v>5</v></c></row><row r=\"2\"><c><v>2</v></c></row>";
    try {
        rowsOf(backwards);
        FAIL() << "rows out of order were streamed";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("That file isn't a readable workbook: the sheet 'Staff' lists row 2 after row 5."));
    }
    const XlsxWorkbook decoded = XlsxReader::decode(zipParts(workbookParts({{"Staff", backwards}})));
    EXPECT_EQ(decoded.sheets[0].cell(1, 0)->toText(), QStringLiteral("2")) << "a decoded sheet still orders its rows";
}
