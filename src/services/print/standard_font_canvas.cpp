// The libharu writer with the standard Helvetica fonts: nothing embedded, so
// a Western European document stays small and opens anywhere.
#include "models/app_error.h"
#include "services/print/pdf_canvas.h"
#include "services/print/win_ansi_text.h"

#include <hpdf.h>

#include <array>

namespace {

// Widths of the 256 WinAnsi codes of one standard font, so measuring a line
// is a table walk rather than a call into the writer per character.
struct FontFace {
    // Fetched from the document by name with WinAnsiEncoding; the widths and metrics below are
    // filled once in loadFace and then only read.
    HPDF_Font font = nullptr;
    std::array<double, 256> widths{};  // per 1000 units of the font size
    double ascent = 0;
    double descent = 0;
};

// Holds the first error libharu reports for a document; detail is the library's second status
// value and is kept only for the message.
struct ErrorState {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

// libharu reports through this callback and then returns an error status;
// the canvas checks the recorded error and throws from its own frames,
// never through the C library's.
void recordError(HPDF_STATUS error, HPDF_STATUS detail, void* userData) {
    auto* state = static_cast<ErrorState*>(userData);
    // Only the first error is kept, so later failures that follow from it do not replace the
    // message that names the cause.
    if (state->error == HPDF_OK) {
        state->error = error;
        state->detail = detail;
    }
}

// Out of memory gets a plain sentence; any other status is shown as four zero-padded hex digits
// with the detail in decimal, so error 0x2A with detail 7 reads "error 0x002a, detail 7".
QString writerErrorMessage(HPDF_STATUS error, HPDF_STATUS detail) {
    if (error == HPDF_FAILD_TO_ALLOC_MEM)
        return QStringLiteral("The PDF could not be written: not enough memory.");
    return QStringLiteral("The PDF could not be written (PDF writer error 0x%1, detail %2).")
        .arg(qulonglong(error), 4, 16, QLatin1Char('0'))
        .arg(qulonglong(detail));
}

class StandardFontCanvas final : public PdfCanvas {
public:
    StandardFontCanvas(const QString& title, PdfPageSize size) : m_size(size) {
        // libharu keeps the address of m_error for its callback; the class can be neither copied
        // nor moved, so that address stays valid for as long as the document exists.
        m_doc = HPDF_New(recordError, &m_error);
        if (!m_doc) throw AppError(QStringLiteral("The PDF could not be written: not enough memory."));
        HPDF_SetCompressionMode(m_doc, HPDF_COMP_ALL);
        loadFace(m_regular, "Helvetica");
        loadFace(m_bold, "Helvetica-Bold");
        // Catches failures from the width and metric queries, which loadFace runs after its own
        // check.
        check();
        // The title goes through the same WinAnsi mapping as page text.
        HPDF_SetInfoAttr(m_doc, HPDF_INFO_TITLE, toWinAnsi(title).constData());
        HPDF_SetInfoAttr(m_doc, HPDF_INFO_CREATOR, "Cobalune");
    }
    ~StandardFontCanvas() override { HPDF_Free(m_doc); }
    StandardFontCanvas(const StandardFontCanvas&) = delete;
    StandardFontCanvas& operator=(const StandardFontCanvas&) = delete;

    // Sums the cached widths of the converted bytes, which are in thousandths of the size: codes
    // summing to 2500 units at size 12 give 2500 × 12 / 1000 = 30 points. Measuring the toWinAnsi
    // output keeps widths in step with what addPage draws, transliterations and "?" included.
    double textWidth(PdfFont font, double size, const QString& text) const override {
        const FontFace& f = face(font);
        double units = 0;
        for (const char c : toWinAnsi(text)) units += f.widths[static_cast<unsigned char>(c)];
        return units * size / 1000.0;
    }
    double ascent(PdfFont font) const override { return face(font).ascent; }
    double descent(PdfFont font) const override { return face(font).descent; }

    void addPage(const PdfPage& c) override {
        HPDF_Page page = HPDF_AddPage(m_doc);
        check();
        HPDF_Page_SetWidth(page, HPDF_REAL(m_size.width));
        HPDF_Page_SetHeight(page, HPDF_REAL(m_size.height));

        // Consecutive fills of one colour are gathered into one path and filled once, and a colour
        // change first fills the pending path. Red, red, blue gives two fill operations; only
        // neighbours are compared, so red, blue, red gives three.
        const PdfFill* current = nullptr;
        for (const PdfFill& r : c.fills) {
            if (!current || r.red != current->red || r.green != current->green || r.blue != current->blue) {
                if (current) HPDF_Page_Fill(page);
                current = &r;
                HPDF_Page_SetRGBFill(page, HPDF_REAL(r.red), HPDF_REAL(r.green), HPDF_REAL(r.blue));
            }
            HPDF_Page_Rectangle(page, HPDF_REAL(r.x), HPDF_REAL(r.y), HPDF_REAL(r.width), HPDF_REAL(r.height));
        }
        if (current) HPDF_Page_Fill(page);

        // Rules come after the fills so they lie on top; all are black at one width and stroked as
        // a single path.
        HPDF_Page_SetLineWidth(page, HPDF_REAL(kRuleWidth));
        HPDF_Page_SetRGBStroke(page, 0, 0, 0);
        for (const PdfRule& s : c.rules) {
            HPDF_Page_MoveTo(page, HPDF_REAL(s.x1), HPDF_REAL(s.y1));
            HPDF_Page_LineTo(page, HPDF_REAL(s.x2), HPDF_REAL(s.y2));
        }
        if (!c.rules.empty()) HPDF_Page_Stroke(page);

        // The fill colour must go back to black, because the fills above leave the last rectangle
        // colour set.
        HPDF_Page_SetRGBFill(page, 0, 0, 0);
        HPDF_Page_BeginText(page);
        const PdfText* style = nullptr;
        for (const PdfText& t : c.texts) {
            // The font is set only when font or size differs from the previous text.
            if (!style || style->font != t.font || style->size != t.size) {
                style = &t;
                HPDF_Page_SetFontAndSize(page, face(t.font).font, HPDF_REAL(t.size));
            }
            HPDF_Page_TextOut(page, HPDF_REAL(t.x), HPDF_REAL(t.y), toWinAnsi(t.text).constData());
        }
        HPDF_Page_EndText(page);
        check();
    }

    // Saves into libharu's memory stream, rewinds it and copies it out. length goes in as the
    // buffer size and comes back as the number of bytes read, which then trims the array.
    QByteArray finish() override {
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

private:
    static constexpr double kRuleWidth = 0.5;

    // Any font other than Bold draws with the regular face.
    const FontFace& face(PdfFont font) const { return font == PdfFont::Bold ? m_bold : m_regular; }

    void loadFace(FontFace& face, const char* name) {
        face.font = HPDF_GetFont(m_doc, name, "WinAnsiEncoding");
        check();
        // Code 0 is skipped and keeps width 0; toWinAnsi never produces that byte.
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

    PdfPageSize m_size;
    ErrorState m_error;
    HPDF_Doc m_doc = nullptr;
    FontFace m_regular;
    FontFace m_bold;
};

}  // namespace

std::unique_ptr<PdfCanvas> standardFontCanvas(const QString& title, PdfPageSize size) {
    return std::make_unique<StandardFontCanvas>(title, size);
}
