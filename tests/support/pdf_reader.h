#pragma once
// Reads a PDF back with poppler's and qpdf's command-line tools, so tests
// check what a viewer or printer would see rather than our own layout numbers.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

#include "support/test_support.h"

namespace pdftest {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

inline ToolRun runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Positions in points, origin at the top left of the page, as pdftotext gives them.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;

    QStringList texts() const {
        QStringList out;
        for (const Word& w : words) out << w.text;
        return out;
    }
    QString joined() const { return texts().join(u' '); }
};

// One page as 8-bit grey pixels (0 black, 255 white), for checks of what is
// drawn rather than written: rules, borders, gaps.
struct GreyPage {
    int width = 0, height = 0;
    QByteArray pixels;
    int at(int x, int y) const { return static_cast<unsigned char>(pixels[qsizetype(y) * width + x]); }
};

// A PDF written to a temporary file for the tools to read.
class PdfFile {
public:
    explicit PdfFile(const QByteArray& bytes) {
        m_path = m_dir.filePath(QStringLiteral("doc.pdf"));
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    const QString& path() const { return m_path; }

    std::vector<Page> pages() const {
        const ToolRun run = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_path, QStringLiteral("-")});
        std::vector<Page> pages;
        static const QRegularExpression tag(
            QString::fromLatin1(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                                R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = tag.globalMatch(run.out); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
            } else if (!pages.empty()) {
                QString text = m.captured(7);
                text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                    .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                    .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                    .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
                pages.back().words.push_back({text, m.captured(3).toDouble(), m.captured(4).toDouble(),
                                              m.captured(5).toDouble(), m.captured(6).toDouble()});
            }
        }
        return pages;
    }

    // Page number `page` (from 1) rendered by pdftoppm at `dpi`; empty when it cannot be.
    GreyPage greyPage(int page, int dpi) const {
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        const QString number = QString::number(page);
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                             QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                             QStringLiteral("-singlefile"), m_path, prefix});
        QFile file(prefix + QStringLiteral(".pgm"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        // Binary PGM: "P5", width, height, maximum value, one whitespace, then the pixels.
        const QByteArray data = file.readAll();
        static const QRegularExpression header(QStringLiteral(R"(^P5\s+(\d+)\s+(\d+)\s+255\s)"));
        const auto m = header.match(QString::fromLatin1(data.left(64)));
        if (!m.hasMatch()) return {};
        GreyPage grey{m.captured(1).toInt(), m.captured(2).toInt(), data.mid(m.capturedLength())};
        return grey.pixels.size() == qsizetype(grey.width) * grey.height ? grey : GreyPage{};
    }

    QString fonts() const { return runTool(QStringLiteral("pdffonts"), {m_path}).out; }
    ToolRun qpdfCheck() const { return runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), m_path}); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

}  // namespace pdftest
