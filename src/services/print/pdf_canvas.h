#pragma once
// A page of a printed document as the layout leaves it (fills, rules and
// texts, in points from the bottom left), and the writers that turn pages
// into PDF bytes: the standard Helvetica fonts for Western European text, or
// embedded fonts with full text shaping for every other script.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

enum class PdfFont { Regular, Bold };

struct PdfFill {
    double x, y, width, height;
    double red, green, blue;
};
struct PdfRule {
    double x1, y1, x2, y2;
};
struct PdfText {
    PdfFont font;
    double size;
    double x, y;  // the start of the baseline
    QString text;
};

// Written in three passes (fills, rules, text), so the page stream switches
// state rarely.
struct PdfPage {
    std::vector<PdfFill> fills;
    std::vector<PdfRule> rules;
    std::vector<PdfText> texts;
};

struct PdfPageSize {
    double width, height;  // points
};

class PdfCanvas {
public:
    virtual ~PdfCanvas() = default;
    // The advance of text at size, in points.
    virtual double textWidth(PdfFont font, double size, const QString& text) const = 0;
    // Per 1000 units of the font size; descent is negative.
    virtual double ascent(PdfFont font) const = 0;
    virtual double descent(PdfFont font) const = 0;
    virtual void addPage(const PdfPage& page) = 0;
    virtual QByteArray finish() = 0;
};

// Helvetica and Helvetica-Bold, WinAnsi encoded, nothing embedded. Texts go
// through toWinAnsi. Throws AppError.
std::unique_ptr<PdfCanvas> standardFontCanvas(const QString& title, PdfPageSize size);

// The print fonts embedded as subsets; shaping, right-to-left text and font
// fallback by Qt's PDF writer. Needs a QGuiApplication. Throws AppError.
std::unique_ptr<PdfCanvas> embeddedFontCanvas(const QString& title, PdfPageSize size);
