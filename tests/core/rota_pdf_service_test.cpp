/*
 * Tests RotaPdfService in two layers. rotaRawData and listRawData turn an assignment map, clients,
 * dates and shift patterns into PdfRawData text: a title, subtitle, headers and groups of rows.
 * _generatePdfFromRaw then renders that text into PDF bytes, which PdfFile reads back as words
 * with positions, fonts and grey pixels. generateRotaPdfBytes and generateListPdfBytes return
 * futures that run both layers. Assignment keys take the form client_date_pattern, and an added
 * "_n" marks a later place. The layout checks assume an A4 landscape page of 841.89 by 595.28
 * points, kMargin on each side and a 100-point first column.
 */
#include "services/print/rota_pdf_service.h"

#include "support/pdf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

using pdftest::Page;
using pdftest::PdfFile;

namespace {

EmployeeModel staff(const QString& id, const QString& name) {
    EmployeeModel e;
    e.id = id;
    e.name = name;
    return e;
}

ServiceUserModel client(const QString& id, const QString& name, const QString& location) {
    ServiceUserModel c;
    c.id = id;
    c.name = name;
    c.location = location;
    c.staff_required_am = 2;
    c.staff_required_pm = 1;
    return c;
}

ShiftPattern pattern(const QString& id, const QString& name) {
    ShiftPattern p;
    p.id = id;
    p.name = name;
    return p;
}

// Seven consecutive dates; the default is a Monday, so week() runs from Mon 06 to Sun 12 Jan 2025.
QList<QDate> week(const QDate& monday = QDate(2025, 1, 6)) {
    QList<QDate> dates;
    for (int i = 0; i < 7; ++i) dates << monday.addDays(i);
    return dates;
}

// The night pattern's id "1700" differs from its name, so keys must use the id while headers use
// the name's initial.
const QList<ShiftPattern> kPatterns = {pattern("am", "AM Shift"), pattern("pm", "PM Shift"), pattern("1700", "Night")};

// A grid header: the pattern's day and initial over its times (09:00 to
// 17:00 unless a pattern says otherwise).
QString timed(const QString& header) {
    // An en dash then a space; for example "Mon A" becomes "Mon A", a newline, then "09:00–
    // 17:00". These patterns set no times of their own.
    return header + QStringLiteral("\n09:00\u2013 17:00");
}

// Tests compare against the service's own mark for an unfilled cell rather than a literal.
const QString gap = RotaPdfService::unfilledMark;

// Blocks the test thread until the pool task finishes, so result() reads a finished future.
QByteArray await(QFuture<QByteArray> future) {
    future.waitForFinished();
    return future.result();
}

}  // namespace

// ---- The texts of the two documents ----------------------------------------

TEST(RotaPdfRawData, GridHasOneColumnPerDayAndPatternAndGroupsClientsByLocation) {
    const QList<ServiceUserModel> clients = {client("c1", "Ann", "Leicester"), client("c2", "Bob", "Derby"),
                                             client("c3", "Cat", "Leicester"), client("c4", "Dan", "Nottingham")};
    const AssignmentMap map = {{"c1_2025-01-06_am", staff("s1", "Sue")},
                         {"c1_2025-01-06_am_1", staff("s2", "Tom")},  // second place: not printed
                         {"c3_2025-01-12_1700", staff("s2", "Tom")},
                         {"c2_Mon_am", staff("s1", "Sue")}};          // legacy day name: never a grid cell
    const PdfRawData raw = RotaPdfService::rotaRawData(map, clients, week(), kPatterns);

    EXPECT_EQ(raw.title, "Weekly Care Rota");
    EXPECT_EQ(raw.subtitle, "06 Jan - 12 Jan 2025");
    // 22 = one name column + 7 days × 3 patterns.
    ASSERT_EQ(raw.headers.size(), 22);
    EXPECT_EQ(raw.headers.mid(0, 5),
              QStringList({"Service User", timed("Mon A"), timed("Mon P"), timed("Mon N"), timed("Tue A")}));
    EXPECT_EQ(raw.headers.last(), timed("Sun N"));

    // Groups follow the clients' first appearance by location, and Leicester's two clients share
    // one group.
    ASSERT_EQ(raw.groups.size(), 3);
    EXPECT_EQ(raw.groups[0].title, "Leicester");
    EXPECT_EQ(raw.groups[1].title, "Derby");
    EXPECT_EQ(raw.groups[2].title, "Nottingham");
    ASSERT_EQ(raw.groups[0].rows.size(), 2);
    const QStringList& ann = raw.groups[0].rows[0];
    const QStringList& cat = raw.groups[0].rows[1];
    ASSERT_EQ(ann.size(), 22);
    EXPECT_EQ(ann[0], "Ann");
    // Column 1 is Mon A, key c1_2025-01-06_am. Tom's "_am_1" is a second place and does not
    // replace Sue.
    EXPECT_EQ(ann[1], "Sue");
    EXPECT_EQ(ann.mid(2), QStringList(20, gap));  // every pattern needed, none filled
    EXPECT_EQ(cat[0], "Cat");
    // Sun N is column 1 + 6 × 3 + 2 = 21, matching key c3_2025-01-12_1700.
    EXPECT_EQ(cat[21], "Tom");
    // Bob's only key names a day instead of a date, so no column matches and every slot is a gap.
    EXPECT_EQ(raw.groups[1].rows, QList<QStringList>({QStringList{"Bob"} + QStringList(21, gap)}));
}

TEST(RotaPdfRawData, GridOverMoreThanAWeekPrintsInBlocksOfAtMostSevenDays) {
    const QList<ServiceUserModel> clients = {client("c1", "Ann", "Leicester"), client("c2", "Bob", "Derby")};
    const QList<ShiftPattern> patterns = {pattern("am", "AM"), pattern("pm", "PM")};
    QList<QDate> tenDays = week();
    tenDays << QDate(2025, 1, 13) << QDate(2025, 1, 14) << QDate(2025, 1, 15);
    const AssignmentMap map = {{"c1_2025-01-12_am", staff("s1", "Sue")}, {"c1_2025-01-14_pm", staff("s2", "Tom")}};
    const PdfRawData raw = RotaPdfService::rotaRawData(map, clients, tenDays, patterns);

    EXPECT_EQ(raw.subtitle, "06 Jan - 15 Jan 2025");
    QStringList titles;
    for (const PdfGroup& group : raw.groups) titles << group.title;
    // Days split into blocks of seven (06–12, then 13–15), and within each block clients are
    // grouped by location again, with the block's range in each title.
    EXPECT_EQ(titles, QStringList({"Leicester (06 Jan - 12 Jan)", "Derby (06 Jan - 12 Jan)",
                                   "Leicester (13 Jan - 15 Jan)", "Derby (13 Jan - 15 Jan)"}));
    // 15 = one name column + 7 days × 2 patterns.
    ASSERT_EQ(raw.groups[0].headers.size(), 15);
    EXPECT_EQ(raw.groups[0].headers.last(), timed("Sun P"));
    // A full first block's headers equal the document's own headers.
    EXPECT_EQ(raw.groups[0].headers, raw.headers);
    EXPECT_EQ(raw.groups[1].headers, raw.groups[0].headers);
    EXPECT_EQ(raw.groups[2].headers, QStringList({"Service User", timed("Mon A"), timed("Mon P"), timed("Tue A"),
                                                  timed("Tue P"), timed("Wed A"), timed("Wed P")}));
    EXPECT_EQ(raw.groups[0].rows[0].size(), 15);
    // Sun 12 Jan AM is column 1 + 6 × 2 + 0 = 13.
    EXPECT_EQ(raw.groups[0].rows[0][13], "Sue");
    // In the second block, Tue 14 Jan PM is column 1 + 1 × 2 + 1 = 4.
    EXPECT_EQ(raw.groups[2].rows, QList<QStringList>({{"Ann", gap, gap, gap, "Tom", gap, gap}}));
    EXPECT_EQ(raw.groups[3].rows, QList<QStringList>({{"Bob", gap, gap, gap, gap, gap, gap}}));

    // A week or less is one block whose tables take the document's headers.
    for (const PdfGroup& group : RotaPdfService::rotaRawData(map, clients, week(), patterns).groups)
        EXPECT_TRUE(group.headers.isEmpty()) << group.title.toStdString();
}

TEST(RotaPdfRawData, SaveMapEmptySlotsAndRepeatedKeysReadAsAMap) {
    const QList<ServiceUserModel> clients = {client("c1", "Ann", "Leicester")};
    // Repeated keys resolve to the last entry: 06 AM ends empty after Sue, and 07 AM ends as Uma
    // after an empty entry.
    const AssignmentMap map = {{"c1_2025-01-06_am", staff("s1", "Sue")},
                             {"c1_2025-01-06_pm", staff("s2", "Tom")},
                             {"c1_2025-01-06_am", std::nullopt},  // emptied later
                             {"c1_2025-01-07_am", std::nullopt},
                             {"c1_2025-01-07_am", staff("s3", "Uma")}};
    const QList<QDate> days = {QDate(2025, 1, 6), QDate(2025, 1, 7)};
    const QList<ShiftPattern> patterns = {pattern("am", "AM"), pattern("pm", "PM")};

    const PdfRawData grid = RotaPdfService::rotaRawData(map, clients, days, patterns);
    // Cells run in the order Ann, 06 AM, 06 PM, 07 AM, 07 PM.
    EXPECT_EQ(grid.groups[0].rows[0], QStringList({"Ann", gap, "Tom", "Uma", gap}));
    // The rota screen's own map gives the same cells.
    const PdfRawData fromScreen =
        RotaPdfService::rotaRawData(AssignmentMap::fromEntries(map.entries()), clients, days, patterns);
    EXPECT_EQ(fromScreen.groups[0].rows, grid.groups[0].rows);

    const PdfRawData list = RotaPdfService::listRawData(map, clients, days, patterns);
    // The list leaves out empty slots and prints the pattern's name, here "PM" rather than an
    // initial.
    EXPECT_EQ(list.groups[0].rows, QList<QStringList>({{"Mon 06 Jan", "Ann", "PM", "Tom"},
                                                       {"Tue 07 Jan", "Ann", "AM", "Uma"}}));
}

TEST(RotaPdfRawData, GridHeaderTakesTheFirstCharacterOfThePatternName) {
    struct Case {
        QString name;
        QString header;
    } cases[] = {
        {"Early", "Mon E"},
        {"", "Mon "},
        {QStringLiteral("E\u0301vening"), QStringLiteral("Mon E\u0301")},  // letter and combining accent stay together
        {QStringLiteral("\U0001F319 Night"), QStringLiteral("Mon \U0001F319")},
    };
    for (const Case& c : cases) {
        // No clients, one date and one pattern give just the name column and one slot header.
        const PdfRawData raw = RotaPdfService::rotaRawData(AssignmentMap{}, {}, {QDate(2025, 1, 6)}, {pattern("x", c.name)});
        ASSERT_EQ(raw.headers.size(), 2);
        EXPECT_EQ(raw.headers[1], timed(c.header)) << c.name.toStdString();
    }
}

TEST(RotaPdfRawData, ListHasOneRowPerFilledFirstPlaceInDateClientPatternOrder) {
    // Bob is listed before Ann, so within a date rows follow the client list, not client ids or
    // the map.
    const QList<ServiceUserModel> clients = {client("c2", "Bob", "Derby"), client("c1", "Ann", "Leicester")};
    // Map order differs from the print order on purpose.
    const AssignmentMap map = {{"c1_2025-01-07_am", staff("s1", "Sue")},
                         {"c1_2025-01-06_1700", staff("s2", "Tom")},
                         {"c2_2025-01-06_pm", staff("s3", "Uma")},
                         {"c2_2025-01-06_am_1", staff("s1", "Sue")},
                         {"c9_2025-01-06_am", staff("s1", "Sue")},  // client not printed
                         {"c1_2025-01-20_am", staff("s1", "Sue")}};  // outside the dates
    const PdfRawData raw = RotaPdfService::listRawData(map, clients, {QDate(2025, 1, 6), QDate(2025, 1, 7)}, kPatterns);

    EXPECT_EQ(raw.title, "Staff Allocation Report");
    // Unlike the grid's subtitle, the list's range carries no year.
    EXPECT_EQ(raw.subtitle, "06 Jan - 07 Jan");
    EXPECT_EQ(raw.headers, QStringList({"Date", "Client", "Shift", "Staff"}));
    ASSERT_EQ(raw.groups.size(), 1);
    EXPECT_EQ(raw.groups[0].title, "All Shifts");
    // Mon rows come first, Bob before Ann by list order, then Tue; the second place "_am_1" and
    // the unknown client c9 are absent.
    EXPECT_EQ(raw.groups[0].rows, QList<QStringList>({{"Mon 06 Jan", "Bob", "PM Shift", "Uma"},
                                                      {"Mon 06 Jan", "Ann", "Night", "Tom"},
                                                      {"Tue 07 Jan", "Ann", "AM Shift", "Sue"}}));
}

TEST(RotaPdfRawData, ListWithoutAssignmentsSaysSo) {
    const PdfRawData raw =
        RotaPdfService::listRawData(AssignmentMap{}, {client("c1", "Ann", "Leicester")}, week(), kPatterns);
    ASSERT_EQ(raw.groups.size(), 1);
    // The placeholder row has four cells, one per list header.
    EXPECT_EQ(raw.groups[0].rows, QList<QStringList>({{"-", "-", "-", "No assignments found"}}));
}

TEST(RotaPdfService, NoDatesGiveEmptyBytesWithoutError) {
    const QList<ServiceUserModel> clients = {client("c1", "Ann", "Leicester")};
    const AssignmentMap map = {{"c1_2025-01-06_am", staff("s1", "Sue")}};
    // With no dates both futures finish with empty bytes instead of rendering a document.
    EXPECT_TRUE(await(RotaPdfService::generateRotaPdfBytes(map, clients, {}, kPatterns)).isEmpty());
    EXPECT_TRUE(await(RotaPdfService::generateListPdfBytes(map, clients, {}, kPatterns)).isEmpty());
}

// ---- The rendered document, read back -------------------------------------

namespace {

// The page margin in points, about 20 mm.
constexpr double kMargin = 56.69;

// Cell texts "S<row>x<column>" are unique, and client names are zero-padded to three digits, so
// row order can be checked by prefix and by string order.
PdfRawData sampleRaw(int rows, int columns = 4) {
    PdfRawData raw{"Weekly Care Rota", "06 Jan - 12 Jan", {}, {}};
    raw.headers << "Service User";
    for (int c = 1; c < columns; ++c) raw.headers << QStringLiteral("H%1").arg(c);
    PdfGroup group{"Leicester", {}};
    for (int r = 0; r < rows; ++r) {
        QStringList row{QStringLiteral("Client%1").arg(r, 3, 10, QLatin1Char('0'))};
        for (int c = 1; c < columns; ++c) row << QStringLiteral("S%1x%2").arg(r).arg(c);
        group.rows << row;
    }
    raw.groups << group;
    return raw;
}

// Words of the first column (client names) in reading order across pages.
QStringList firstColumnWords(const std::vector<Page>& pages, const QString& prefix) {
    QStringList out;
    for (const Page& page : pages)
        for (const auto& w : page.words)
            if (w.text.startsWith(prefix)) out << w.text;
    return out;
}

}  // namespace

TEST(RotaPdfRender, StandardFontsA4LandscapeAndAValidFile) {
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(sampleRaw(3)));
    const pdftest::ToolRun check = pdf.qpdfCheck();
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors")) << check.out.toStdString();

    // pdffonts: name, type, encoding, emb, sub, uni, object.
    const QStringList fontLines = pdf.fonts().split('\n', Qt::SkipEmptyParts).mid(2);
    QStringList fonts;
    for (const QString& line : fontLines) {
        const QStringList cols = line.simplified().split(' ');
        ASSERT_GE(cols.size(), 6) << line.toStdString();
        fonts << cols[0];
        EXPECT_EQ(cols[1], "Type") << line.toStdString();
        EXPECT_EQ(cols[2], "1") << line.toStdString();
        // Standard fonts are referenced by name, not embedded.
        EXPECT_EQ(cols[4], "no") << "embedded: " << line.toStdString();
    }
    // Sorted, so the check does not depend on the order pdffonts lists them.
    fonts.sort();
    EXPECT_EQ(fonts, QStringList({"Helvetica", "Helvetica-Bold"}));

    const std::vector<Page> pages = pdf.pages();
    ASSERT_EQ(pages.size(), 1u);
    // A4 landscape in points.
    EXPECT_NEAR(pages[0].width, 841.89, 0.01);
    EXPECT_NEAR(pages[0].height, 595.28, 0.01);
    // Reading order: title, subtitle, group title, header row, then each row's cells.
    EXPECT_EQ(pages[0].joined(),
              "Weekly Care Rota 06 Jan - 12 Jan Leicester Service User H1 H2 H3 "
              "Client000 S0x1 S0x2 S0x3 Client001 S1x1 S1x2 S1x3 Client002 S2x1 S2x2 S2x3");
}

TEST(RotaPdfRender, LongTablesContinueWithPageHeaderAndHeaderRowOnEveryPage) {
    // 120 rows need at least three pages.
    const int rows = 120;
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(sampleRaw(rows)));
    const std::vector<Page> pages = pdf.pages();
    ASSERT_GE(pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i) {
        const QStringList words = pages[i].texts();
        ASSERT_GE(words.size(), 12) << "page " << i;
        // The page header (title and start of the subtitle) is repeated on every page.
        EXPECT_EQ(words.mid(0, 7), QStringList({"Weekly", "Care", "Rota", "06", "Jan", "-", "12"})) << "page " << i;
        const qsizetype header = words.indexOf("Service");
        ASSERT_GE(header, 0) << "page " << i;
        EXPECT_EQ(words.mid(header, 5), QStringList({"Service", "User", "H1", "H2", "H3"})) << "page " << i;
        for (const auto& w : pages[i].words) {
            // No word may reach into the top or bottom margin, within half a point.
            EXPECT_GE(w.yMin, kMargin - 0.5) << w.text.toStdString() << " on page " << i;
            EXPECT_LE(w.yMax, 595.28 - kMargin + 0.5) << w.text.toStdString() << " on page " << i;
        }
    }
    EXPECT_EQ(pages[0].texts().count("Leicester"), 1);
    // The header row repeats on continuation pages but the group title does not.
    EXPECT_EQ(pages[1].texts().count("Leicester"), 0);  // the group title is not repeated

    QStringList expected;
    for (int r = 0; r < rows; ++r) expected << QStringLiteral("Client%1").arg(r, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(firstColumnWords(pages, "Client"), expected);
}

TEST(RotaPdfRender, CellTextWrapsInsideItsColumn) {
    // 22 columns: the slot columns are about 30 points wide.
    PdfRawData raw = sampleRaw(1, 22);
    const QString longName = "Bartholomew Featherstonehaugh-Montgomery";
    const QString unbroken = "Wolfeschlegelsteinhausenbergerdorff";
    // Each copy alone is wider than the 100-point first column, so it must be cut inside the word.
    raw.groups[0].rows[0][0] = unbroken + " " + unbroken;  // wider than the 100-point column
    raw.groups[0].rows[0][5] = longName;
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(raw));
    const std::vector<Page> pages = pdf.pages();
    ASSERT_EQ(pages.size(), 1u);

    const double slotWidth = (841.89 - 2 * kMargin - 100) / 21;
    // Column 5 is the fifth slot, so its left edge is past the first column and four slots.
    const double cellLeft = kMargin + 100 + 4 * slotWidth;
    double headerBottom = 0;
    for (const auto& w : pages[0].words)
        if (w.text == "User") headerBottom = w.yMax;
    ASSERT_GT(headerBottom, 0);
    QString inCell, inFirst;
    for (const auto& w : pages[0].words) {
        if (w.yMin < headerBottom) continue;
        const double centre = (w.xMin + w.xMax) / 2;
        if (centre > cellLeft && centre < cellLeft + slotWidth) {
            // Text keeps at least 3.5 points from each side of its cell.
            EXPECT_GE(w.xMin, cellLeft + 3.5) << w.text.toStdString();
            EXPECT_LE(w.xMax, cellLeft + slotWidth - 3.5) << w.text.toStdString();
            inCell += w.text;
        }
        if (centre < kMargin + 100) {
            EXPECT_GE(w.xMin, kMargin + 3.5) << w.text.toStdString();
            EXPECT_LE(w.xMax, kMargin + 100 - 3.5) << w.text.toStdString();
            inFirst += w.text;
        }
    }
    // Broken into several lines, nothing lost.
    EXPECT_EQ(inCell, QString(longName).remove(' '));
    EXPECT_EQ(inFirst, unbroken + unbroken);
}

TEST(RotaPdfRender, CellTextBreaksBetweenWordsAndInsideOnlyAWordWiderThanItsColumn) {
    // Eight columns: the slot columns are about 90 points wide.
    PdfRawData raw = sampleRaw(1, 8);
    const QString unbroken = "Wolfeschlegelsteinhausenbergerdorffvoralternwarengewissenhaft";
    raw.groups[0].rows[0][2] = "Bartholomew Featherstonehaugh Okafor Smith";
    raw.groups[0].rows[0][4] = unbroken;
    const std::vector<Page> pages = PdfFile(RotaPdfService::_generatePdfFromRaw(raw)).pages();
    ASSERT_EQ(pages.size(), 1u);

    const double slotWidth = (841.89 - 2 * kMargin - 100) / 7;
    const auto wordsInColumn = [&](int column) {
        const double left = kMargin + 100 + (column - 1) * slotWidth;
        std::vector<pdftest::Word> words;
        for (const auto& w : pages[0].words) {
            const double centre = (w.xMin + w.xMax) / 2;
            // Words starting with 'H' are the header cells H1…H7 and are left out.
            if (centre > left && centre < left + slotWidth && !w.text.startsWith('H')) words.push_back(w);
        }
        return words;
    };
    QStringList names;
    std::set<int> lines;
    for (const auto& w : wordsInColumn(2)) {
        names << w.text;
        // Distinct whole-point tops count the lines the cell used.
        lines.insert(int(w.yMin));
    }
    // Each word fits in about 90 points, so none is cut; two or more lines show breaks fell
    // between words.
    EXPECT_EQ(names, QStringList({"Bartholomew", "Featherstonehaugh", "Okafor", "Smith"}));
    EXPECT_GE(lines.size(), 2u);

    // The word too wide for its column is cut into pieces of about equal width.
    QString pieces;
    std::vector<double> widths;
    for (const auto& w : wordsInColumn(4)) {
        pieces += w.text;
        widths.push_back(w.xMax - w.xMin);
    }
    EXPECT_EQ(pieces, unbroken);
    ASSERT_EQ(widths.size(), 3u);
    // Three pieces whose widths differ by under 8 points, so the cut balances them instead of
    // filling each line and leaving a short tail.
    EXPECT_LT(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 8.0);
}

TEST(RotaPdfRender, AGroupTitleIsNeverLeftWithoutItsHeaderRowAndFirstClientRow) {
    // Derby's first client row is six lines tall; however much of the page
    // Leicester fills, Derby's title goes to the page of that row.
    for (int leicesterRows = 14; leicesterRows <= 26; ++leicesterRows) {
        SCOPED_TRACE(leicesterRows);
        PdfRawData raw = sampleRaw(leicesterRows, 22);
        QStringList tall{"Derbyclient"};
        for (int c = 1; c < 22; ++c) tall << (c == 3 ? "aaaa bbbb cccc dddd eeee ffff" : "");
        // Derby's group has the one tall row and no headers of its own.
        raw.groups << PdfGroup{"Derby", {tall}, {}};
        const std::vector<Page> pages = PdfFile(RotaPdfService::_generatePdfFromRaw(raw)).pages();
        int titlePage = -1, rowPage = -1;
        for (size_t i = 0; i < pages.size(); ++i) {
            if (pages[i].texts().contains("Derby")) titlePage = int(i);
            if (pages[i].texts().contains("Derbyclient")) rowPage = int(i);
        }
        ASSERT_GE(titlePage, 0);
        // The title and its first client row must land on the same page.
        EXPECT_EQ(titlePage, rowPage);
    }
}

TEST(RotaPdfRender, AContinuedTableStartsAGapBelowThePageHeadersRule) {
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(sampleRaw(120)));
    ASSERT_GE(pdf.pages().size(), 2u);
    const int dpi = 144;
    // At 144 dpi each point is two pixels; page 2 is rasterised.
    const pdftest::GreyPage page = pdf.greyPage(2, dpi);
    ASSERT_GT(page.height, 0);
    const double pixelsPerPoint = dpi / 72.0;
    // The scan stays 10 points inside the margins.
    const int left = int((kMargin + 10) * pixelsPerPoint), right = int((841.89 - kMargin - 10) * pixelsPerPoint);
    // A rule or a table border crosses the whole width; the header row's fill is a light grey.
    const auto ruled = [&](int y) {
        int dark = 0;
        for (int x = left; x < right; ++x) dark += page.at(x, y) < 160;
        // A pixel row counts as ruled when over 90% of its pixels are darker than 160, which the
        // light grey header fill does not reach.
        return dark > (right - left) * 9 / 10;
    };
    const auto white = [&](int y) {
        for (int x = left; x < right; ++x)
            if (page.at(x, y) < 250) return false;
        return true;
    };
    // The first ruled row is the page header's rule; skipping its thickness, then the gap, reaches
    // the table's top border.
    int rule = 0;
    while (rule < page.height && !ruled(rule)) ++rule;
    int tableTop = rule;
    while (tableTop < page.height && ruled(tableTop)) ++tableTop;
    const int gapStart = tableTop;
    while (tableTop < page.height && !ruled(tableTop)) ++tableTop;
    ASSERT_LT(tableTop, page.height);
    // Every pixel row in the gap must be blank, so nothing is drawn between the rule and the
    // table.
    for (int y = gapStart; y < tableTop; ++y) EXPECT_TRUE(white(y)) << "pixel row " << y;
    // Measured from the rule's top to the table's top, in points.
    const double gap = (tableTop - rule) / pixelsPerPoint;
    EXPECT_GE(gap, 4.0);
    EXPECT_LE(gap, 12.0);
}

TEST(RotaPdfRender, EachBlockOfALongGridHasColumnsAsWideAsItsOwnDays) {
    const QList<ServiceUserModel> clients = {client("c1", "Ann", "Leicester")};
    QList<QDate> tenDays = week();
    tenDays << QDate(2025, 1, 13) << QDate(2025, 1, 14) << QDate(2025, 1, 15);
    const AssignmentMap map = {{"c1_2025-01-06_pm", staff("s1", "Sue")}, {"c1_2025-01-15_am", staff("s2", "Tom")}};
    const PdfRawData raw =
        RotaPdfService::rotaRawData(map, clients, tenDays, {pattern("am", "AM"), pattern("pm", "PM")});
    const std::vector<Page> pages = PdfFile(RotaPdfService::_generatePdfFromRaw(raw)).pages();
    ASSERT_EQ(pages.size(), 1u);
    // Each of the two blocks has its own header row.
    EXPECT_EQ(pages[0].texts().count("Service"), 2);
    const auto centreOf = [&](const QString& text) {
        for (const auto& w : pages[0].words)
            if (w.text == text) return (w.xMin + w.xMax) / 2;
        return -1.0;
    };
    // Sue in the second of 14 slot columns, Tom in the fifth of 6.
    const double week1 = (841.89 - 2 * kMargin - 100) / 14, week2 = (841.89 - 2 * kMargin - 100) / 6;
    EXPECT_NEAR(centreOf("Sue"), kMargin + 100 + 1.5 * week1, 1.0);
    // Sue, Mon PM, is slot 2, so her centre is 1.5 slots in. Tom, Wed 15 AM, is slot 5 of 6, so
    // his is 4.5 slots in.
    EXPECT_NEAR(centreOf("Tom"), kMargin + 100 + 4.5 * week2, 1.0);
}

TEST(RotaPdfRender, RowTallerThanAPageContinuesOnTheNext) {
    PdfRawData raw = sampleRaw(2);
    QStringList words;
    // 900 words in one cell are more than one page can hold in that column.
    for (int i = 0; i < 900; ++i) words << QStringLiteral("w%1").arg(i);
    raw.groups[0].rows[0][2] = words.join(' ');
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(raw));
    const std::vector<Page> pages = pdf.pages();
    ASSERT_GE(pages.size(), 2u);
    QStringList seen;
    for (const Page& page : pages) {
        // The header row is repeated on every page the row spills onto.
        EXPECT_TRUE(page.texts().contains("H3"));
        for (const auto& w : page.words)
            if (w.text.startsWith('w')) seen << w.text;
    }
    // Every word appears once, in order, across the pages.
    EXPECT_EQ(seen, words);
    // The row after the tall one follows it on the last page.
    EXPECT_TRUE(pages.back().texts().contains("Client001"));
}

TEST(RotaPdfRender, NamesOutsideTheStandardFontsPrintAsStored) {
    PdfRawData raw = sampleRaw(1);
    raw.title = QStringLiteral("Rota für Łódź");
    raw.groups[0].title = QStringLiteral("Zürich – Nord");
    // Latin-1, wider Latin, Cyrillic and CJK text in one row and in the titles.
    raw.groups[0].rows[0] = {QStringLiteral("Zoë Ørsted"), QStringLiteral("Иван Петров"), QStringLiteral("Łukasz Żółć"),
                             QStringLiteral("李小龍")};
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(raw));
    EXPECT_EQ(pdf.qpdfCheck().exitCode, 0);
    const std::vector<Page> pages = pdf.pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].joined(),
              QStringLiteral("Rota für Łódź 06 Jan - 12 Jan Zürich – Nord Service User H1 H2 H3 "
                             "Zoë Ørsted Иван Петров Łukasz Żółć 李小龍"));
}

TEST(RotaPdfRender, NoGroupsGiveTheNoDataBody) {
    const PdfRawData raw{"Weekly Care Rota", "06 Jan - 12 Jan", {"Service User", "Mon A"}, {}};
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(raw));
    const std::vector<Page> pages = pdf.pages();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList words = pages[0].texts();
    // With the subtitle removed, only the title and the no-data sentence remain, wherever the
    // subtitle falls in word order.
    EXPECT_EQ(words.join(' ').remove(" 06 Jan - 12 Jan"), "Weekly Care Rota No data available for this range.");
    EXPECT_TRUE(pages[0].joined().contains("06 Jan - 12 Jan"));
    EXPECT_FALSE(words.contains("Service"));  // no table
}

TEST(RotaPdfService, GeneratorsRenderOnAPoolThread) {
    const QList<ServiceUserModel> clients = {client("c1", "Ann", "Leicester"), client("c2", "Bob", "Derby")};
    const AssignmentMap map = {{"c1_2025-01-06_am", staff("s1", "Sue")}, {"c2_2025-01-08_pm", staff("s2", "Tom")}};

    QFuture<QByteArray> grid = RotaPdfService::generateRotaPdfBytes(map, clients, week(), kPatterns);
    const std::vector<Page> gridPages = PdfFile(await(grid)).pages();
    ASSERT_EQ(gridPages.size(), 1u);
    const QStringList gridWords = gridPages[0].texts();
    // Each location's title appears once.
    EXPECT_EQ(gridWords.count("Leicester") + gridWords.count("Derby"), 2);
    EXPECT_TRUE(gridWords.contains("Sue") && gridWords.contains("Tom"));
    EXPECT_EQ(gridWords.count("Mon"), 6);  // three columns, header row once per group

    const std::vector<Page> listPages =
        PdfFile(await(RotaPdfService::generateListPdfBytes(map, clients, week(), kPatterns))).pages();
    ASSERT_EQ(listPages.size(), 1u);
    // The list's pattern column shows the full name "AM Shift", not an initial.
    EXPECT_TRUE(listPages[0].joined().contains("Mon 06 Jan Ann AM Shift Sue")) << listPages[0].joined().toStdString();
    EXPECT_TRUE(listPages[0].joined().contains("Wed 08 Jan Bob PM Shift Tom")) << listPages[0].joined().toStdString();
}

TEST(RotaPdfService, ConcurrentRendersGiveTheSameDocument) {
    // 200 rows × 22 columns run to several pages.
    const PdfRawData raw = sampleRaw(200, 22);
    const QByteArray serial = RotaPdfService::_generatePdfFromRaw(raw);
    QList<QFuture<QByteArray>> futures;
    // Six renders at once must each match the single-threaded bytes.
    for (int i = 0; i < 6; ++i)
        futures << QtConcurrent::run([raw] { return RotaPdfService::_generatePdfFromRaw(raw); });
    for (QFuture<QByteArray>& f : futures) EXPECT_EQ(await(f), serial);
}
