/*
 * Scans an update feed with a streaming XML reader and keeps the highest version found inside item
 * elements. The size limit is checked before reading, and a DTD aborts the read as soon as it
 * appears. Every candidate text goes through consider, which drops what QVersionNumber cannot
 * parse.
 */
#include "services/platform/update_feed.h"

#include "models/app_error.h"

#include <QXmlStreamReader>

namespace UpdateFeed {

namespace {
// Keeps newest as the running maximum; text that parses to a null version, such as a non-numeric
// word, is skipped rather than failing the feed.
void consider(const QStringView text, std::optional<QVersionNumber>& newest) {
    const QVersionNumber version = QVersionNumber::fromString(text.trimmed());
    if (version.isNull()) return;
    if (!newest || version > *newest) newest = version;
}
}  // namespace

std::optional<QVersionNumber> newestVersion(const QByteArray& feed) {
    if (feed.size() > maxFeedBytes) throw AppError(QStringLiteral("The update feed is too large to read."));
    QXmlStreamReader xml(feed);
    std::optional<QVersionNumber> newest;
    // Counts open item elements, nested ones included, so version elements and attributes count
    // only while at least one item is open.
    int itemDepth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            throw AppError(QStringLiteral("The update feed declares a document type, which is not accepted."));
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"item") {
                ++itemDepth;
            } else if (itemDepth > 0) {
                for (const QXmlStreamAttribute& attribute : xml.attributes())
                    if (attribute.name() == u"version") consider(attribute.value(), newest);
                if (xml.name() == u"version")
                    consider(xml.readElementText(QXmlStreamReader::SkipChildElements), newest);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (xml.name() == u"item") --itemDepth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        throw AppError(QStringLiteral("The update feed could not be read: %1").arg(xml.errorString()));
    return newest;
}

}  // namespace UpdateFeed
