// Names in every script print as stored: a document with any text beyond
// the Western European letters is written with embedded, shaped fonts, and
// one without keeps the standard Helvetica fonts byte for byte.
#include "services/print/rota_pdf_service.h"

#include "support/pdf_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

using pdftest::PdfFile;

namespace {

#include "../fixtures/print/western_raw.inc"

struct FontLine {
    QString name;
    bool embedded;
};

// pdffonts: name, type, encoding, emb, sub, uni, object (the type may be two words).
std::vector<FontLine> fontsOf(const PdfFile& pdf) {
    std::vector<FontLine> out;
    // pdffonts prints a column title line and a dashed rule before the first font, so mid(2) skips
    // both, and SkipEmptyParts drops the blank left by the trailing newline.
    for (const QString& line : pdf.fonts().split(u'\n', Qt::SkipEmptyParts).mid(2)) {
        // simplified() collapses the padding pdffonts uses to align its columns, so splitting on a
        // single space gives one token per word.
        const QStringList cols = line.simplified().split(u' ');
        // The emb column is counted from the end because the type may take one or two tokens while
        // the object reference always takes the last two (number and generation). So uni, sub and
        // emb are always third, fourth and fifth from the end, and lines with fewer than seven
        // tokens are skipped.
        if (cols.size() >= 7) out.push_back({cols[0], cols[cols.size() - 5] == "yes"});
    }
    return out;
}

// Keeps pdffonts' order and any repeated names, which lets a test compare the exact list.
QStringList fontNames(const PdfFile& pdf) {
    QStringList names;
    for (const FontLine& f : fontsOf(pdf)) names << f.name;
    return names;
}

// pdftotext writes Arabic letters in their joined presentation forms (and
// "ff" as its ligature) and wraps right-to-left runs in embedding marks:
// compatibility composition and dropping the marks give the stored letters.
QString comparable(const QString& text) {
    // Compatibility composition maps presentation forms and ligatures back to the plain letters,
    // for example U+FB00 becomes "ff".
    QString out = text.normalized(QString::NormalizationForm_KC);
    out.removeIf([](QChar c) {
        // The removed ranges are the directional marks, embeddings and overrides, and isolates, so
        // only the letters are compared.
        return c == QChar(0x200E) || c == QChar(0x200F) || (c >= QChar(0x202A) && c <= QChar(0x202E)) ||
               (c >= QChar(0x2066) && c <= QChar(0x2069));
    });
    return out;
}

// Row i pairs the label "Client i" with names[i], so a test can find each name as the line after
// its label.
PdfRawData namesRaw(const QStringList& names) {
    PdfRawData raw{QStringLiteral("Staff Allocation Report"), QStringLiteral("06 Jan - 12 Jan"),
                   {QStringLiteral("Client"), QStringLiteral("Staff")}, {}};
    PdfGroup group{QStringLiteral("All Shifts"), {}, {}};
    for (qsizetype i = 0; i < names.size(); ++i) group.rows.append({QStringLiteral("Client %1").arg(i), names[i]});
    raw.groups.append(group);
    return raw;
}

const QStringList kNames = {
    QStringLiteral("Łukasz Wiśniewski"),     // Polish
    QStringLiteral("Ștefan Țărănescu"),      // Romanian
    QStringLiteral("Ayşe Yılmaz Gündoğdu"),  // Turkish
    QStringLiteral("Nguyễn Thị Hà"),         // Vietnamese
    QStringLiteral("Γιώργος Παπαδόπουλος"),  // Greek
    QStringLiteral("Ольга Иванова"),         // Cyrillic
    QStringLiteral("محمد الأحمد"),           // Arabic
    QStringLiteral("דוד כהן"),               // Hebrew
    QStringLiteral("王小明"),                // Chinese
    QStringLiteral("山田 花子"),             // Japanese
    QStringLiteral("김민준"),                // Korean
};

}  // namespace

TEST(RotaPdfScripts, EveryNameComesBackAsStoredFromAValidFile) {
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(namesRaw(kNames)));
    const pdftest::ToolRun check = pdf.qpdfCheck();
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    // pdftotext's reading order (right-to-left runs in their logical order),
    // one cell a line: each client's name is followed by the name as stored.
    const pdftest::ToolRun text = pdftest::runTool("pdftotext", {pdf.path(), "-"});
    ASSERT_EQ(text.exitCode, 0);
    QStringList lines = comparable(text.out).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.simplified();
    for (qsizetype i = 0; i < kNames.size(); ++i) {
        // indexOf compares whole lines, so "Client 1" does not match "Client 10", which exists
        // because there are eleven names.
        const qsizetype at = lines.indexOf(QStringLiteral("Client %1").arg(i));
        ASSERT_GE(at, 0) << i;
        // value() returns an empty string if the label is the last line, so a missing name fails
        // the expectation instead of reading out of range.
        EXPECT_EQ(lines.value(at + 1), comparable(kNames[i])) << kNames[i].toStdString();
    }
}

TEST(RotaPdfScripts, FontsAreEmbeddedAndTheStandardOnesLeftOut) {
    const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(namesRaw(kNames)));
    const std::vector<FontLine> fonts = fontsOf(pdf);
    // An empty list would make the embedded check below pass vacuously.
    ASSERT_FALSE(fonts.empty());
    for (const FontLine& f : fonts) EXPECT_TRUE(f.embedded) << f.name.toStdString();
    const QStringList names = fontNames(pdf);
    EXPECT_TRUE(names.contains("DejaVuSans") && names.contains("DejaVuSans-Bold")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("WenQuanYiMicroHei")) << names.join(' ').toStdString();
    // Joining the names catches any Helvetica variant, bold or not.
    EXPECT_FALSE(names.join(' ').contains("Helvetica"));
    // Subsets: the Chinese, Japanese and Korean font alone is 5 MB.
    EXPECT_LT(QFile(pdf.path()).size(), 200 * 1024);
}

TEST(RotaPdfScripts, IndianScriptsPrintWithTheirOwnFonts) {
    // Each case pairs a name in one script with the font expected to carry that script.
    struct Case {
        QString name;
        QString font;
    } cases[] = {
        {QStringLiteral("प्रिया शर्मा"), "Lohit-Devanagari"},      {QStringLiteral("সুমন দাস"), "Lohit-Bengali"},
        {QStringLiteral("હેતલ પટેલ"), "Lohit-Gujarati"},          {QStringLiteral("ਗੁਰਪ੍ਰੀਤ ਸਿੰਘ"), "Lohit-Gurmukhi"},
        {QStringLiteral("அருண் குமார்"), "Lohit-Tamil"},          {QStringLiteral("അനു മേനോൻ"), "Lohit-Malayalam"},
    };
    for (const Case& c : cases) {
        // One name per document, so a found font can only come from that name's script.
        const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(namesRaw({c.name})));
        EXPECT_EQ(pdf.qpdfCheck().exitCode, 0) << c.font.toStdString();
        EXPECT_TRUE(fontNames(pdf).contains(c.font)) << fontNames(pdf).join(' ').toStdString();
    }
}

TEST(RotaPdfScripts, WesternEuropeanTextKeepsTheStandardFontsAsBefore) {
    // The whole byte array is compared, so any change to the output of a document in Western
    // European text fails here, layout included.
    QFile golden(QStringLiteral(COBALUNE_FIXTURES "/print/western_standard_fonts.pdf"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(RotaPdfService::_generatePdfFromRaw(westernRaw()), golden.readAll());
}

TEST(RotaPdfScripts, OneTextBeyondWesternEuropeEmbedsTheFontsForTheWholeDocument) {
    // The exact list pdffonts reports for the unchanged Western European document, in its order.
    const QStringList helvetica = {"Helvetica-Bold", "Helvetica"};
    struct Case {
        const char* where;
        // A plain function pointer: each captureless lambda in the table converts to it.
        void (*change)(PdfRawData&);
    } cases[] = {
        {"title", [](PdfRawData& r) { r.title += QStringLiteral(" Ω"); }},
        {"subtitle", [](PdfRawData& r) { r.subtitle += QStringLiteral(" ş"); }},
        {"header", [](PdfRawData& r) { r.headers[1] = QStringLiteral("Клиент"); }},
        {"group title", [](PdfRawData& r) { r.groups[0].title = QStringLiteral("Łódź"); }},
        {"cell", [](PdfRawData& r) { r.groups[0].rows[59][3] = QStringLiteral("王"); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so only that case's single change is present.
        PdfRawData raw = westernRaw();
        c.change(raw);
        const PdfFile pdf(RotaPdfService::_generatePdfFromRaw(raw));
        const QStringList names = fontNames(pdf);
        EXPECT_TRUE(names.contains("DejaVuSans")) << c.where << ": " << names.join(' ').toStdString();
        EXPECT_FALSE(names.join(' ').contains("Helvetica")) << c.where;
    }
    // Without any change the same document keeps exactly the two standard fonts, so each switch
    // above comes from its own change.
    const PdfFile western(RotaPdfService::_generatePdfFromRaw(westernRaw()));
    EXPECT_EQ(fontNames(western), helvetica);
}

TEST(RotaPdfScripts, RendersGiveTheSameBytesOnAnyThread) {
    // The names twice over, 22 rows.
    const PdfRawData raw = namesRaw(kNames + kNames);
    const QByteArray serial = RotaPdfService::_generatePdfFromRaw(raw);
    QList<QFuture<QByteArray>> futures;
    for (int i = 0; i < 4; ++i)
        futures << QtConcurrent::run([raw] { return RotaPdfService::_generatePdfFromRaw(raw); });
    for (QFuture<QByteArray>& f : futures) {
        f.waitForFinished();
        // Each result must equal the single-threaded bytes exactly, so any output that depends on
        // the thread or on render order fails.
        EXPECT_EQ(f.result(), serial);
    }
}
