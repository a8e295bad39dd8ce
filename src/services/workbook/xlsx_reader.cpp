/*
 * Reads an XLSX workbook into rows of typed cells. The XlsxWorkbookStream constructor follows the
 * package relationships to the workbook part, reads its date system, loads the shared strings and
 * the number-format kind of each cell style, and lists the worksheets. Rows are read later, one
 * sheet at a time, by SheetReader, which streams the sheet XML and hands each non-empty row to a
 * callback. forEachListedRow passes rows as written; forEachRow also merges a row written twice in
 * a row and refuses rows out of order; XlsxReader::decode gathers every sheet into memory. Each
 * bound (columns, rows, text lengths, style entries) throws through throwUnreadableWorkbook.
 */
#include "services/workbook/xlsx_reader.h"

#include "services/workbook/xlsx_xml_stream.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// The largest sheet: 16384 columns (A to XFD) and 1048576 rows. A reference past either bound is
// refused.
constexpr int maxColumns = 16384;
constexpr int maxRows = 1048576;
// Most number formats and most cell formats the styles may list, far beyond
// the few thousand a spreadsheet program allows.
constexpr int maxStyleEntries = 1 << 20;

// One entry of a relationships part. Only the end of type is ever compared, through typeIs.
struct Relationship {
    QString type;
    QString target;  // package path, without a leading "/"
};

// Keeps the trailing slash so that a relative target can be appended directly: "xl/workbook.xml"
// gives "xl/", and a part at the root gives an empty string.
QString directoryOf(const QString& partPath) {
    const qsizetype slash = partPath.lastIndexOf(u'/');
    return slash < 0 ? QString() : partPath.left(slash + 1);
}

// A relationship target made into a package path: absolute targets start at
// the package root, others at the folder of the part that names them.
QString resolveTarget(const QString& baseDirectory, const QString& target) {
    // For example, base "xl/worksheets/" and target "../sharedStrings.xml" join to
    // "xl/worksheets/../sharedStrings.xml", which resolves to "xl/sharedStrings.xml". A ".." at
    // the root is dropped, so a path never climbs out of the package.
    QString joined = target.startsWith(u'/') ? target.mid(1) : baseDirectory + target;
    QStringList parts;
    for (const QString& segment : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral(".")) continue;
        if (segment == QStringLiteral("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << segment;
    }
    return parts.join(u'/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty path used for the package
// itself gives "_rels/.rels".
QString relsPathFor(const QString& partPath) {
    const QString directory = directoryOf(partPath);
    return directory + QStringLiteral("_rels/") + partPath.mid(directory.size()) + QStringLiteral(".rels");
}

// Compares only the ending of a relationship type URI, ignoring case, so any prefix in front of
// that ending is accepted.
bool typeIs(const QString& type, QLatin1StringView suffix) { return type.endsWith(suffix, Qt::CaseInsensitive); }

// Maps each relationship Id to its type and resolved target. A missing rels part gives an empty
// map, External targets are skipped, and a repeated Id keeps its last entry because QHash::insert
// replaces.
QHash<QString, Relationship> readRelationships(const XlsxPackage& package, const QString& partPath) {
    QHash<QString, Relationship> relationships;
    pugi::xml_document document;
    std::string storage;
    const QString relsPath = relsPathFor(partPath);
    if (!package.loadXml(relsPath, document, storage)) return relationships;
    const QString baseDirectory = directoryOf(partPath);
    for (pugi::xml_node node : childNamed(document, "Relationships").children()) {
        if (std::strcmp(localName(node.name()), "Relationship") != 0) continue;
        if (QString::fromUtf8(node.attribute("TargetMode").value()).compare(u"External", Qt::CaseInsensitive) == 0)
            continue;
        relationships.insert(QString::fromUtf8(node.attribute("Id").value()),
                             {QString::fromUtf8(node.attribute("Type").value()),
                              resolveTarget(baseDirectory, QString::fromUtf8(node.attribute("Target").value()))});
    }
    return relationships;
}

// Texts with the _xHHHH_ escapes that spreadsheet writers use for control
// characters decoded.
QString decodeEscapes(QString text) {
    if (!text.contains(QStringLiteral("_x"))) return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only an escape with exactly four characters between "_x" and "_" is tried: "a_x000D_b"
        // becomes "a", a carriage return, then "b". The i + 6 < size test keeps the closing
        // underscore inside the text, and text that does not parse as hex is copied as written.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                // Each escape gives one UTF-16 unit, so a character outside the basic plane takes
                // two escapes.
                decoded += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        decoded += text.at(i);
    }
    return decoded;
}

// Appends a piece of an element's character data, within the longest text a
// cell may hold.
template <class OnTooLong>
void appendText(QString& text, QStringView piece, OnTooLong onTooLong) {
    // The size is checked before appending, so text never grows past maxCellTextLength. Every
    // caller passes a lambda that throws.
    if (text.size() + piece.size() > XlsxReader::maxCellTextLength) onTooLong();
    text += piece;
}

// A shared or inline string whose start element is the current token, read
// up to its end: its own text, or the texts of its rich-text runs (the first t
// of each). Phonetic guides (rPh) are not part of the text.
template <class OnTooLong>
QString readStringItem(XlsxXmlStream& xml, OnTooLong onTooLong) {
    // Collects a direct t child of the item, and the first t inside each r child. For example,
    // <si><r><t>Hel</t></r><r><t>lo</t></r></si> gives "Hello". An rPh child sets inRun to false,
    // so the t inside it is never collected.
    const int itemDepth = xml.depth();
    QString text;
    QString piece;
    int collectDepth = 0;
    bool inRun = false;
    bool runHasText = false;
    while (xml.next()) {
        const int depth = xml.depth();
        if (xml.isStart()) {
            if (depth == itemDepth + 1) {
                inRun = xml.name() == u"r";
                runHasText = false;
                if (xml.name() == u"t") collectDepth = depth;
            } else if (depth == itemDepth + 2 && inRun && !runHasText && xml.name() == u"t") {
                runHasText = true;
                collectDepth = depth;
            }
        } else if (xml.isText()) {
            // Only text reported at the collecting element's depth counts; collectDepth is 0 when
            // nothing is being collected.
            if (depth == collectDepth) appendText(piece, xml.text(), onTooLong);
        } else if (depth == collectDepth) {
            // Escapes are decoded per element, as a writer escapes them.
            appendText(text, decodeEscapes(std::move(piece)), onTooLong);
            piece.clear();
            collectDepth = 0;
        } else if (depth == itemDepth) {
            break;
        }
    }
    return text;
}

// The shared texts of the workbook, read as a stream within maxSharedStringBytes.
std::vector<QString> readSharedStrings(const XlsxPackage& package, const QString& partPath) {
    // Takes only si elements directly under a root sst, in order, so shared string index n is the
    // n-th si. Memory is estimated at 64 bytes per entry plus 2 per UTF-16 unit: a 10-character
    // text counts as 84.
    std::vector<QString> strings;
    if (partPath.isEmpty() || !package.has(partPath)) return strings;
    XlsxXmlStream xml(package, partPath);
    const auto tooLong = [&xml] {
        throwUnreadableWorkbook(QStringLiteral("the part %1 holds a text longer than %2 characters.")
                                    .arg(xml.partName())
                                    .arg(XlsxReader::maxCellTextLength));
    };
    qint64 bytes = 0;
    bool isTable = false;
    while (xml.next()) {
        if (!xml.isStart()) continue;
        if (xml.depth() == 1) isTable = xml.name() == u"sst";
        if (!isTable || xml.depth() != 2 || xml.name() != u"si") continue;
        strings.push_back(readStringItem(xml, tooLong));
        bytes += 64 + 2 * qint64(strings.back().size());
        if (bytes > XlsxReader::maxSharedStringBytes)
            throwUnreadableWorkbook(QStringLiteral("its shared texts take more than %1 to hold.")
                                        .arg(sizeText(XlsxReader::maxSharedStringBytes)));
    }
    return strings;
}

// A missing attribute gives whenMissing; a value that is present but not a number gives 0 from
// toInt.
int intAttribute(const XlsxXmlStream& xml, QLatin1StringView name, int whenMissing) {
    const QStringView value = xml.attribute(name);
    if (value.isNull()) return whenMissing;
    return value.trimmed().toInt();
}

// Number format kind of every cell style, by style index.
std::vector<NumberFormatKind> readStyles(const XlsxPackage& package, const QString& partPath) {
    // The result is indexed like cellXfs: each xf's numFmtId is looked up first among the custom
    // numFmt entries and otherwise taken as a built-in format. A numFmtId listed twice keeps its
    // last entry.
    std::vector<NumberFormatKind> kinds;
    if (partPath.isEmpty() || !package.has(partPath)) return kinds;
    XlsxXmlStream xml(package, partPath);
    QHash<int, NumberFormatKind> customFormats;
    std::vector<int> formatIds;
    // The first list of each kind counts, wherever it stands.
    enum class List { None, Formats, CellStyles } list = List::None;
    bool formatsSeen = false, cellStylesSeen = false, isStyleSheet = false;
    const auto tooMany = [] {
        throwUnreadableWorkbook(QStringLiteral("its styles list more than %1 formats.").arg(maxStyleEntries));
    };
    while (xml.next()) {
        const int depth = xml.depth();
        if (xml.isEnd()) {
            // Leaving any second-level element closes the current list, so entries count only
            // while directly inside numFmts or cellXfs.
            if (depth == 2) list = List::None;
            continue;
        }
        if (!xml.isStart()) continue;
        if (depth == 1) {
            isStyleSheet = xml.name() == u"styleSheet";
        } else if (depth == 2 && isStyleSheet) {
            if (xml.name() == u"numFmts" && !formatsSeen) {
                formatsSeen = true;
                list = List::Formats;
            } else if (xml.name() == u"cellXfs" && !cellStylesSeen) {
                cellStylesSeen = true;
                list = List::CellStyles;
            }
        } else if (depth == 3 && list == List::Formats && xml.name() == u"numFmt") {
            // Custom formats and cell formats each have their own cap of maxStyleEntries.
            if (customFormats.size() >= maxStyleEntries) tooMany();
            customFormats.insert(intAttribute(xml, QLatin1StringView("numFmtId"), -1),
                                 numberFormatCodeKind(xml.attribute(QLatin1StringView("formatCode")).toString()));
        } else if (depth == 3 && list == List::CellStyles && xml.name() == u"xf") {
            if (formatIds.size() >= size_t(maxStyleEntries)) tooMany();
            formatIds.push_back(intAttribute(xml, QLatin1StringView("numFmtId"), 0));
        }
    }
    kinds.reserve(formatIds.size());
    for (const int formatId : formatIds)
        kinds.push_back(customFormats.contains(formatId) ? customFormats.value(formatId)
                                                         : builtInNumberFormatKind(formatId));
    return kinds;
}

// "BC12" -> column 54 and row 11 (both from 0); false when it is no reference.
bool parseCellReference(QStringView reference, int& column, int& row) {
    // Letters add up in base 26 with A as 1, so "BC" is 2*26+3 = 55, which becomes column 54. The
    // digits "12" give row 11. Letters must come first; any non-digit after the digits fails, and
    // so does row 0. Checking after each step keeps col and r from overflowing.
    int col = 0, r = 0, letters = 0, digits = 0;
    qsizetype at = 0;
    for (; at < reference.size(); ++at, ++letters) {
        const char16_t c = reference[at].unicode();
        if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') col = col * 26 + (c - 'a' + 1);
        else break;
        if (col > maxColumns) return false;
    }
    for (; at < reference.size(); ++at, ++digits) {
        const char16_t c = reference[at].unicode();
        if (c < '0' || c > '9') return false;
        r = r * 10 + (c - '0');
        if (r > maxRows) return false;
    }
    if (letters == 0 || digits == 0 || r == 0) return false;
    column = col - 1;
    row = r - 1;
    return true;
}

// Trims spaces only. from_chars must consume everything that remains, so "1.5x" fails. It accepts
// "nan" and "inf" but refuses a leading "+".
bool parseNumber(QStringView text, double& value) {
    const QByteArray utf8 = text.toUtf8();
    const char* begin = utf8.constData();
    const char* end = begin + utf8.size();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    if (begin == end) return false;
    const auto result = std::from_chars(begin, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Holds references only. The workbook stream owns the shared strings and styles, and the sheet
// entry owns the name; all of them must outlive the SheetReader.
struct SheetContext {
    const std::vector<QString>& sharedStrings;
    const std::vector<NumberFormatKind>& styles;
    bool date1904;
    const QString& sheetName;
};

// A cell as written: its type, style, value (raw) and inline string.
struct WrittenCell {
    enum class Type { Number, Shared, InlineString, String, Error, Boolean, Date } type = Type::Number;
    int style = 0;
    bool hasValue = false;
    bool hasFormula = false;
    QString value;
    bool hasInlineString = false;
    QString inlineString;
};

// A missing or unknown t value is read as a number.
WrittenCell::Type cellType(QStringView type) {
    using Type = WrittenCell::Type;
    if (type == u"s") return Type::Shared;
    if (type == u"inlineStr") return Type::InlineString;
    if (type == u"str") return Type::String;
    if (type == u"e") return Type::Error;
    if (type == u"b") return Type::Boolean;
    if (type == u"d") return Type::Date;
    return Type::Number;
}

// Inline strings come first (their is content, or else v). Next come cells with no v: a formula
// whose result was never stored becomes uncalculatedFormula, so a caller can tell it from a blank.
// Each remaining type then reads v.
XlsxCell readCell(const WrittenCell& c, const SheetContext& context) {
    using Type = WrittenCell::Type;
    if (c.type == Type::InlineString) {
        if (c.hasInlineString) return XlsxCell::fromText(c.inlineString);
        return c.hasValue ? XlsxCell::fromText(decodeEscapes(c.value)) : XlsxCell();
    }
    if (!c.hasValue) return c.hasFormula ? XlsxCell::uncalculatedFormula() : XlsxCell();
    if (c.type == Type::Shared) {
        double index = -1;
        // Written so that a NaN index ("nan" reads as a number) is refused too.
        if (!parseNumber(c.value, index) || !(index >= 0 && index < double(context.sharedStrings.size())))
            throwUnreadableWorkbook(QStringLiteral("a cell of the sheet '%1' refers to a text the workbook does not have.")
                                        .arg(context.sheetName));
        return XlsxCell::fromText(context.sharedStrings[size_t(index)]);
    }
    if (c.type == Type::String || c.type == Type::Error) return XlsxCell::fromText(decodeEscapes(c.value));
    // Only "1" or "true" counts as true; any other value, including "TRUE", is false.
    if (c.type == Type::Boolean) return XlsxCell::fromBoolean(c.value == u"1" || c.value == u"true");
    if (c.type == Type::Date) {
        const QString text = decodeEscapes(c.value).trimmed();
        // Tried first as an ISO date-time with milliseconds, then as a date alone at midnight.
        // Text that is neither stays text.
        QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dateTime.isValid()) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid()) dateTime = QDateTime(date, QTime(0, 0), Qt::UTC);
        }
        if (!dateTime.isValid()) return XlsxCell::fromText(text);
        // The written wall clock counts, not an instant.
        return XlsxCell::fromDateTime(QDateTime(dateTime.date(), dateTime.time(), Qt::UTC));
    }

    double number = 0;
    // A value that is not a number is kept as text, or as an empty cell when the value has no
    // text.
    if (!parseNumber(c.value, number)) {
        const QString text = decodeEscapes(c.value);
        return text.isEmpty() ? XlsxCell() : XlsxCell::fromText(text);
    }
    // A style index outside the list, negative ones included, falls back to Plain, so the value
    // stays a number.
    const NumberFormatKind kind = c.style >= 0 && size_t(c.style) < context.styles.size()
                                      ? context.styles[size_t(c.style)]
                                      : NumberFormatKind::Plain;
    // A date-formatted serial that serialToDateTime cannot convert falls through and stays a
    // number. Time of day is applied only to non-negative values.
    if (kind == NumberFormatKind::Date) {
        if (const auto dateTime = serialToDateTime(number, context.date1904)) return XlsxCell::fromDateTime(*dateTime);
    } else if (kind == NumberFormatKind::TimeOfDay && number >= 0) {
        return XlsxCell::fromTimeOfDay(serialToTimeOfDay(number));
    }
    return XlsxCell::fromNumber(number);
}

// The cells of a row by ascending column; a repeated position keeps its last value.
void sortRow(XlsxRow& cells) {
    // Rows already sorted with no repeats return without allocating. For columns 3, 1, 3 holding
    // x, y, z, stable_sort gives 1:y, 3:x, 3:z, then z replaces x. Because stable_sort keeps the
    // written order of equal columns, the last value written wins.
    const auto byColumn = [](const XlsxCell& a, const XlsxCell& b) { return a.column < b.column; };
    if (std::is_sorted(cells.begin(), cells.end(), byColumn) &&
        std::adjacent_find(cells.begin(), cells.end(), [](const XlsxCell& a, const XlsxCell& b) {
            return a.column == b.column;
        }) == cells.end())
        return;
    std::stable_sort(cells.begin(), cells.end(), byColumn);
    XlsxRow unique;
    for (XlsxCell& cell : cells) {
        if (!unique.empty() && unique.back().column == cell.column) unique.back() = std::move(cell);
        else unique.push_back(std::move(cell));
    }
    cells = std::move(unique);
}

// The same row written twice: merged, later cells winning.
void mergeRow(XlsxRow& target, XlsxRow& cells) {
    // target must already be sorted with no repeated columns, since lower_bound relies on that.
    // Each cell is moved out of cells.
    if (target.empty()) {
        target = std::move(cells);
        return;
    }
    for (XlsxCell& cell : cells) {
        const auto at = std::lower_bound(target.begin(), target.end(), cell.column,
                                         [](const XlsxCell& c, int wanted) { return c.column < wanted; });
        if (at != target.end() && at->column == cell.column) *at = std::move(cell);
        else target.insert(at, std::move(cell));
    }
}

// Reads one sheet's rows as the file lists them, handing each row that has
// cells to onRow: memory holds one row at a time.
class SheetReader {
public:
    // The out-of-range message is built once because many checks in readRow share it.
    SheetReader(const XlsxPackage& package, const QString& partPath, const SheetContext& context)
        : m_xml(package, partPath),
          m_context(context),
          m_outOfRange(QStringLiteral("the sheet '%1' has a cell outside the largest possible sheet.")
                           .arg(context.sheetName)) {}

    // Reads only the first sheetData directly under the root; rows anywhere else are ignored. A
    // root element not named worksheet throws.
    void read(const XlsxRowSource::RowHandler& onRow) {
        bool sheetDataSeen = false, inSheetData = false;
        while (m_xml.next()) {
            const int depth = m_xml.depth();
            if (m_xml.isEnd()) {
                if (depth == 2) inSheetData = false;
                continue;
            }
            if (!m_xml.isStart()) continue;
            if (depth == 1 && m_xml.name() != u"worksheet")
                throwUnreadableWorkbook(
                    QStringLiteral("the sheet '%1' is not a worksheet.").arg(m_context.sheetName));
            if (depth == 2 && !sheetDataSeen && m_xml.name() == u"sheetData") sheetDataSeen = inSheetData = true;
            else if (depth == 3 && inSheetData && m_xml.name() == u"row") readRow(onRow);
        }
    }

private:
    void readRow(const XlsxRowSource::RowHandler& onRow) {
        // A row without r follows the previous row: r="5" followed by a row with no r gives row
        // index 5, the sixth row. An r outside 1 to maxRows throws, and so does one that is not a
        // number, since toInt gives 0.
        int rowIndex = m_nextRow;
        const QStringView r = m_xml.attribute(QLatin1StringView("r"));
        if (!r.isNull()) {
            const int number = r.trimmed().toInt();
            if (number < 1 || number > maxRows) throwUnreadableWorkbook(m_outOfRange);
            rowIndex = number - 1;
        }
        // Catches a row with no r that follows row maxRows.
        if (rowIndex >= maxRows) throwUnreadableWorkbook(m_outOfRange);
        m_nextRow = rowIndex + 1;

        const int rowDepth = m_xml.depth();
        m_cells.clear();
        qsizetype rowText = 0;
        int nextColumn = 0;
        while (m_xml.next()) {
            if (m_xml.isEnd() && m_xml.depth() == rowDepth) break;
            if (!m_xml.isStart() || m_xml.depth() != rowDepth + 1 || m_xml.name() != u"c") continue;
            // Columns work like rows: a cell without r takes the column after the previous cell.
            // The row part of a cell's reference is parsed but not compared with the row's index.
            int column = nextColumn;
            const QStringView reference = m_xml.attribute(QLatin1StringView("r"));
            if (!reference.isNull()) {
                int referencedRow = 0;
                if (!parseCellReference(reference, column, referencedRow)) throwUnreadableWorkbook(m_outOfRange);
            }
            if (column >= maxColumns) throwUnreadableWorkbook(m_outOfRange);
            nextColumn = column + 1;
            XlsxCell cell = readCell(readWrittenCell(), m_context);
            // An empty cell is dropped, but nextColumn has already moved past it, so the next cell
            // without r still gets the right column.
            if (cell.isEmpty()) continue;
            cell.column = column;
            // The text sizes of the kept cells add up against maxRowTextLength.
            rowText += cell.text.size();
            if (rowText > XlsxReader::maxRowTextLength)
                throwUnreadableWorkbook(QStringLiteral("a row of the sheet '%1' holds more than %2 characters.")
                                            .arg(m_context.sheetName)
                                            .arg(XlsxReader::maxRowTextLength));
            // A row lists each of its columns once; more cells than columns
            // can only be a position written again and again.
            if (m_cells.size() >= size_t(maxColumns)) sortRow(m_cells);
            if (m_cells.size() >= size_t(maxColumns))
                throwUnreadableWorkbook(m_outOfRange);
            m_cells.push_back(std::move(cell));
        }
        // A row with no kept cells never reaches onRow, which also means rows are handed out only
        // when they hold something.
        if (m_cells.empty()) return;
        sortRow(m_cells);
        // m_cells is reused for every row, so onRow must copy whatever it keeps: its contents
        // change when the next row is read.
        onRow(rowIndex, m_cells);
    }

    // The current c element read up to its end.
    WrittenCell readWrittenCell() {
        // Only the first v and the first is count. readStringItem consumes the is element up to
        // its end, so nothing inside it reaches this loop.
        WrittenCell written;
        written.type = cellType(m_xml.attribute(QLatin1StringView("t")));
        written.style = intAttribute(m_xml, QLatin1StringView("s"), 0);
        const auto tooLong = [this] {
            throwUnreadableWorkbook(QStringLiteral("a cell of the sheet '%1' holds more than %2 characters.")
                                        .arg(m_context.sheetName)
                                        .arg(XlsxReader::maxCellTextLength));
        };
        const int cellDepth = m_xml.depth();
        bool inValue = false;
        while (m_xml.next()) {
            const int depth = m_xml.depth();
            if (m_xml.isStart()) {
                // Deeper tokens, such as anything nested inside f, are ignored.
                if (depth != cellDepth + 1) continue;
                if (m_xml.name() == u"v" && !written.hasValue) {
                    written.hasValue = inValue = true;
                } else if (m_xml.name() == u"f") {
                    written.hasFormula = true;
                } else if (m_xml.name() == u"is" && !written.hasInlineString) {
                    written.hasInlineString = true;
                    written.inlineString = readStringItem(m_xml, tooLong);
                }
            } else if (m_xml.isText()) {
                if (inValue && depth == cellDepth + 1) appendText(written.value, m_xml.text(), tooLong);
            } else if (depth == cellDepth + 1) {
                inValue = false;
            } else if (depth == cellDepth) {
                break;
            }
        }
        return written;
    }

    XlsxXmlStream m_xml;
    const SheetContext& m_context;
    const QString m_outOfRange;
    // The index a row without an r attribute takes.
    int m_nextRow = 0;
    XlsxRow m_cells;
};

}  // namespace

XlsxWorkbookStream::XlsxWorkbookStream(QByteArray bytes, qint64 partLimit)
    : m_bytes(std::move(bytes)), m_package(std::make_unique<XlsxPackage>(m_bytes, partLimit)) {
    const XlsxPackage& package = *m_package;
    QString workbookPath = QStringLiteral("xl/workbook.xml");
    // An empty part path selects the package's own relationships, in "_rels/.rels".
    // xl/workbook.xml stands when none of them is an officeDocument.
    for (const Relationship& relationship : readRelationships(package, QString())) {
        if (typeIs(relationship.type, QLatin1StringView("/officeDocument"))) {
            workbookPath = relationship.target;
            break;
        }
    }
    pugi::xml_document workbookDocument;
    std::string workbookStorage;
    if (!package.loadXml(workbookPath, workbookDocument, workbookStorage))
        throwUnreadableWorkbook(QStringLiteral("the part %1 is missing.").arg(workbookPath));
    const pugi::xml_node workbookNode = childNamed(workbookDocument, "workbook");
    if (!workbookNode) throwUnreadableWorkbook(QStringLiteral("the part %1 is not a workbook.").arg(workbookPath));
    const QString date1904 = QString::fromUtf8(childNamed(workbookNode, "workbookPr").attribute("date1904").value());
    // The 1904 date system is used when the attribute is "1" or "true" in any case; anything else,
    // or no attribute, means the 1900 system.
    m_date1904 = date1904 == QStringLiteral("1") || date1904.compare(u"true", Qt::CaseInsensitive) == 0;

    // Targets resolve from the workbook's folder, so "worksheets/sheet1.xml" named by
    // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
    const QHash<QString, Relationship> relationships = readRelationships(package, workbookPath);
    QString sharedStringsPath, stylesPath;
    for (const Relationship& relationship : relationships) {
        if (typeIs(relationship.type, QLatin1StringView("/sharedStrings"))) sharedStringsPath = relationship.target;
        else if (typeIs(relationship.type, QLatin1StringView("/styles"))) stylesPath = relationship.target;
    }
    // Shared strings and styles are optional: an empty path makes the readers return empty lists.
    m_sharedStrings = readSharedStrings(package, sharedStringsPath);
    m_styles = readStyles(package, stylesPath);

    // Sheets keep the order of the workbook's sheets list, and the position in that list is the
    // index that forEachRow and forEachListedRow take.
    for (pugi::xml_node sheetNode : childNamed(workbookNode, "sheets").children()) {
        if (std::strcmp(localName(sheetNode.name()), "sheet") != 0) continue;
        const QString name = QString::fromUtf8(sheetNode.attribute("name").value());
        const QString relationshipId = QString::fromUtf8(attributeNamed(sheetNode, "id").value());
        const auto relationship = relationships.constFind(relationshipId);
        if (relationship == relationships.constEnd())
            throwUnreadableWorkbook(QStringLiteral("the sheet '%1' has no contents.").arg(name));
        // Chart and dialog sheets hold no rows.
        if (!typeIs(relationship->type, QLatin1StringView("/worksheet"))) continue;
        m_sheets.push_back({name, relationship->target});
    }
    if (m_sheets.empty()) throwUnreadableWorkbook(QStringLiteral("it has no worksheets."));
}

QStringList XlsxWorkbookStream::sheetNames() const {
    QStringList names;
    for (const Sheet& sheet : m_sheets) names << sheet.name;
    return names;
}

void XlsxWorkbookStream::forEachListedRow(int sheet, const RowHandler& onRow) const {
    // sheet must be an index into sheetNames(); it is not checked here.
    const Sheet& chosen = m_sheets[size_t(sheet)];
    const SheetContext context{m_sharedStrings, m_styles, m_date1904, chosen.name};
    SheetReader(*m_package, chosen.partPath, context).read(onRow);
}

void XlsxWorkbookStream::forEachRow(int sheet, const RowHandler& onRow) const {
    // One row is held back, so the same row written again right after can
    // still be merged into it.
    int pendingIndex = -1;
    XlsxRow pending;
    // For rows listed as 1, 1, 3, the two row 1s merge and are handed out when row 3 arrives, and
    // row 3 is handed out after the loop. A row numbered lower than the held one throws.
    forEachListedRow(sheet, [&](int row, const XlsxRow& cells) {
        if (row == pendingIndex) {
            // A copy is needed because cells is const and the reader reuses it for the next row.
            XlsxRow copy = cells;
            mergeRow(pending, copy);
            return;
        }
        if (row < pendingIndex)
            throwUnreadableWorkbook(QStringLiteral("the sheet '%1' lists row %2 after row %3.")
                                        .arg(m_sheets[size_t(sheet)].name)
                                        .arg(row + 1)
                                        .arg(pendingIndex + 1));
        if (pendingIndex >= 0) onRow(pendingIndex, pending);
        pendingIndex = row;
        pending = cells;
    });
    if (pendingIndex >= 0) onRow(pendingIndex, pending);
}

void XlsxWorkbookStream::checkAllSheets() const {
    // Reads every row of every sheet and discards it, so any error surfaces when the file is
    // opened rather than partway through an import.
    for (int sheet = 0; sheet < int(m_sheets.size()); ++sheet) forEachRow(sheet, [](int, const XlsxRow&) {});
}

namespace {

QByteArray readWorkbookFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwUnreadableWorkbook(QStringLiteral("it could not be opened (%1).").arg(file.errorString()));
    // The size comes from the file before anything is read, so an oversized file is refused
    // without loading it.
    if (file.size() > XlsxReader::maxFileSize)
        throwUnreadableWorkbook(QStringLiteral("it is larger than %1 MB.").arg(XlsxReader::maxFileSize / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwUnreadableWorkbook(QStringLiteral("it could not be read (%1).").arg(file.errorString()));
    return bytes;
}

}  // namespace

std::unique_ptr<XlsxWorkbookStream> XlsxWorkbookStream::openFile(const QString& path) {
    // The file is read whole and every sheet is checked once; rows are read again each time a
    // caller asks for them.
    auto workbook = std::make_unique<XlsxWorkbookStream>(readWorkbookFile(path));
    workbook->checkAllSheets();
    return workbook;
}

namespace XlsxReader {

XlsxWorkbook decode(const QByteArray& bytes, qint64 partLimit) {
    // Unlike forEachRow, decode merges a repeated row wherever it appears, because rows is indexed
    // by row number. Rows the file omits stay empty. Cells are sorted, so width is the last column
    // plus one: a row with cells in columns 0 and 4 makes the width at least 5.
    const XlsxWorkbookStream stream(bytes, partLimit);
    XlsxWorkbook workbook;
    const QStringList names = stream.sheetNames();
    for (int index = 0; index < int(names.size()); ++index) {
        XlsxSheet sheet;
        sheet.name = names.at(index);
        stream.forEachListedRow(index, [&sheet](int row, const XlsxRow& cells) {
            sheet.width = std::max(sheet.width, cells.back().column + 1);
            if (size_t(row) >= sheet.rows.size()) sheet.rows.resize(size_t(row) + 1);
            XlsxRow copy = cells;
            mergeRow(sheet.rows[size_t(row)], copy);
        });
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

XlsxWorkbook readFile(const QString& path) { return decode(readWorkbookFile(path)); }

}  // namespace XlsxReader
