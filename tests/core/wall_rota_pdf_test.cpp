// The wall rota: organisation and week in the title, the shift's times in
// each column header, unfilled places marked and tinted, and names that
// never break inside a word, on A3 when the grid needs it.
#include "models/short_name.h"
#include "services/print/rota_pdf_service.h"

#include "support/engine_fixtures.h"
#include "support/pdf_reader.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

using pdftest::Page;
using pdftest::PdfFile;

namespace {

const QList<QDate> kWeek = fixture::weekFrom(QDate(2025, 1, 6));

const QList<ShiftPattern> kFourPatterns = {
    fixture::pattern("am", "07:00", "14:00", "AM"), fixture::pattern("pm", "14:00", "21:00", "PM"),
    fixture::pattern("wake", "21:00", "07:00", "Waking night"), fixture::pattern("sleep", "22:00", "08:00", "Sleep-in")};

ServiceUserModel client(const QString& id, const QString& name, qint64 am, qint64 pm) {
    ServiceUserModel c;
    c.id = id;
    c.name = name;
    c.location = QStringLiteral("Leicester");
    c.staff_required_am = am;
    c.staff_required_pm = pm;
    return c;
}

const QStringList kStaffNames = {"Bartholomew Featherstonehaugh", "Siobhan O'Neill-Fitzgerald", "Alexandria Konstantinou",
                                 "Ann Lee", "Maximilian Oppenheimer"};
// The embedded fonts measure differently (and snap to whole pixels).
const QStringList kScriptNames = {QStringLiteral("Александра Константинопольская"), QStringLiteral("Nguyễn Thị Hà"),
                                  QStringLiteral("Γιώργος Παπαδόπουλος"), "Ann Lee",
                                  QStringLiteral("Łukasz Wiśniewski-Brzęczyszczykiewicz")};

// Four patterns over a week; every slot but the client's Wednesday filled,
// so Wednesday shows what is needed and what is not.
struct Week {
    QList<ServiceUserModel> clients = {client("c1", "Margaret Hall", 1, 0), client("c2", "Norman Iqbal", 2, 1)};
    AssignmentMap assignments;
    explicit Week(const QStringList& names = kStaffNames) {
        int n = 0;
        for (const ServiceUserModel& c : clients)
            for (const QDate& d : kWeek) {
                if (d.dayOfWeek() == 3) continue;
                for (const ShiftPattern& p : kFourPatterns)
                    assignments.set(c.id + u'_' + d.toString("yyyy-MM-dd") + u'_' + p.id,
                                    fixture::namedPerson(QString::number(n), names[n++ % names.size()]));
            }
    }
};

}  // namespace

TEST(WallRotaData, TitleNamesTheOrganisationAndTheWeek) {
    const Week w;
    EXPECT_EQ(RotaPdfService::rotaRawData(w.assignments, w.clients, kWeek, kFourPatterns, {"Sunrise Care", true}).title,
              QStringLiteral("Sunrise Care \u2014 Weekly Care Rota"));
    const PdfRawData unnamed = RotaPdfService::rotaRawData(w.assignments, w.clients, kWeek, kFourPatterns);
    EXPECT_EQ(unnamed.title, "Weekly Care Rota");
    EXPECT_EQ(unnamed.subtitle, "06 Jan - 12 Jan 2025");
}

TEST(WallRotaData, HeadersCarryTheShiftsTimesAndUnfilledNeededPlacesAreMarked) {
    const Week w;
    const PdfRawData raw = RotaPdfService::rotaRawData(w.assignments, w.clients, kWeek, kFourPatterns);
    ASSERT_EQ(raw.headers.size(), 29);
    EXPECT_EQ(raw.headers.mid(1, 4), QStringList({QStringLiteral("Mon A\n07:00\u2013 14:00"),
                                                  QStringLiteral("Mon P\n14:00\u2013 21:00"),
                                                  QStringLiteral("Mon W\n21:00\u2013 07:00"),
                                                  QStringLiteral("Mon S\n22:00\u2013 08:00")}));
    // Wednesday: Margaret needs a morning only; Norman a morning and an
    // afternoon; the night patterns one carer each.
    const QString gap = RotaPdfService::unfilledMark;
    EXPECT_EQ(raw.groups[0].rows[0].mid(9, 4), QStringList({gap, "", gap, gap}));
    EXPECT_EQ(raw.groups[0].rows[1].mid(9, 4), QStringList({gap, gap, gap, gap}));
    EXPECT_EQ(raw.groups[0].rows[0][1], kStaffNames[0]);
    EXPECT_TRUE(raw.fitColumns);
    EXPECT_EQ(raw.unfilledMark, gap);
}

TEST(WallRotaData, PaperIsA3WhenOfferedAndA4ColumnsWouldBeTooNarrow) {
    struct Case {
        qsizetype columns;
        bool offered;
        PdfPaper paper;
    } cases[] = {
        {14, true, PdfPaper::a4Landscape}, {21, true, PdfPaper::a4Landscape}, {24, true, PdfPaper::a3Landscape},
        {28, true, PdfPaper::a3Landscape}, {28, false, PdfPaper::a4Landscape}, {0, true, PdfPaper::a4Landscape},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotaPdfService::wallRotaPaper(c.columns, c.offered), c.paper) << c.columns << " " << c.offered;
    const Week w;
    EXPECT_EQ(RotaPdfService::rotaRawData(w.assignments, w.clients, kWeek, kFourPatterns).paper,
              PdfPaper::a3Landscape);
    EXPECT_EQ(RotaPdfService::rotaRawData(w.assignments, w.clients, kWeek, kFourPatterns.mid(0, 3)).paper,
              PdfPaper::a4Landscape);
}

namespace {

// Four patterns, on A3 and on A4: every printed word whole, the gaps marked and tinted.
void expectWallRotaFits(const QStringList& names) {
    const Week w(names);
    for (bool a3 : {true, false}) {
        const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(
            RotaPdfService::rotaRawData(w.assignments, w.clients, kWeek, kFourPatterns, {"Sunrise Care", a3})));
        EXPECT_EQ(pdf.qpdfCheck().exitCode, 0);
        const std::vector<Page> pages = pdf.pages();
        ASSERT_EQ(pages.size(), 1u) << a3;
        // Qt's writer gives the page whole points.
        EXPECT_NEAR(pages[0].width, a3 ? 1190.55 : 841.89, 0.5);

        // Every printed word is a whole word of some text of the document.
        QSet<QString> whole = {"Sunrise", "Care", "\u2014", "Weekly", "Rota", "06", "Jan", "-", "12", "2025",
                               "Leicester", "Service", "User", "Margaret", "Hall", "Norman", "Iqbal"};
        for (const QString& name : names)
            for (const QString& text : {name, rotaShortName(name)})
                for (const QString& word : text.split(u' ')) whole.insert(word);
        for (const QString& day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) whole.insert(day);
        for (const QString& word : {"A", "P", "W", "S", "07:00\u2013", "14:00\u2013", "21:00\u2013", "22:00\u2013",
                                    "14:00", "21:00", "07:00", "08:00"})
            whole.insert(word);
        const QStringList words = pages[0].texts();
        for (const QString& word : words) EXPECT_TRUE(whole.contains(word)) << "a broken word: " << word.toStdString();
        EXPECT_EQ(words.count("Mon"), 4);
        EXPECT_EQ(words.count("07:00\u2013"), 7);
        // The title's dash aside, one mark per gap.
        EXPECT_EQ(words.count(RotaPdfService::unfilledMark), 1 + 7);

        // The gaps' cells are tinted, the filled ones white.
        const double dpi = 72;
        const pdftest::GreyPage grey = pdf.greyPage(1, int(dpi));
        ASSERT_GT(grey.width, 0);
        const double tableTop = std::find_if(pages[0].words.begin(), pages[0].words.end(), [](const pdftest::Word& w) {
                                    return w.text == "Service";
                                })->yMin;
        for (const pdftest::Word& word : pages[0].words) {
            if (word.yMin < tableTop || (word.text != RotaPdfService::unfilledMark && word.text != "Ann")) continue;
            const int x = int(word.xMin) - 4;
            const int y = int((word.yMin + word.yMax) / 2);
            if (word.text == "Ann")
                EXPECT_GT(grey.at(x, y), 250) << "Ann";
            else
                EXPECT_LT(grey.at(x, y), 240) << "gap at " << word.xMin;
        }
    }
}

}  // namespace

TEST(WallRotaRender, FourPatternsWithNoWordBrokenAndGapsMarked) {
    expectWallRotaFits(kStaffNames);
}

TEST(WallRotaRender, NamesInOtherScriptsFitAsWell) {
    expectWallRotaFits(kScriptNames);
}
