/*
 * Pulls tokens from a QXmlStreamReader that is fed the part's inflated bytes on demand, 16 KB at a
 * time, so memory holds only what the current token needs. next() asks the reader for a token and,
 * whenever the reader stops for want of data before the part has ended, calls feed() and asks
 * again. feed() counts the bytes fed since the last complete token and throws once one token needs
 * more than maxTokenBytes. Start and end elements adjust a running cost of open elements and the
 * depth; the end's decrement is deferred to the following call, so depth() still counts the
 * element that is closing.
 */
#include "services/workbook/xlsx_xml_stream.h"

namespace {

// Inflated bytes handed to the parser at a time.
constexpr size_t feedSize = 16 * 1024;

}  // namespace

XlsxXmlStream::XlsxXmlStream(const XlsxPackage& package, const QString& partName) : m_part(package.open(partName)) {
    // Prefixes are compared by local name, whatever a writer declared, as the
    // tree parser's readers do.
    m_reader.setNamespaceProcessing(false);
}

void XlsxXmlStream::feed() {
    QByteArray chunk(qsizetype(feedSize), Qt::Uninitialized);
    const size_t got = m_part->read(chunk.data(), feedSize);
    // Reading zero bytes marks the part as ended, so the reader's next premature-end error is
    // thrown as malformed XML instead of being fed again.
    if (got == 0) {
        m_partEnded = true;
        return;
    }
    // The count is reset only in next() after a whole token, so it sums every chunk the current
    // token needed; with 16 KB chunks a token can reach 2 MB plus one chunk before this throws.
    m_bytesSinceToken += qint64(got);
    if (m_bytesSinceToken > maxTokenBytes)
        throwUnreadableWorkbook(QStringLiteral("the part %1 holds a single tag or text larger than %2.")
                                    .arg(partName(), sizeText(maxTokenBytes)));
    chunk.truncate(qsizetype(got));
    m_reader.addData(chunk);
}

bool XlsxXmlStream::next() {
    if (m_closePending) {
        --m_depth;
        m_closePending = false;
    }
    for (;;) {
        m_token = m_reader.readNext();
        if (m_reader.hasError()) {
            // This error only means the reader ran out of buffered bytes; while the part has more,
            // the loop feeds a chunk and reads the same token again.
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_partEnded) {
                feed();
                continue;
            }
            throwUnreadableWorkbook(QStringLiteral("the part %1 is not well-formed XML (%2).")
                                        .arg(partName(), m_reader.errorString()));
        }
        m_bytesSinceToken = 0;
        switch (m_token) {
        case QXmlStreamReader::EndDocument:
            return false;
        case QXmlStreamReader::DTD:
            throwUnreadableWorkbook(
                QStringLiteral("the part %1 declares a DOCTYPE, which workbooks never contain.").arg(partName()));
        case QXmlStreamReader::StartElement:
            // Each open element costs 160 plus twice its name's length (e.g. "row" adds 166), and
            // the same amount is taken off at its end, so the total covers only the elements open
            // now.
            m_openElementBytes += openElementCost(m_reader.qualifiedName().size());
            if (m_openElementBytes > maxOpenElementBytes)
                throwUnreadableWorkbook(QStringLiteral("the part %1 nests its elements too deeply.").arg(partName()));
            ++m_depth;
            m_attributes = m_reader.attributes();
            return true;
        case QXmlStreamReader::EndElement:
            m_openElementBytes -= openElementCost(m_reader.qualifiedName().size());
            // Depth drops on the next call, so at this end token depth() equals its start's depth.
            m_closePending = true;
            return true;
        case QXmlStreamReader::Characters:
            return true;
        // Other tokens, such as comments, processing instructions and the document's start, are
        // skipped without returning.
        default:
            continue;
        }
    }
}

QStringView XlsxXmlStream::name() const {
    const QStringView qualified = m_reader.qualifiedName();
    const qsizetype colon = qualified.lastIndexOf(u':');
    // Only the part after the last colon is kept: "x:row" gives "row", and a name without a colon
    // is returned whole.
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

QStringView XlsxXmlStream::attribute(QLatin1StringView qualifiedName) const {
    return m_attributes.value(qualifiedName);
}
