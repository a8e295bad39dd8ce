// cobalune-cli pdf rota | pdf list, run as a separate process over a store
// seeded in a temporary folder; the written PDFs are read back.
#include "support/pdf_reader.h"
#include "services/data/data_service.h"
#include "services/print/custom_rota_print.h"
#include "services/print/rota_pdf_service.h"
#include "support/store_test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>

namespace {

// Result of one CLI run: the exit code, standard output kept as raw bytes so it can later be
// parsed as JSON or compared, and standard error decoded as UTF-8 for failure messages.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Builds a rota day document whose assignments object maps slot ids (client_date_pattern, with _1
// marking the second place of the same shift) to staff ids; the update stamps are fixed so every
// seeded day is built the same way.
Json day(const Json& assignments) {
    return Json{{"assignments", assignments}, {"lastUpdated", "2025-01-01T08:00:00.000"}, {"lastUpdatedBy", "sam"}};
}

class PdfCli : public ::testing::Test {
protected:
    // Seeds the store the child process will open: two carers, Ann needing two morning places in
    // Leicester, Bob one afternoon place in Derby, two patterns, published days on Monday and
    // Wednesday, and a draft day on Tuesday only. Live and draft hold different days, so each
    // print shows which copy it read.
    void SetUp() override {
        SqliteStore& store = *t.store;
        await(store.putAll(Collections::employees, DocBatch{{"s1", {{"name", "Sue Smith"}}},
                                                            {"s2", {{"name", "Tom Jones"}}}}));
        await(store.putAll(Collections::serviceUsers,
                           DocBatch{{"c1", {{"name", "Ann"}, {"location", "Leicester"}, {"staff_required_am", 2}}},
                                    {"c2", {{"name", "Bob"}, {"location", "Derby"}, {"staff_required_pm", 1}}}}));
        await(store.putAll(Collections::shiftPatterns,
                           DocBatch{{"am", {{"name", "AM Shift"}, {"startTime", "08:00"}, {"endTime", "14:00"}}},
                                    {"pm", {{"name", "PM Shift"}, {"startTime", "14:00"}, {"endTime", "20:00"}}}}));
        // Monday's live day fills both of Ann's morning places (Sue, then Tom through the _1 key)
        // and Bob's afternoon (Tom); Wednesday gives Bob's afternoon to Sue.
        await(store.putAll(Collections::rotaDays,
                           DocBatch{{"2025-01-06", day({{"c1_2025-01-06_am", "s1"}, {"c1_2025-01-06_am_1", "s2"},
                                                        {"c2_2025-01-06_pm", "s2"}})},
                                    {"2025-01-08", day({{"c2_2025-01-08_pm", "s1"}})}}));
        // The draft holds only Tuesday, so a draft print shows Tom on Tuesday morning and nothing
        // on Monday or Wednesday.
        await(store.putAll(Collections::rotaDraftDays, DocBatch{{"2025-01-07", day({{"c1_2025-01-07_am", "s2"}})}}));
    }

    // Runs the CLI binary named by COBALUNE_CLI against the seeded folder through --data-dir, so
    // the separate process reads the same store SetUp wrote. The wait is capped at 60 seconds.
    CliRun cli(const QStringList& args) const {
        QProcess process;
        process.start(COBALUNE_CLI, QStringList{"--data-dir", t.dir.path()} + args);
        process.waitForFinished(60000);
        return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
    }

    // Runs a pdf command into out.pdf and gives the document's pages.
    std::vector<pdftest::Page> printedPages(const QStringList& args) {
        // The file is removed first so that a leftover from an earlier case can neither pass the
        // size check nor be read back as this run's output.
        const QString file = out.filePath("out.pdf");
        QFile::remove(file);
        // The output path is always the last argument.
        const CliRun run = cli(args + QStringList{file});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // With exceptions turned off, output that is not JSON parses to a discarded value, which
        // fails the comparison below instead of aborting the test.
        const Json answer = Json::parse(run.out.toStdString(), nullptr, false);
        // A successful run prints exactly one key, bytes, equal to the size of the file it wrote.
        EXPECT_EQ(answer, Json({{"bytes", QFileInfo(file).size()}})) << run.out.toStdString();
        QFile pdf(file);
        // If no file was written the helper returns no pages and leaves reporting to the
        // expectations above and the caller's checks.
        if (!pdf.open(QIODevice::ReadOnly)) return {};
        return pdftest::PdfFile(pdf.readAll()).pages();
    }

    // Concatenates each page's joined words with a trailing space, then trims the final space, so
    // that a whole document can be compared as a single string.
    QString printed(const QStringList& args) {
        QString words;
        for (const pdftest::Page& page : printedPages(args)) words += page.joined() + u' ';
        return words.trimmed();
    }

    // Store and data folder, created fresh for each test.
    TempStore t;
    // Separate folder for written PDFs, so output files never land inside the store's data
    // directory.
    QTemporaryDir out;
};

// Monday 6 to Sunday 12 January 2025. This range covers both published days and the draft day.
const QStringList kWeek = {"--from", "2025-01-06", "--to", "2025-01-12"};

}  // namespace

// The list command prints the published copy: the draft Tuesday appears in none of the expected
// rows.
TEST_F(PdfCli, ListPrintsThePublishedRotaWithTheViewsFilters) {
    struct Case {
        const char* name;
        QStringList filters;
        QString rows;
    } cases[] = {
        {"all", {}, "Mon 06 Jan Ann AM Shift Sue Smith Mon 06 Jan Bob PM Shift Tom Jones Wed 08 Jan Bob PM Shift Sue Smith"},
        {"client", {"--client", "c2"}, "Mon 06 Jan Bob PM Shift Tom Jones Wed 08 Jan Bob PM Shift Sue Smith"},
        {"shift", {"--shift", "am"}, "Mon 06 Jan Ann AM Shift Sue Smith"},
        {"nothing matches", {"--client", "c1", "--shift", "pm"}, "- - - No assignments found"},
    };
    // Each row reads date, client, shift, staff. Ann's second morning place (Tom) is absent from
    // the unfiltered list. Filters combine, so client c1 with shift pm matches nothing and prints
    // the empty-table row instead.
    for (const Case& c : cases) {
        QString words = printed(QStringList{"pdf", "list"} + kWeek + c.filters);
        // Where the reader places the right-aligned subtitle among the words is its own choice.
        EXPECT_TRUE(words.contains(" 06 Jan - 12 Jan")) << c.name;
        // QString::remove edits words in place, which is why it is not const. What remains is the
        // title, the All Shifts label and the column headers, followed by the rows.
        EXPECT_EQ(words.remove(" 06 Jan - 12 Jan"), "Staff Allocation Report All Shifts Date Client Shift Staff " + c.rows)
            << c.name;
    }
}

// A staff filter switches to the single-carer layout: the name, the range with its year, a shift
// count ("2 shifts", but "1 shift"), a Date Shift Times Client table, and Address at the end.
TEST_F(PdfCli, ListWithAStaffFilterPrintsThatCarersWeek) {
    struct Case {
        const char* name;
        QStringList filters;
        QString words;
    } cases[] = {
        {"staff", {"--staff", "s1"},
         "Sue Smith 06 Jan - 12 Jan 2025 2 shifts Date Shift Times Client Mon 06 Jan AM Shift 08:00–14:00 Ann "
         "Wed 08 Jan PM Shift 14:00–20:00 Bob Address"},
        // Tom's second place in Ann's morning counts, as in his own week.
        {"second place", {"--staff", "s2", "--shift", "am"},
         "Tom Jones 06 Jan - 12 Jan 2025 1 shift Date Shift Times Client Mon 06 Jan AM Shift 08:00–14:00 Ann Address"},
        {"nothing matches", {"--staff", "s2", "--client", "c2", "--shift", "am"},
         "Tom Jones No data available for this range. 06 Jan - 12 Jan 2025"},
    };
    // When nothing matches, the carer's page is still printed, with the name and a no-data line
    // instead of a table.
    for (const Case& c : cases) {
        const QString words = printed(QStringList{"pdf", "list"} + kWeek + c.filters);
        EXPECT_EQ(words, c.words) << c.name << ": " << words.toStdString();
    }
}

// Every refusal leaves standard output empty and writes no file. Exit 1 is an unknown staff id.
// Exit 2 is bad usage: a missing output path, a missing --to, or a date written as 06/01/2025. In
// each case standard error names the offending item.
TEST_F(PdfCli, ListRefusesAnUnknownStaffMemberAndBadUsage) {
    const QString file = out.filePath("out.pdf");
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {QStringList{"pdf", "list"} + kWeek + QStringList{"--staff", "nobody", file}, 1, "nobody"},
        {QStringList{"pdf", "list"} + kWeek, 2, "Missing argument"},
        {{"pdf", "list", "--from", "2025-01-06", file}, 2, "--to"},
        {{"pdf", "list", "--from", "06/01/2025", "--to", "2025-01-12", file}, 2, "06/01/2025"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
    }
}

// A range whose end comes before its start is not an error: the run exits 0, reports zero bytes
// and creates no file.
TEST_F(PdfCli, ARangeEndingBeforeItStartsWritesNoFile) {
    const QString file = out.filePath("out.pdf");
    const CliRun run = cli({"pdf", "list", "--from", "2025-01-08", "--to", "2025-01-07", file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(Json::parse(run.out.toStdString()), Json({{"bytes", 0}}));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PdfCli, RotaPrintsTheGridOfTheChosenCopy) {
    // Ann (Leicester, needs two mornings) then Bob (Derby, one afternoon);
    // columns Mon A, Mon P, Tue A, Tue P, Wed A, Wed P; "—" where a needed
    // first place is empty.
    struct Case {
        const char* name;
        QStringList source;
        QString annRow, bobRow;
    } cases[] = {
        {"draft by default", {}, "— Tom Jones — ", "— — —"},
        {"draft", {"--source", "draft"}, "— Tom Jones — ", "— — —"},
        // The second place of Ann's morning (Tom) is not printed.
        {"live", {"--source", "live"}, "Sue Smith — — ", "Tom Jones — Sue Smith"},
    };
    // Draft is the default source, so the first two cases must print the same grid. The live case
    // shows Monday and Wednesday from the published days.
    for (const Case& c : cases) {
        const std::vector<pdftest::Page> pages =
            printedPages(QStringList{"pdf", "rota", "--from", "2025-01-06", "--to", "2025-01-08"} + c.source);
        // Three days of two clients fit on one page.
        ASSERT_EQ(pages.size(), 1u) << c.name;
        // Every line of this document is one line high: read it line by line, left to right.
        std::vector<pdftest::Word> words = pages[0].words;
        // Sorting by rounded top edge, then by left edge, reads the words row by row; rounding
        // keeps words of one line together even when their tops differ by a fraction.
        std::sort(words.begin(), words.end(), [](const pdftest::Word& a, const pdftest::Word& b) {
            return std::pair(qRound(a.yMin), a.xMin) < std::pair(qRound(b.yMin), b.xMin);
        });
        QStringList texts;
        for (const auto& w : words) texts << w.text;
        // The header row's two lines (day and pattern, then the times) with
        // "Service User" centred between them.
        const QString header = "Mon A Mon P Tue A Tue P Wed A Wed P Service User "
                               "08:00– 14:00 14:00– 20:00 08:00– 14:00 14:00– 20:00 08:00– 14:00 14:00– 20:00";
        // Each location gets its own block with the header repeated: Leicester with Ann, then
        // Derby with Bob. The trim drops the trailing space where a row ends with one.
        const QString expected = "Weekly Care Rota 06 Jan - 08 Jan 2025 Leicester " + header + " Ann " + c.annRow +
                                 "Derby " + header + " Bob " + c.bobRow;
        EXPECT_EQ(texts.join(' '), expected.trimmed()) << c.name << ": " << texts.join(' ').toStdString();
    }
    // A --source of "published" is refused as bad usage (exit 2), and standard error names it.
    const CliRun bad = cli(QStringList{"pdf", "rota"} + kWeek + QStringList{"--source", "published", out.filePath("x.pdf")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("published")) << bad.err.toStdString();
}

// After SetUp, both carers are renamed with Cyrillic and Devanagari names. The CLI's PDF must
// match, byte for byte, the one this process builds through the same data, filter and PDF service
// calls, and it must embed DejaVuSans.
TEST_F(PdfCli, NamesBeyondWesternEuropePrintTheSameBytesAsThisProcessPrints) {
    await(t.store->putAll(Collections::employees, DocBatch{{"s1", {{"name", "Ольга Иванова"}}},
                                                           {"s2", {{"name", "प्रिया शर्मा"}}}}));
    const QString file = out.filePath("out.pdf");
    const CliRun run = cli(QStringList{"pdf", "list"} + kWeek + QStringList{file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Besides a zero exit, the run must print no warnings at all.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));

    DataService data(t.store, t.dir.path());
    const QList<EmployeeModel> staff = await(data.fetchEmployees());
    const QList<ServiceUserModel> clients = await(data.fetchServiceUsers());
    const QList<ShiftPattern> patterns = await(data.fetchShiftPatterns());
    const AssignmentMap live = await(data.loadRotaRange(QDate(2025, 1, 6), QDate(2025, 1, 12), staff, false));
    // The same range and empty filters as the CLI run, so both documents are built from identical
    // input.
    const CustomRotaPrintInput input =
        customRotaPrintInput(live, clients, patterns, QDate(2025, 1, 6), QDate(2025, 1, 12), CustomRotaFilters{});
    const QByteArray here =
        await(RotaPdfService::generateListPdfBytes(input.assignments, input.clients, input.dates, input.patterns));
    EXPECT_TRUE(pdftest::PdfFile(here).fonts().contains("DejaVuSans"));
    // Byte equality holds only if nothing in the generated PDF varies between runs or processes.
    EXPECT_EQ(written.readAll(), here);
}

// pdf week must produce the same bytes as list with the same --staff and range, and report the
// same {bytes: size} answer.
TEST_F(PdfCli, WeekPrintsOneCarersLiveShiftsAsTheListsStaffFilterDoes) {
    const QString week = out.filePath("week.pdf");
    const QString list = out.filePath("list.pdf");
    const CliRun run = cli(QStringList{"pdf", "week", "--staff", "s1"} + kWeek + QStringList{week});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(cli(QStringList{"pdf", "list"} + kWeek + QStringList{"--staff", "s1", list}).exitCode, 0);
    QFile weekFile(week), listFile(list);
    ASSERT_TRUE(weekFile.open(QIODevice::ReadOnly) && listFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = weekFile.readAll();
    EXPECT_EQ(Json::parse(run.out.toStdString()), Json({{"bytes", bytes.size()}}));
    EXPECT_EQ(bytes, listFile.readAll());

    // The content check uses only the first page, which holds both of Sue's shifts.
    const QString words = pdftest::PdfFile(bytes).pages().at(0).joined();
    EXPECT_TRUE(words.startsWith("Sue Smith 06 Jan - 12 Jan 2025 2 shifts Date Shift Times Client")) << words.toStdString();
    EXPECT_TRUE(words.contains("Mon 06 Jan AM Shift 08:00–14:00 Ann Wed 08 Jan PM Shift 14:00–20:00 Bob"))
        << words.toStdString();
}

// Same refusal rules as list: an unknown staff id exits 1, while a missing --staff or a missing
// output path exits 2. No case may create the file.
TEST_F(PdfCli, WeekRefusesAnUnknownStaffMemberAndBadUsage) {
    const QString file = out.filePath("out.pdf");
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {QStringList{"pdf", "week", "--staff", "nobody"} + kWeek + QStringList{file}, 1, "nobody"},
        {QStringList{"pdf", "week"} + kWeek + QStringList{file}, 2, "--staff"},
        {QStringList{"pdf", "week", "--staff", "s1"} + kWeek, 2, "Missing argument"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
}
