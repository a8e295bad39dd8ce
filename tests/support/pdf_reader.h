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

#include <ostream>

// Readable failure output for texts read back from a PDF.
static inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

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

    QString fonts() const { return runTool(QStringLiteral("pdffonts"), {m_path}).out; }
    ToolRun qpdfCheck() const { return runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), m_path}); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

}  // namespace pdftest
