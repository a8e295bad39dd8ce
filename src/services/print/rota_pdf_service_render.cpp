// The renderer behind RotaPdfService: lays out PdfRawData on A4 landscape
// pages with the standard Helvetica fonts through libharu.
#include "models/app_error.h"
#include "services/print/rota_pdf_service.h"
#include "services/print/win_ansi_text.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double kPageWidth = 841.89;
constexpr double kPageHeight = 595.28;
constexpr double kMargin = 56.69;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kBottom = kMargin;
constexpr double kTop = kPageHeight - kMargin;

constexpr double kTitleSize = 16;
constexpr double kHeaderSize = 8;
constexpr double kBodySize = 7;
constexpr double kLeading = 1.2;  // line height as a multiple of the font size

constexpr double kCellPadding = 4;
constexpr double kFirstColumnWidth = 100;
constexpr double kGroupSpaceAbove = 10;
constexpr double kGroupSpaceBelow = 5;
constexpr double kRuleGap = 4;
constexpr double kContinuationGap = 6;  // between the page header's rule and a table continued below it
constexpr double kHeaderGap = 8;  // between the two texts of the page header
constexpr double kRuleWidth = 0.5;

constexpr double kGroupFill = 238.0 / 255.0;
constexpr double kHeaderRowFill = 245.0 / 255.0;

using Lines = std::vector<QByteArray>;

// Widths of the 256 WinAnsi codes of one standard font, so measuring a line
// is a table walk rather than a call into the writer per character.
struct FontFace {
    HPDF_Font font = nullptr;
    std::array<double, 256> widths{};  // per 1000 units of the font size
    double ascent = 0;
    double descent = 0;

    double width(const QByteArray& text, double size) const {
        double units = 0;
        for (const char c : text) units += widths[static_cast<unsigned char>(c)];
        return units * size / 1000.0;
    }
    double charWidth(char c, double size) const { return widths[static_cast<unsigned char>(c)] * size / 1000.0; }
};

struct TextStyle {
    const FontFace* face;
    double size;
    double lineHeight() const { return size * kLeading; }
    // Baseline below the top of a line, with the glyphs centred in the line.
    double baselineOffset() const {
        const double glyphHeight = (face->ascent - face->descent) * size / 1000.0;
        return (lineHeight() - glyphHeight) / 2 + face->ascent * size / 1000.0;
    }
};

// Breaks text into lines no wider than maxWidth: at spaces where possible,
// inside a word when the word alone is too wide. Such a word is cut into as
// few pieces as it needs, of about equal width, so no piece is a stray
// letter. Every line holds at least one character, so a column narrower than
// one letter still terminates.
Lines wrapText(const QByteArray& text, const TextStyle& style, double maxWidth) {
    Lines lines;
    QByteArray line;
    double lineWidth = 0;
    const double spaceWidth = style.face->charWidth(' ', style.size);
    for (const QByteArray& word : text.split(' ')) {
        if (word.isEmpty()) continue;
        const double wordWidth = style.face->width(word, style.size);
        if (!line.isEmpty() && lineWidth + spaceWidth + wordWidth <= maxWidth) {
            line += ' ';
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
        for (const char c : word) {
            const double w = style.face->charWidth(c, style.size);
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

struct ErrorState {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// libharu reports through this callback and then returns an error status;
// the renderer checks the recorded error and throws from its own frames,
// never through the C library's.
void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* userData) {
    auto* state = static_cast<ErrorState*>(userData);
    if (state->error == HPDF_OK) {
        state->error = error;
        state->detail = detail;
    }
}

QString writerErrorMessage(HPDF_STATUS error, HPDF_STATUS detail) {
    if (error == HPDF_FAILD_TO_ALLOC_MEM)
        return QStringLiteral("The PDF could not be written: not enough memory.");
    return QStringLiteral("The PDF could not be written (PDF writer error 0x%1, detail %2).")
        .arg(qulonglong(error), 4, 16, QLatin1Char('0'))
        .arg(qulonglong(detail));
}

struct Rect {
    double x, y, width, height, grey;
};
struct Segment {
    double x1, y1, x2, y2;
};
struct TextRun {
    const TextStyle* style;
    double x, y;
    QByteArray text;
};

// What one page shows, collected while laying out and written in three
// passes (fills, rules, text) so the page stream switches state rarely.
struct PageContent {
    std::vector<Rect> fills;
    std::vector<Segment> rules;
    std::vector<TextRun> texts;
};

// One table cell's wrapped lines.
struct CellLines {
    Lines lines;
};

class Renderer {
public:
    explicit Renderer(const PdfRawData& raw) : m_raw(raw) {
        m_doc = HPDF_New(recordError, &m_error);
        if (!m_doc) throw AppError(QStringLiteral("The PDF could not be written: not enough memory."));
        HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
        loadFace(m_regular, "Helvetica");
        loadFace(m_bold, "Helvetica-Bold");
        check();
    }
    ~Renderer() { HPDF_Free(m_doc); }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    QByteArray render() {
        const QByteArray title = toWinAnsi(m_raw.title);
        HPDF_SetInfoAttr(m_doc, HPDF_INFO_TITLE, title.constData());
        HPDF_SetInfoAttr(m_doc, HPDF_INFO_CREATOR, "Cobalune");
        layoutPageHeader(title, toWinAnsi(m_raw.subtitle));

        startPage();
        if (m_raw.groups.isEmpty()) {
            m_y -= kGroupSpaceAbove;
            addText(m_body, kMargin, m_y - m_body.baselineOffset(), QByteArrayLiteral("No data available for this range."));
        }
        for (const PdfGroup& group : m_raw.groups) layoutGroup(group);
        finishPage();
        return save();
    }

private:
    void loadFace(FontFace& face, const char* name) {
        face.font = HPDF_GetFont(m_doc, name, "WinAnsiEncoding");
        check();
        for (int code = 1; code < 256; ++code) {
            const auto byte = static_cast<HPDF_BYTE>(code);
            face.widths[code] = HPDF_Font_TextWidth(face.font, &byte, 1).width;
        }
        face.ascent = HPDF_Font_GetAscent(face.font);
        face.descent = HPDF_Font_GetDescent(face.font);
    }

    void check() const {
        if (m_error.error != HPDF_OK) throw AppError(writerErrorMessage(m_error.error, m_error.detail));
    }

    // The title at the left and the subtitle at the right share the line;
    // either wraps rather than running into the other.
    void layoutPageHeader(const QByteArray& title, const QByteArray& subtitle) {
        const double subtitleWidth = std::min(m_small.face->width(subtitle, m_small.size), kContentWidth / 2);
        m_subtitleLines = wrapText(subtitle, m_small, subtitleWidth);
        const double titleWidth = kContentWidth - (m_subtitleLines.empty() ? 0 : subtitleWidth + kHeaderGap);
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
        const double others = count > 1 ? (kContentWidth - kFirstColumnWidth) / double(count - 1) : 0;
        for (qsizetype i = 0; i < count; ++i) {
            const double w = i == 0 ? kFirstColumnWidth : others;
            m_columnX.push_back(x);
            m_columnWidth.push_back(w);
            x += w;
        }
        m_tableWidth = x - kMargin;
        m_headerCells = wrapRow(headers, m_header);
        m_headerRowHeight = rowHeight(m_headerCells, 0, m_header);
    }

    std::vector<CellLines> wrapRow(const QStringList& texts, const TextStyle& style) const {
        std::vector<CellLines> cells(m_columnWidth.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (qsizetype(i) < texts.size())
                cells[i].lines = wrapText(toWinAnsi(texts[qsizetype(i)]), style, m_columnWidth[i] - 2 * kCellPadding);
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
        m_page = HPDF_AddPage(m_doc);
        check();
        HPDF_Page_SetWidth(m_page, HPDF_REAL(kPageWidth));
        HPDF_Page_SetHeight(m_page, HPDF_REAL(kPageHeight));
        m_content = PageContent{};

        for (size_t i = 0; i < m_titleLines.size(); ++i)
            addText(m_title, kMargin, kTop - double(i) * m_title.lineHeight() - m_title.baselineOffset(), m_titleLines[i]);
        for (size_t i = 0; i < m_subtitleLines.size(); ++i) {
            const double w = m_small.face->width(m_subtitleLines[i], m_small.size);
            // The subtitle's first line shares the title's baseline.
            const double baseline = kTop - m_title.baselineOffset() - double(i) * m_small.lineHeight();
            addText(m_small, kMargin + kContentWidth - w, baseline, m_subtitleLines[i]);
        }
        const double ruleY = kTop - m_pageHeaderHeight;
        m_content.rules.push_back({kMargin, ruleY, kMargin + kContentWidth, ruleY});
        m_y = ruleY;
    }

    void finishPage() {
        const PageContent& c = m_content;
        double grey = -1;
        for (const Rect& r : c.fills) {
            if (r.grey != grey) {
                if (grey >= 0) HPDF_Page_Fill(m_page);
                grey = r.grey;
                HPDF_Page_SetRGBFill(m_page, HPDF_REAL(grey), HPDF_REAL(grey), HPDF_REAL(grey));
            }
            HPDF_Page_Rectangle(m_page, HPDF_REAL(r.x), HPDF_REAL(r.y), HPDF_REAL(r.width), HPDF_REAL(r.height));
        }
        if (grey >= 0) HPDF_Page_Fill(m_page);

        HPDF_Page_SetLineWidth(m_page, HPDF_REAL(kRuleWidth));
        HPDF_Page_SetRGBStroke(m_page, 0, 0, 0);
        for (const Segment& s : c.rules) {
            HPDF_Page_MoveTo(m_page, HPDF_REAL(s.x1), HPDF_REAL(s.y1));
            HPDF_Page_LineTo(m_page, HPDF_REAL(s.x2), HPDF_REAL(s.y2));
        }
        if (!c.rules.empty()) HPDF_Page_Stroke(m_page);

        HPDF_Page_SetRGBFill(m_page, 0, 0, 0);
        HPDF_Page_BeginText(m_page);
        const TextStyle* current = nullptr;
        for (const TextRun& t : c.texts) {
            if (!current || current->face != t.style->face || current->size != t.style->size) {
                current = t.style;
                HPDF_Page_SetFontAndSize(m_page, current->face->font, HPDF_REAL(current->size));
            }
            HPDF_Page_TextOut(m_page, HPDF_REAL(t.x), HPDF_REAL(t.y), t.text.constData());
        }
        HPDF_Page_EndText(m_page);
        check();
    }

    void newPage() {
        finishPage();
        startPage();
    }

    void addText(const TextStyle& style, double x, double baseline, const QByteArray& text) {
        if (!text.isEmpty()) m_content.texts.push_back({&style, x, baseline, text});
    }

    // Lines of cells first..first+count, centred in a row of the given height.
    void drawRowSegment(const std::vector<CellLines>& cells, size_t first, size_t count, double height,
                        const TextStyle& style, std::optional<double> fill) {
        const double top = m_y;
        const double bottom = m_y - height;
        if (fill) m_content.fills.push_back({kMargin, bottom, m_tableWidth, height, *fill});
        m_content.rules.push_back({kMargin, top, kMargin + m_tableWidth, top});
        m_content.rules.push_back({kMargin, bottom, kMargin + m_tableWidth, bottom});
        for (size_t i = 0; i <= m_columnX.size(); ++i) {
            const double x = i < m_columnX.size() ? m_columnX[i] : kMargin + m_tableWidth;
            m_content.rules.push_back({x, top, x, bottom});
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const Lines& lines = cells[i].lines;
            if (lines.size() <= first) continue;
            const size_t shown = std::min(count, lines.size() - first);
            const double blockTop = top - (height - double(shown) * style.lineHeight()) / 2;
            for (size_t k = 0; k < shown; ++k) {
                const QByteArray& line = lines[first + k];
                const double x = m_columnX[i] + (m_columnWidth[i] - style.face->width(line, style.size)) / 2;
                addText(style, x, blockTop - double(k) * style.lineHeight() - style.baselineOffset(), line);
            }
        }
        m_y = bottom;
    }

    void drawHeaderRow() {
        drawRowSegment(m_headerCells, 0, std::max<size_t>(linesFrom(m_headerCells, 0), 1), m_headerRowHeight, m_header,
                       kHeaderRowFill);
    }

    double spaceLeft() const { return m_y - kBottom; }
    // Room for rows on a page that holds only the page header and the header row.
    double fullPageRoom() const {
        return kTop - m_pageHeaderHeight - kContinuationGap - m_headerRowHeight - kBottom;
    }

    // A row no taller than a page is never split, so it needs its whole
    // height; a taller one can start with its first line.
    double firstPartHeight(const std::vector<CellLines>& cells) const {
        const double whole = rowHeight(cells, 0, m_body);
        return whole <= fullPageRoom() ? whole : 2 * kCellPadding + m_body.lineHeight();
    }

    // A row that fits on one page moves whole to the next page when needed;
    // a taller one fills each page and continues below the repeated header.
    void drawBodyRow(const QStringList& texts) {
        const std::vector<CellLines> cells = wrapRow(texts, m_body);
        size_t first = 0;
        bool freshPage = false;
        for (;;) {
            const size_t remaining = std::max<size_t>(linesFrom(cells, first), 1);
            const double height = rowHeight(cells, first, m_body);
            if (height <= spaceLeft()) {
                drawRowSegment(cells, first, remaining, height, m_body, std::nullopt);
                return;
            }
            auto fitting = size_t(std::max(0.0, std::floor((spaceLeft() - 2 * kCellPadding) / m_body.lineHeight())));
            // Only a header taller than the page leaves no room at all; one
            // line per page then still makes progress.
            if (freshPage) fitting = std::max<size_t>(fitting, 1);
            if ((height > fullPageRoom() || freshPage) && fitting >= 1) {
                drawRowSegment(cells, first, fitting, 2 * kCellPadding + double(fitting) * m_body.lineHeight(), m_body,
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
        const Lines titleLines = wrapText(toWinAnsi(group.title), m_header, kContentWidth - 2 * kCellPadding);
        const double boxHeight =
            2 * kCellPadding + double(std::max<size_t>(titleLines.size(), 1)) * m_header.lineHeight();
        // The title moves to the next page unless its header row and first
        // client row fit below it.
        const double firstRow = group.rows.isEmpty() ? 0 : firstPartHeight(wrapRow(group.rows.first(), m_body));
        const double needed = kGroupSpaceAbove + boxHeight + kGroupSpaceBelow + m_headerRowHeight + firstRow;
        if (needed > spaceLeft() && m_y < kTop - m_pageHeaderHeight) newPage();

        m_y -= kGroupSpaceAbove;
        m_content.fills.push_back({kMargin, m_y - boxHeight, kContentWidth, boxHeight, kGroupFill});
        for (size_t i = 0; i < titleLines.size(); ++i)
            addText(m_header, kMargin + kCellPadding,
                    m_y - kCellPadding - double(i) * m_header.lineHeight() - m_header.baselineOffset(), titleLines[i]);
        m_y -= boxHeight + kGroupSpaceBelow;

        drawHeaderRow();
        for (const QStringList& row : group.rows) drawBodyRow(row);
    }

    QByteArray save() {
        HPDF_SaveToStream(m_doc);
        check();
        QByteArray bytes;
        bytes.resize(qsizetype(HPDF_GetStreamSize(m_doc)));
        HPDF_UINT32 length = HPDF_UINT32(bytes.size());
        HPDF_ResetStream(m_doc);
        const HPDF_STATUS status = HPDF_ReadFromStream(m_doc, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &length);
        // The read reports the end of the stream once the last byte is taken.
        if (status != HPDF_OK && status != HPDF_STREAM_EOF) check();
        bytes.resize(length);
        return bytes;
    }

    const PdfRawData& m_raw;
    ErrorState m_error;
    HPDF_Doc m_doc = nullptr;
    HPDF_Page m_page = nullptr;
    FontFace m_regular;
    FontFace m_bold;
    const TextStyle m_title{&m_bold, kTitleSize};
    const TextStyle m_header{&m_bold, kHeaderSize};
    const TextStyle m_body{&m_regular, kBodySize};
    const TextStyle m_small{&m_regular, kBodySize};

    Lines m_titleLines;
    Lines m_subtitleLines;
    double m_pageHeaderHeight = 0;
    std::vector<double> m_columnX;
    std::vector<double> m_columnWidth;
    double m_tableWidth = 0;
    std::vector<CellLines> m_headerCells;
    double m_headerRowHeight = 0;

    PageContent m_content;
    double m_y = 0;
};

}  // namespace

QByteArray RotaPdfService::_generatePdfFromRaw(const PdfRawData& raw) {
    Renderer renderer(raw);
    return renderer.render();
}
