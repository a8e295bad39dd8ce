/*
 * Builds a workbook package in memory and zips it into the bytes of an .xlsx file. workbookParts
 * produces the map of part names to XML: the root relationship, the workbook with one sheet entry
 * per sheet, its relationships, and optional shared strings and styles parts. sheetXml and
 * textCell produce the sheet content placed inside those parts. zipParts writes any such map,
 * altered or not, into a real archive, so tests can drop or break parts before zipping.
 */
#pragma once
// Builds small workbook packages part by part, for tests that need exact XML
// or deliberately broken files.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <stdexcept>
#include <string>
#include <zip.h>

namespace xlsxtest {

using Parts = std::map<std::string, std::string>;

inline QByteArray zipParts(const Parts& parts) {
    QTemporaryDir dir;
    // libzip works on a file path, so the archive goes into a temporary folder that is removed
    // when the function returns, after its bytes have been read back.
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("book.xlsx")));
    int error = 0;
    zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const auto& [name, content] : parts) {
        // With a last argument of 0 libzip neither copies nor frees the buffer and reads it at
        // zip_close, so the parts map must stay alive until then; the const reference keeps it
        // alive.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0)
            throw std::runtime_error("zip_file_add failed");
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read zip");
    return file.readAll();
}

inline std::string sheetXml(const std::string& sheetData) {
    // The sheetData text is inserted verbatim, without escaping, so a test can pass deliberately
    // malformed XML.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           sheetData + "</sheetData></worksheet>";
}

// A workbook of the given sheets (name -> sheetData XML, in order of the
// vector), with optional shared strings and styles parts.
inline Parts workbookParts(const std::vector<std::pair<std::string, std::string>>& sheets,
                           const std::string& sharedStrings = {}, const std::string& styles = {},
                           const std::string& workbookPr = {}) {
    Parts parts;
    // The root relationship is what leads a reader to xl/workbook.xml; without it the package has
    // no workbook.
    parts["_rels/.rels"] =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        "</Relationships>";
    // workbookPr is spliced in verbatim before the sheets list, so an empty default adds nothing.
    std::string workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
        workbookPr + "<sheets>";
    std::string rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    // Sheet i gets sheetId and relationship id i+1 and the part worksheets/sheet{i+1}.xml; for
    // example, the second sheet becomes rId2 pointing at sheet2.xml.
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts["xl/worksheets/sheet" + n + ".xml"] = sheetXml(sheets[i].second);
    }
    // The shared strings part and its relationship exist only when text is given; its id rIdS
    // cannot clash with the numbered sheet ids.
    if (!sharedStrings.empty()) {
        rels += R"(<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
        parts["xl/sharedStrings.xml"] =
            R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
            sharedStrings + "</sst>";
    }
    if (!styles.empty()) {
        rels += R"(<Relationship Id="rIdT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
        parts["xl/styles.xml"] =
            R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
            styles + "</styleSheet>";
    }
    // Both documents are closed only here, after the loop and the optional relationships have been
    // appended.
    parts["xl/workbook.xml"] = workbook + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    return parts;
}

// An inline-string cell.
inline std::string textCell(const std::string& reference, const std::string& text) {
    // The text is not escaped, so callers must pass XML-safe text or intend it to be raw markup.
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

}  // namespace xlsxtest
