#include "services/workbook/xlsx_reader.h"

#include "services/workbook/xlsx_styles.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

constexpr int maxColumns = 16384;
constexpr int maxRows = 1048576;

struct Relationship {
    QString type;
    QString target;  // package path, without a leading "/"
};

QString directoryOf(const QString& partPath) {
    const qsizetype slash = partPath.lastIndexOf(u'/');
    return slash < 0 ? QString() : partPath.left(slash + 1);
}

// A relationship target made into a package path: absolute targets start at
// the package root, others at the folder of the part that names them.
QString resolveTarget(const QString& baseDirectory, const QString& target) {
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

QString relsPathFor(const QString& partPath) {
    const QString directory = directoryOf(partPath);
    return directory + QStringLiteral("_rels/") + partPath.mid(directory.size()) + QStringLiteral(".rels");
}

bool typeIs(const QString& type, QLatin1StringView suffix) { return type.endsWith(suffix, Qt::CaseInsensitive); }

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

// Text of an element made of character data, with the _xHHHH_ escapes that
// spreadsheet writers use for control characters decoded.
QString elementText(const pugi::xml_node& element) {
    std::string raw;
    for (pugi::xml_node node = element.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) raw += node.value();
    }
    QString text = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
    if (!text.contains(QStringLiteral("_x"))) return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                decoded += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        decoded += text.at(i);
    }
    return decoded;
}

// A shared or inline string: its own text, or the texts of its rich-text runs.
// Phonetic guides (rPh) are not part of the text.
QString stringItemText(const pugi::xml_node& item) {
    QString text;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        const char* name = localName(child.name());
        if (std::strcmp(name, "t") == 0) {
            text += elementText(child);
        } else if (std::strcmp(name, "r") == 0) {
            if (pugi::xml_node run = childNamed(child, "t")) text += elementText(run);
        }
    }
    return text;
}

std::vector<QString> readSharedStrings(const XlsxPackage& package, const QString& partPath) {
    std::vector<QString> strings;
    if (partPath.isEmpty()) return strings;
    pugi::xml_document document;
    std::string storage;
    if (!package.loadXml(partPath, document, storage)) return strings;
    const pugi::xml_node table = childNamed(document, "sst");
    for (pugi::xml_node item = table.first_child(); item; item = item.next_sibling()) {
        if (std::strcmp(localName(item.name()), "si") == 0) strings.push_back(stringItemText(item));
    }
    return strings;
}

// Number format kind of every cell style, by style index.
std::vector<NumberFormatKind> readStyles(const XlsxPackage& package, const QString& partPath) {
    std::vector<NumberFormatKind> kinds;
    if (partPath.isEmpty()) return kinds;
    pugi::xml_document document;
    std::string storage;
    if (!package.loadXml(partPath, document, storage)) return kinds;
    const pugi::xml_node styleSheet = childNamed(document, "styleSheet");
    QHash<int, NumberFormatKind> customFormats;
    for (pugi::xml_node format : childNamed(styleSheet, "numFmts").children()) {
        if (std::strcmp(localName(format.name()), "numFmt") != 0) continue;
        customFormats.insert(format.attribute("numFmtId").as_int(-1),
                             numberFormatCodeKind(QString::fromUtf8(format.attribute("formatCode").value())));
    }
    for (pugi::xml_node xf : childNamed(styleSheet, "cellXfs").children()) {
        if (std::strcmp(localName(xf.name()), "xf") != 0) continue;
        const int formatId = xf.attribute("numFmtId").as_int(0);
        kinds.push_back(customFormats.contains(formatId) ? customFormats.value(formatId)
                                                         : builtInNumberFormatKind(formatId));
    }
    return kinds;
}

// "BC12" -> column 54 and row 11 (both from 0); false when it is no reference.
bool parseCellReference(const char* reference, int& column, int& row) {
    int col = 0, r = 0, letters = 0, digits = 0;
    const char* p = reference;
    for (; *p; ++p, ++letters) {
        const char c = *p;
        if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') col = col * 26 + (c - 'a' + 1);
        else break;
        if (col > maxColumns) return false;
    }
    for (; *p; ++p, ++digits) {
        if (*p < '0' || *p > '9') return false;
        r = r * 10 + (*p - '0');
        if (r > maxRows) return false;
    }
    if (letters == 0 || digits == 0 || r == 0) return false;
    column = col - 1;
    row = r - 1;
    return true;
}

bool parseNumber(const char* text, double& value) {
    while (*text == ' ') ++text;
    const char* end = text + std::strlen(text);
    while (end > text && end[-1] == ' ') --end;
    if (text == end) return false;
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

struct SheetContext {
    const std::vector<QString>& sharedStrings;
    const std::vector<NumberFormatKind>& styles;
    bool date1904;
    const QString& sheetName;
};

XlsxCell readCell(const pugi::xml_node& c, const SheetContext& context) {
    const char* type = c.attribute("t").value();
    const pugi::xml_node valueNode = childNamed(c, "v");
    const char* value = valueNode.child_value();

    if (std::strcmp(type, "inlineStr") == 0) {
        const pugi::xml_node inlineString = childNamed(c, "is");
        if (inlineString) return XlsxCell::fromText(stringItemText(inlineString));
        return valueNode ? XlsxCell::fromText(elementText(valueNode)) : XlsxCell();
    }
    if (!valueNode) return XlsxCell();
    if (std::strcmp(type, "s") == 0) {
        double index = -1;
        if (!parseNumber(value, index) || index < 0 || index >= double(context.sharedStrings.size()))
            throwUnreadableWorkbook(QStringLiteral("a cell of the sheet '%1' refers to a text the workbook does not have.")
                                        .arg(context.sheetName));
        return XlsxCell::fromText(context.sharedStrings[size_t(index)]);
    }
    if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0) return XlsxCell::fromText(elementText(valueNode));
    if (std::strcmp(type, "b") == 0)
        return XlsxCell::fromBoolean(std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
    if (std::strcmp(type, "d") == 0) {
        const QString text = elementText(valueNode).trimmed();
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
    if (!parseNumber(value, number)) {
        const QString text = elementText(valueNode);
        return text.isEmpty() ? XlsxCell() : XlsxCell::fromText(text);
    }
    const int style = c.attribute("s").as_int(0);
    const NumberFormatKind kind =
        style >= 0 && size_t(style) < context.styles.size() ? context.styles[size_t(style)] : NumberFormatKind::Plain;
    if (kind == NumberFormatKind::Date) {
        if (const auto dateTime = serialToDateTime(number, context.date1904)) return XlsxCell::fromDateTime(*dateTime);
    } else if (kind == NumberFormatKind::TimeOfDay && number >= 0) {
        return XlsxCell::fromTimeOfDay(serialToTimeOfDay(number));
    }
    return XlsxCell::fromNumber(number);
}

void readSheet(const XlsxPackage& package, const QString& partPath, const SheetContext& context, XlsxSheet& sheet) {
    pugi::xml_document document;
    std::string storage;
    if (!package.loadXml(partPath, document, storage))
        throwUnreadableWorkbook(QStringLiteral("the part %1 is missing.").arg(partPath));
    const pugi::xml_node worksheet = childNamed(document, "worksheet");
    if (!worksheet)
        throwUnreadableWorkbook(QStringLiteral("the sheet '%1' is not a worksheet.").arg(context.sheetName));
    const QString outOfRange =
        QStringLiteral("the sheet '%1' has a cell outside the largest possible sheet.").arg(context.sheetName);

    int nextRow = 0;
    for (pugi::xml_node rowNode : childNamed(worksheet, "sheetData").children()) {
        if (std::strcmp(localName(rowNode.name()), "row") != 0) continue;
        int rowIndex = nextRow;
        if (const pugi::xml_attribute r = rowNode.attribute("r")) {
            const int number = r.as_int(0);
            if (number < 1 || number > maxRows) throwUnreadableWorkbook(outOfRange);
            rowIndex = number - 1;
        }
        if (rowIndex >= maxRows) throwUnreadableWorkbook(outOfRange);
        nextRow = rowIndex + 1;

        XlsxRow cells;
        int nextColumn = 0;
        bool sorted = true;
        for (pugi::xml_node c : rowNode.children()) {
            if (std::strcmp(localName(c.name()), "c") != 0) continue;
            int column = nextColumn;
            if (const pugi::xml_attribute r = c.attribute("r")) {
                int referencedRow = 0;
                if (!parseCellReference(r.value(), column, referencedRow)) throwUnreadableWorkbook(outOfRange);
            }
            if (column >= maxColumns) throwUnreadableWorkbook(outOfRange);
            nextColumn = column + 1;
            XlsxCell cell = readCell(c, context);
            if (cell.isEmpty()) continue;
            cell.column = column;
            if (!cells.empty() && cells.back().column >= column) sorted = false;
            cells.push_back(std::move(cell));
        }
        if (cells.empty()) continue;
        if (!sorted) {
            // Out-of-order cells are rare; a repeated position keeps its last value.
            std::stable_sort(cells.begin(), cells.end(),
                             [](const XlsxCell& a, const XlsxCell& b) { return a.column < b.column; });
            XlsxRow unique;
            for (XlsxCell& cell : cells) {
                if (!unique.empty() && unique.back().column == cell.column) unique.back() = std::move(cell);
                else unique.push_back(std::move(cell));
            }
            cells = std::move(unique);
        }
        sheet.width = std::max(sheet.width, cells.back().column + 1);
        if (size_t(rowIndex) >= sheet.rows.size()) sheet.rows.resize(size_t(rowIndex) + 1);
        XlsxRow& target = sheet.rows[size_t(rowIndex)];
        if (target.empty()) {
            target = std::move(cells);
        } else {
            // The same row written twice: merge, later cells winning.
            for (XlsxCell& cell : cells) {
                const auto at = std::lower_bound(target.begin(), target.end(), cell.column,
                                                 [](const XlsxCell& c, int wanted) { return c.column < wanted; });
                if (at != target.end() && at->column == cell.column) *at = std::move(cell);
                else target.insert(at, std::move(cell));
            }
        }
    }
}

}  // namespace

namespace XlsxReader {

XlsxWorkbook decode(const QByteArray& bytes, qint64 partLimit) {
    const XlsxPackage package(bytes, partLimit);

    QString workbookPath = QStringLiteral("xl/workbook.xml");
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
    const bool uses1904 = date1904 == QStringLiteral("1") || date1904.compare(u"true", Qt::CaseInsensitive) == 0;

    const QHash<QString, Relationship> relationships = readRelationships(package, workbookPath);
    QString sharedStringsPath, stylesPath;
    for (const Relationship& relationship : relationships) {
        if (typeIs(relationship.type, QLatin1StringView("/sharedStrings"))) sharedStringsPath = relationship.target;
        else if (typeIs(relationship.type, QLatin1StringView("/styles"))) stylesPath = relationship.target;
    }
    const std::vector<QString> sharedStrings = readSharedStrings(package, sharedStringsPath);
    const std::vector<NumberFormatKind> styles = readStyles(package, stylesPath);

    XlsxWorkbook workbook;
    for (pugi::xml_node sheetNode : childNamed(workbookNode, "sheets").children()) {
        if (std::strcmp(localName(sheetNode.name()), "sheet") != 0) continue;
        const QString name = QString::fromUtf8(sheetNode.attribute("name").value());
        const QString relationshipId = QString::fromUtf8(attributeNamed(sheetNode, "id").value());
        const auto relationship = relationships.constFind(relationshipId);
        if (relationship == relationships.constEnd())
            throwUnreadableWorkbook(QStringLiteral("the sheet '%1' has no contents.").arg(name));
        // Chart and dialog sheets hold no rows.
        if (!typeIs(relationship->type, QLatin1StringView("/worksheet"))) continue;
        XlsxSheet sheet;
        sheet.name = name;
        readSheet(package, relationship->target, SheetContext{sharedStrings, styles, uses1904, name}, sheet);
        workbook.sheets.push_back(std::move(sheet));
    }
    if (workbook.sheets.empty()) throwUnreadableWorkbook(QStringLiteral("it has no worksheets."));
    return workbook;
}

XlsxWorkbook readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throwUnreadableWorkbook(QStringLiteral("it could not be opened (%1).").arg(file.errorString()));
    if (file.size() > maxFileSize)
        throwUnreadableWorkbook(QStringLiteral("it is larger than %1 MB.").arg(maxFileSize / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwUnreadableWorkbook(QStringLiteral("it could not be read (%1).").arg(file.errorString()));
    return decode(bytes);
}

}  // namespace XlsxReader
