#pragma once
// One XML part of the package read as a stream of elements and texts while it
// inflates, so memory follows the token being read, not the part. Each bound
// below is fixed, so no part can make the reader grow past them: a token (one
// tag with its attributes, or one run of text) within maxTokenBytes, open
// elements within maxOpenElementBytes. A DOCTYPE is refused before any entity
// it declares could be used.
#include "services/workbook/xlsx_package.h"

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <memory>

class XlsxXmlStream {
public:
    // Largest single token (counted from the inflated bytes fed while it is
    // read, so one chunk of 16 KB may come on top): far beyond a cell's
    // longest text, even escaped.
    static constexpr qint64 maxTokenBytes = 2LL * 1024 * 1024;
    // What the open elements may cost the parser: about 160 bytes of bookkeeping
    // a level besides the name, so about 400,000 levels of short names.
    static constexpr qint64 maxOpenElementBytes = 64LL * 1024 * 1024;

    // Throws when the part is missing or cannot be unpacked.
    XlsxXmlStream(const XlsxPackage& package, const QString& partName);

    // Moves to the next start of an element, end of an element or text; false
    // at the end of the document. Throws when the part is damaged, not
    // well-formed or past a bound.
    bool next();

    bool isStart() const { return m_token == QXmlStreamReader::StartElement; }
    bool isEnd() const { return m_token == QXmlStreamReader::EndElement; }
    bool isText() const { return m_token == QXmlStreamReader::Characters; }
    // Elements open, the current start element included, and its end still:
    // the document element is at depth 1.
    int depth() const { return m_depth; }
    // The element's name without a namespace prefix.
    QStringView name() const;
    // The attribute of the current start element, by its name as written.
    QStringView attribute(QLatin1StringView qualifiedName) const;
    QStringView text() const { return m_reader.text(); }
    const QString& partName() const { return m_part->name(); }

private:
    void feed();
    static qint64 openElementCost(qsizetype nameLength) { return 160 + 2 * qint64(nameLength); }

    std::unique_ptr<XlsxPartReader> m_part;
    QXmlStreamReader m_reader;
    QXmlStreamReader::TokenType m_token = QXmlStreamReader::NoToken;
    QXmlStreamAttributes m_attributes;
    bool m_partEnded = false;
    qint64 m_bytesSinceToken = 0;
    qint64 m_openElementBytes = 0;
    int m_depth = 0;
    // An end element still counts as open until the next call.
    bool m_closePending = false;
};
