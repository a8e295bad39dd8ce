// The renderer behind RotaPdfService: lays out PdfRawData on landscape
// pages (A4, or A3 for a wide wall rota). A document whose texts are all Western European prints with the
// standard Helvetica fonts; any other goes to the embedded, shaped fonts.
#include "services/print/grid_fit.h"
#include "services/print/pdf_canvas.h"
#include "services/print/rota_pdf_service.h"
#include "services/print/win_ansi_text.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr PdfPageSize kA4Landscape{841.89, 595.28};
constexpr PdfPageSize kA3Landscape{1190.55, 841.89};
constexpr double kMargin = 56.69;
constexpr double kBottom = kMargin;

constexpr double kTitleSize = 16;
constexpr double kHeaderSize = 8;
constexpr double kBodySize = 7;
// The wall rota's text never gets smaller than this, but for a single word
// that fits no other way.
constexpr double kMinBodySize = 5.5;
constexpr double kMinHeaderSize = 6;
// Narrower name columns than this leave no room for a header's "07:00–".
constexpr double kMinNameColumnWidth = 27;
constexpr double kLeading = 1.2;  // line height as a multiple of the font size

constexpr double kCellPadding = 4;
constexpr double kFirstColumnWidth = 100;
constexpr double kGroupSpaceAbove = 10;
constexpr double kGroupSpaceBelow = 5;
constexpr double kRuleGap = 4;
constexpr double kContinuationGap = 6;  // between the page header's rule and a table continued below it
constexpr double kHeaderGap = 8;  // between the two texts of the page header

constexpr double kGroupFill = 238.0 / 255.0;
constexpr double kHeaderRowFill = 245.0 / 255.0;
constexpr double kUnfilledFill[3] = {253.0 / 255.0, 226.0 / 255.0, 180.0 / 255.0};

using Lines = std::vector<QString>;

struct TextStyle {
    const PdfCanvas* canvas;
    PdfFont font;
    double size;
    double width(const QString& text) const { return canvas->textWidth(font, size, text); }
    double lineHeight() const { return size * kLeading; }
    // Baseline below the top of a line, with the glyphs centred in the line.
    double baselineOffset() const { return baselineOffsetIn(lineHeight()); }
    double baselineOffsetIn(double height) const {
        const double ascent = canvas->ascent(font);
        const double glyphHeight = (ascent - canvas->descent(font)) * size / 1000.0;
        return (height - glyphHeight) / 2 + ascent * size / 1000.0;
    }
    TextStyle sized(double newSize) const { return {canvas, font, newSize}; }
};

// The characters of text as a reader sees them, so a cut never separates a
// letter from its accent or splits a character outside the basic plane.
QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to > 0; to = finder.toNextBoundary()) {
        out << text.mid(from, to - from);
        from = to;
    }
    return out;
}

// Breaks text into lines no wider than maxWidth: at spaces where possible,
// inside a word when the word alone is too wide. Such a word is cut into as
// few pieces as it needs, of about equal width, so no piece is a stray
// letter. Every line holds at least one character, so a column narrower than
// one letter still terminates.
Lines wrapParagraph(const QString& text, const TextStyle& style, double maxWidth) {
    Lines lines;
    QString line;
    double lineWidth = 0;
    const double spaceWidth = style.width(QStringLiteral(" "));
    for (const QString& word : text.split(u' ')) {
        if (word.isEmpty()) continue;
        const double wordWidth = style.width(word);
        if (!line.isEmpty() && lineWidth + spaceWidth + wordWidth <= maxWidth) {
            line += u' ';
            line += word;
            lineWidth += spaceWidth + wordWidth;
            continue;
        }
        if (!line.isEmpty()) lines.push_back(std::exchange(line, {}));
        lineWidth = 0;
        if (wordWidth <= maxWidth) {
            line = word;
            lineWidth = wordWidth;
            continue;
        }
        const double share = wordWidth / std::ceil(wordWidth / maxWidth);
        double done = 0;
        int piece = 1;
        for (const QString& c : graphemes(word)) {
            const double w = style.width(c);
            if (!line.isEmpty() && (lineWidth + w > maxWidth || done + w / 2 > piece * share)) {
                lines.push_back(std::exchange(line, {}));
                lineWidth = 0;
                ++piece;
            }
            line += c;
            lineWidth += w;
            done += w;
        }
    }
    if (!line.isEmpty()) lines.push_back(std::move(line));
    return lines;
}

// As wrapParagraph, with a new line at each "\n".
Lines wrapText(const QString& text, const TextStyle& style, double maxWidth) {
    if (!text.contains(u'\n')) return wrapParagraph(text, style, maxWidth);
    Lines lines;
    for (const QString& paragraph : text.split(u'\n')) {
        Lines more = wrapParagraph(paragraph, style, maxWidth);
        lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return lines;
}

// One table cell's wrapped lines; size, when set, is a fitted cell's own text size.
struct CellLines {
    Lines lines;
    double size = 0;
    bool unfilled = false;
};

class Renderer {
public:
    Renderer(const PdfRawData& raw, PdfCanvas& canvas, PdfPageSize page)
        : m_raw(raw), m_canvas(canvas), m_contentWidth(page.width - 2 * kMargin), m_top(page.height - kMargin) {}

    QByteArray render() {
        layoutPageHeader(m_raw.title, m_raw.subtitle);

        startPage();
        if (m_raw.groups.isEmpty()) {
            m_y -= kGroupSpaceAbove;
            addText(m_body, kMargin, m_y - m_body.baselineOffset(), QStringLiteral("No data available for this range."));
        }
        for (const PdfGroup& group : m_raw.groups) layoutGroup(group);
        finishPage();
        return m_canvas.finish();
    }

private:
    // The title at the left and the subtitle at the right share the line;
    // either wraps rather than running into the other.
    void layoutPageHeader(const QString& title, const QString& subtitle) {
        const double subtitleWidth = std::min(m_small.width(subtitle), m_contentWidth / 2);
        m_subtitleLines = wrapText(subtitle, m_small, subtitleWidth);
        const double titleWidth = m_contentWidth - (m_subtitleLines.empty() ? 0 : subtitleWidth + kHeaderGap);
        m_titleLines = wrapText(title, m_title, titleWidth);
        const double titleHeight = double(std::max<size_t>(m_titleLines.size(), 1)) * m_title.lineHeight();
        const double subtitleHeight = double(m_subtitleLines.size()) * m_small.lineHeight();
        m_pageHeaderHeight = std::max(titleHeight, subtitleHeight) + kRuleGap;
    }

    // The columns of one table: the first 100 points wide, the others sharing the rest.
    void layoutColumns(const QStringList& headers, const QList<QStringList>& rows) {
        qsizetype count = headers.size();
        for (const QStringList& row : rows) count = std::max(count, row.size());
        m_columnX.clear();
        m_columnWidth.clear();
        double x = kMargin;
        const double others = count > 1 ? (m_contentWidth - kFirstColumnWidth) / double(count - 1) : 0;
        for (qsizetype i = 0; i < count; ++i) {
            const double w = i == 0 ? kFirstColumnWidth : others;
            m_columnX.push_back(x);
            m_columnWidth.push_back(w);
            x += w;
        }
        m_tableWidth = x - kMargin;
        m_headerStyle = m_header;
        m_rowStyle = m_body;
        if (m_raw.fitColumns) fitColumns(headers, rows);
        m_headerCells = m_raw.fitColumns ? fitHeaderRow(headers) : wrapRow(headers, m_headerStyle);
        m_headerRowHeight = rowHeight(m_headerCells, 0, m_headerStyle);
    }

    double innerWidth(size_t column) const { return m_columnWidth[column] - 2 * kCellPadding; }

    // One text size for the headers and one for the names of this table:
    // the largest at which every header word and every whole name fits.
    void fitColumns(const QStringList& headers, const QList<QStringList>& rows) {
        if (m_columnWidth.size() < 2) return;
        const double width = innerWidth(1);
        QStringList headerWords;
        for (const QString& header : headers.mid(1)) {
            for (const QString& line : header.split(u'\n')) headerWords += line.split(u' ', Qt::SkipEmptyParts);
        }
        m_headerStyle =
            m_header.sized(commonFitSize(headerWords, width, kHeaderSize, kMinHeaderSize, measure(PdfFont::Bold)));
        QStringList names;
        for (const QStringList& row : rows) names += row.mid(1);
        m_rowStyle = m_body.sized(commonFitSize(names, width, kBodySize, kMinBodySize, measure(PdfFont::Regular)));
    }

    TextWidth measure(PdfFont font) const {
        return [this, font](const QString& text, double size) { return m_canvas.textWidth(font, size, text); };
    }

    // Header words are never cut: a word too wide even at the smallest size
    // gets a smaller text in its own cell.
    std::vector<CellLines> fitHeaderRow(const QStringList& headers) const {
        std::vector<CellLines> cells(m_columnWidth.size());
        for (size_t i = 0; i < cells.size() && qsizetype(i) < headers.size(); ++i) {
            const QString& header = headers[qsizetype(i)];
            const double size = i == 0 ? m_headerStyle.size
                                       : sizeForWidestWord(QString(header).replace(u'\n', u' '), m_headerStyle.size,
                                                           innerWidth(i), measure(PdfFont::Bold));
            cells[i].lines = wrapText(header, m_headerStyle.sized(size), innerWidth(i));
            if (size < m_headerStyle.size) cells[i].size = size;
        }
        return cells;
    }

    std::vector<CellLines> wrapRow(const QStringList& texts, const TextStyle& style) const {
        std::vector<CellLines> cells(m_columnWidth.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (qsizetype(i) >= texts.size()) continue;
            const QString& text = texts[qsizetype(i)];
            if (m_raw.fitColumns && i > 0) {
                const FittedText fitted = fitName(text, style.size, innerWidth(i), measure(style.font));
                cells[i].lines = wrapText(fitted.text, style.sized(fitted.size), innerWidth(i));
                if (fitted.size < style.size) cells[i].size = fitted.size;
            } else {
                cells[i].lines = wrapText(text, style, innerWidth(i));
            }
            cells[i].unfilled = !m_raw.unfilledMark.isEmpty() && text == m_raw.unfilledMark;
        }
        return cells;
    }

    static size_t linesFrom(const std::vector<CellLines>& cells, size_t first) {
        size_t most = 0;
        for (const CellLines& cell : cells) most = std::max(most, cell.lines.size() > first ? cell.lines.size() - first : 0);
        return most;
    }

    static double rowHeight(const std::vector<CellLines>& cells, size_t first, const TextStyle& style) {
        return 2 * kCellPadding + double(std::max<size_t>(linesFrom(cells, first), 1)) * style.lineHeight();
    }

    void startPage() {
        m_content = PdfPage{};

        for (size_t i = 0; i < m_titleLines.size(); ++i)
            addText(m_title, kMargin, m_top - double(i) * m_title.lineHeight() - m_title.baselineOffset(), m_titleLines[i]);
        for (size_t i = 0; i < m_subtitleLines.size(); ++i) {
            const double w = m_small.width(m_subtitleLines[i]);
            // The subtitle's first line shares the title's baseline.
            const double baseline = m_top - m_title.baselineOffset() - double(i) * m_small.lineHeight();
            addText(m_small, kMargin + m_contentWidth - w, baseline, m_subtitleLines[i]);
        }
        const double ruleY = m_top - m_pageHeaderHeight;
        m_content.rules.push_back({kMargin, ruleY, kMargin + m_contentWidth, ruleY});
        m_y = ruleY;
    }

    void finishPage() { m_canvas.addPage(m_content); }

    void newPage() {
        finishPage();
        startPage();
    }

    void addText(const TextStyle& style, double x, double baseline, const QString& text) {
        if (!text.isEmpty()) m_content.texts.push_back({style.font, style.size, x, baseline, text});
    }

    // Lines of cells first..first+count, centred in a row of the given height.
    void drawRowSegment(const std::vector<CellLines>& cells, size_t first, size_t count, double height,
                        const TextStyle& style, std::optional<double> fill) {
        const double top = m_y;
        const double bottom = m_y - height;
        if (fill) m_content.fills.push_back({kMargin, bottom, m_tableWidth, height, *fill, *fill, *fill});
        m_content.rules.push_back({kMargin, top, kMargin + m_tableWidth, top});
        m_content.rules.push_back({kMargin, bottom, kMargin + m_tableWidth, bottom});
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].unfilled)
                m_content.fills.push_back({m_columnX[i], bottom, m_columnWidth[i], height, kUnfilledFill[0],
                                           kUnfilledFill[1], kUnfilledFill[2]});
        }
        for (size_t i = 0; i <= m_columnX.size(); ++i) {
            const double x = i < m_columnX.size() ? m_columnX[i] : kMargin + m_tableWidth;
            m_content.rules.push_back({x, top, x, bottom});
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const Lines& lines = cells[i].lines;
            if (lines.size() <= first) continue;
            const size_t shown = std::min(count, lines.size() - first);
            const double blockTop = top - (height - double(shown) * style.lineHeight()) / 2;
            // A fitted cell's smaller text keeps the row's line pitch.
            const TextStyle cellStyle = cells[i].size > 0 ? style.sized(cells[i].size) : style;
            const double baseline = cellStyle.baselineOffsetIn(style.lineHeight());
            for (size_t k = 0; k < shown; ++k) {
                const QString& line = lines[first + k];
                const double x = m_columnX[i] + (m_columnWidth[i] - cellStyle.width(line)) / 2;
                addText(cellStyle, x, blockTop - double(k) * style.lineHeight() - baseline, line);
            }
        }
        m_y = bottom;
    }

    void drawHeaderRow() {
        drawRowSegment(m_headerCells, 0, std::max<size_t>(linesFrom(m_headerCells, 0), 1), m_headerRowHeight,
                       m_headerStyle, kHeaderRowFill);
    }

    double spaceLeft() const { return m_y - kBottom; }
    // Room for rows on a page that holds only the page header and the header row.
    double fullPageRoom() const {
        return m_top - m_pageHeaderHeight - kContinuationGap - m_headerRowHeight - kBottom;
    }

    // A row no taller than a page is never split, so it needs its whole
    // height; a taller one can start with its first line.
    double firstPartHeight(const std::vector<CellLines>& cells) const {
        const double whole = rowHeight(cells, 0, m_rowStyle);
        return whole <= fullPageRoom() ? whole : 2 * kCellPadding + m_rowStyle.lineHeight();
    }

    // A row that fits on one page moves whole to the next page when needed;
    // a taller one fills each page and continues below the repeated header.
    void drawBodyRow(const QStringList& texts) {
        const std::vector<CellLines> cells = wrapRow(texts, m_rowStyle);
        size_t first = 0;
        bool freshPage = false;
        for (;;) {
            const size_t remaining = std::max<size_t>(linesFrom(cells, first), 1);
            const double height = rowHeight(cells, first, m_rowStyle);
            if (height <= spaceLeft()) {
                drawRowSegment(cells, first, remaining, height, m_rowStyle, std::nullopt);
                return;
            }
            auto fitting = size_t(std::max(0.0, std::floor((spaceLeft() - 2 * kCellPadding) / m_rowStyle.lineHeight())));
            // Only a header taller than the page leaves no room at all; one
            // line per page then still makes progress.
            if (freshPage) fitting = std::max<size_t>(fitting, 1);
            if ((height > fullPageRoom() || freshPage) && fitting >= 1) {
                drawRowSegment(cells, first, fitting, 2 * kCellPadding + double(fitting) * m_rowStyle.lineHeight(), m_rowStyle,
                               std::nullopt);
                first += fitting;
                if (first >= linesFrom(cells, 0)) return;
            }
            newPage();
            m_y -= kContinuationGap;
            drawHeaderRow();
            freshPage = true;
        }
    }

    void layoutGroup(const PdfGroup& group) {
        layoutColumns(group.headers.isEmpty() ? m_raw.headers : group.headers, group.rows);
        const Lines titleLines = wrapText(group.title, m_header, m_contentWidth - 2 * kCellPadding);
        const double boxHeight =
            2 * kCellPadding + double(std::max<size_t>(titleLines.size(), 1)) * m_header.lineHeight();
        // The title moves to the next page unless its header row and first
        // client row fit below it.
        const double firstRow = group.rows.isEmpty() ? 0 : firstPartHeight(wrapRow(group.rows.first(), m_rowStyle));
        const double needed = kGroupSpaceAbove + boxHeight + kGroupSpaceBelow + m_headerRowHeight + firstRow;
        if (needed > spaceLeft() && m_y < m_top - m_pageHeaderHeight) newPage();

        m_y -= kGroupSpaceAbove;
        m_content.fills.push_back({kMargin, m_y - boxHeight, m_contentWidth, boxHeight, kGroupFill, kGroupFill, kGroupFill});
        for (size_t i = 0; i < titleLines.size(); ++i)
            addText(m_header, kMargin + kCellPadding,
                    m_y - kCellPadding - double(i) * m_header.lineHeight() - m_header.baselineOffset(), titleLines[i]);
        m_y -= boxHeight + kGroupSpaceBelow;

        drawHeaderRow();
        for (const QStringList& row : group.rows) drawBodyRow(row);
    }

    const PdfRawData& m_raw;
    PdfCanvas& m_canvas;
    const TextStyle m_title{&m_canvas, PdfFont::Bold, kTitleSize};
    const TextStyle m_header{&m_canvas, PdfFont::Bold, kHeaderSize};
    const TextStyle m_body{&m_canvas, PdfFont::Regular, kBodySize};
    const TextStyle m_small{&m_canvas, PdfFont::Regular, kBodySize};
    const double m_contentWidth;
    const double m_top;
    // This table's header and body styles: the fixed ones, or fitted ones.
    TextStyle m_headerStyle = m_header;
    TextStyle m_rowStyle = m_body;

    Lines m_titleLines;
    Lines m_subtitleLines;
    double m_pageHeaderHeight = 0;
    std::vector<double> m_columnX;
    std::vector<double> m_columnWidth;
    double m_tableWidth = 0;
    std::vector<CellLines> m_headerCells;
    double m_headerRowHeight = 0;

    PdfPage m_content;
    double m_y = 0;
};

template <class Fn>
void forEachText(const PdfRawData& raw, Fn&& fn) {
    fn(raw.title);
    fn(raw.subtitle);
    for (const QString& h : raw.headers) fn(h);
    for (const PdfGroup& group : raw.groups) {
        fn(group.title);
        for (const QString& h : group.headers) fn(h);
        for (const QStringList& row : group.rows)
            for (const QString& cell : row) fn(cell);
    }
}

bool isWesternEuropean(const PdfRawData& raw) {
    bool western = true;
    forEachText(raw, [&western](const QString& text) { western = western && isWinAnsi(text); });
    return western;
}

PdfRawData withTexts(PdfRawData raw, const std::function<QString(const QString&)>& map) {
    raw.title = map(raw.title);
    raw.subtitle = map(raw.subtitle);
    for (QString& h : raw.headers) h = map(h);
    for (PdfGroup& group : raw.groups) {
        group.title = map(group.title);
        for (QString& h : group.headers) h = map(h);
        for (QStringList& row : group.rows)
            for (QString& cell : row) cell = map(cell);
    }
    return raw;
}

// The text the standard fonts print.
QString winAnsiText(const QString& text) {
    return fromWinAnsi(toWinAnsi(text));
}

// A text's lines ("\n" starts one in a header) each made ready by prepare.
QString eachLine(const QString& text, QString (*prepare)(const QString&)) {
    if (!text.contains(u'\n')) return prepare(text);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) line = prepare(line);
    return lines.join(u'\n');
}

// Every kind of white space prints as a space, where lines may break, and
// control characters are left out, as the standard fonts' text does.
QString printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar(0x2028) || c == QChar(0x2029))
            out += u' ';
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    return out;
}

}  // namespace

QByteArray RotaPdfService::_generatePdfFromRaw(const PdfRawData& raw) {
    const PdfPageSize page = raw.paper == PdfPaper::a3Landscape ? kA3Landscape : kA4Landscape;
    if (isWesternEuropean(raw)) {
        const PdfRawData written = withTexts(raw, [](const QString& text) { return eachLine(text, winAnsiText); });
        const auto canvas = standardFontCanvas(written.title, page);
        return Renderer(written, *canvas, page).render();
    }
    const PdfRawData written = withTexts(raw, [](const QString& text) { return eachLine(text, printable); });
    const auto canvas = embeddedFontCanvas(written.title, page);
    return Renderer(written, *canvas, page).render();
}

PdfPaper RotaPdfService::wallRotaPaper(qsizetype nameColumns, bool a3Offered) {
    if (!a3Offered || nameColumns < 1) return PdfPaper::a4Landscape;
    const double onA4 = (kA4Landscape.width - 2 * kMargin - kFirstColumnWidth) / double(nameColumns);
    return onA4 < kMinNameColumnWidth ? PdfPaper::a3Landscape : PdfPaper::a4Landscape;
}
