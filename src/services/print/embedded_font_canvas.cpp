// Qt's PDF writer: HarfBuzz shaping (joined Arabic, Indian scripts),
// right-to-left runs, fallback along the print fonts, and each font
// embedded as a subset of the glyphs used.
#include "models/app_error.h"
#include "services/print/pdf_canvas.h"
#include "services/print/print_fonts.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHashFunctions>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <cctype>
#include <map>

namespace {

constexpr double kRuleWidth = 0.5;

// The writer stamps each document with the time it was written and a random
// identifier. A rota printed twice must give the same bytes whichever program
// prints it, so the stamp becomes spaces (a PDF dictionary ignores them) and
// the identifier a digest of the content; lengths stay, so the cross-reference
// offsets stay right.
void blankCreationDate(QByteArray& pdf) {
    const QByteArray key = QByteArrayLiteral("/CreationDate (");
    const qsizetype start = pdf.indexOf(key);
    if (start < 0) return;
    const qsizetype end = pdf.indexOf(')', start);
    if (end < 0) return;
    for (qsizetype i = start; i <= end; ++i) pdf[i] = ' ';
}

void replaceIdentifier(QByteArray& pdf) {
    const QByteArray key = QByteArrayLiteral("/ID [");
    const qsizetype start = pdf.lastIndexOf(key);
    if (start < 0) return;
    const qsizetype end = pdf.indexOf(']', start);
    if (end < 0) return;
    QByteArray withoutId = pdf;
    withoutId.remove(start, end - start);
    const QByteArray digest = QCryptographicHash::hash(withoutId, QCryptographicHash::Md5).toHex();
    qsizetype next = 0;
    for (qsizetype i = start + key.size(); i < end; ++i) {
        if (std::isxdigit(static_cast<unsigned char>(pdf[i]))) pdf[i] = digest[next++ % digest.size()];
    }
}

QByteArray xmpMetadata(const QString& title) {
    return QByteArrayLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
                             "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                             "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                             "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>") +
           title.toHtmlEscaped().toUtf8() +
           QByteArrayLiteral("</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"
                             "<?xpacket end='w'?>");
}

class EmbeddedFontCanvas final : public PdfCanvas {
public:
    EmbeddedFontCanvas(const QString& title, PdfPageSize size) : m_families(printFontFamilies()), m_size(size) {
        // The writer embeds its fonts in the order of a hash table; with the
        // process's random seed two programs would write them in different
        // orders. Hash tables made from here on share one fixed seed.
        static const bool fixedSeed = (QHashSeed::setDeterministicGlobalSeed(), true);
        Q_UNUSED(fixedSeed);
        m_buffer.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        // One unit a point: the layout's numbers go to the page unchanged.
        m_writer->setResolution(72);
        const bool landscape = size.width > size.height;
        const QSizeF portrait = landscape ? QSizeF(size.height, size.width) : QSizeF(size.width, size.height);
        m_writer->setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                                            landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("Cobalune"));
        m_writer->setDocumentXmpMetadata(xmpMetadata(title));
        for (PdfFont font : {PdfFont::Regular, PdfFont::Bold}) {
            const QFontMetricsF metrics(this->font(font, 1000), m_writer.get());
            m_ascent[int(font)] = metrics.ascent();
            m_descent[int(font)] = -metrics.descent();
        }
    }

    double textWidth(PdfFont font, double size, const QString& text) const override {
        return metrics(font, size).horizontalAdvance(text);
    }
    double ascent(PdfFont font) const override { return m_ascent[int(font)]; }
    double descent(PdfFont font) const override { return m_descent[int(font)]; }

    void addPage(const PdfPage& c) override {
        if (m_painter.isActive())
            m_writer->newPage();
        else if (!m_painter.begin(m_writer.get()))
            throw AppError(QStringLiteral("The PDF could not be written: the PDF writer did not start."));
        const auto y = [this](double fromBottom) { return m_size.height - fromBottom; };

        m_painter.setPen(Qt::NoPen);
        for (const PdfFill& r : c.fills)
            m_painter.fillRect(QRectF(r.x, y(r.y + r.height), r.width, r.height),
                               QColor::fromRgbF(float(r.red), float(r.green), float(r.blue)));

        m_painter.setPen(QPen(Qt::black, kRuleWidth));
        for (const PdfRule& s : c.rules) m_painter.drawLine(QPointF(s.x1, y(s.y1)), QPointF(s.x2, y(s.y2)));

        m_painter.setPen(Qt::black);
        for (const PdfText& t : c.texts) {
            m_painter.setFont(font(t.font, t.size));
            m_painter.drawText(QPointF(t.x, y(t.y)), t.text);
        }
    }

    QByteArray finish() override {
        if (!m_painter.isActive()) addPage({});
        m_painter.end();
        m_writer.reset();
        QByteArray pdf = m_buffer.data();
        blankCreationDate(pdf);
        replaceIdentifier(pdf);
        return pdf;
    }

private:
    QFont font(PdfFont font, double size) const {
        QFont f;
        f.setFamilies(m_families);
        f.setPointSizeF(size);
        f.setWeight(font == PdfFont::Bold ? QFont::Bold : QFont::Normal);
        // Outlines at their design widths: the layout measures what the page shows.
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(true);
        return f;
    }

    const QFontMetricsF& metrics(PdfFont font, double size) const {
        const auto key = std::pair(int(font), size);
        auto it = m_metrics.find(key);
        if (it == m_metrics.end()) it = m_metrics.emplace(key, QFontMetricsF(this->font(font, size), m_writer.get())).first;
        return it->second;
    }

    QStringList m_families;
    PdfPageSize m_size;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    double m_ascent[2] = {};
    double m_descent[2] = {};
    mutable std::map<std::pair<int, double>, QFontMetricsF> m_metrics;
};

}  // namespace

std::unique_ptr<PdfCanvas> embeddedFontCanvas(const QString& title, PdfPageSize size) {
    return std::make_unique<EmbeddedFontCanvas>(title, size);
}
