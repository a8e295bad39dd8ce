// The XML parts of a workbook, fuzzed as text: inside a zip every part is
// compressed and checksummed, so mutations of a whole file rarely reach the
// XML readers. The input holds the parts in the order below, separated by
// partSeparator; they are stored uncompressed beside fixed relationships and
// read both ways.
#include "fuzz_targets.h"
#include "workbook_rows.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>
#include <zip.h>

namespace {

// An input without this separator becomes a single part, stored as xl/workbook.xml, and the other
// three parts are left out of the zip.
constexpr std::string_view partSeparator = "\n--part--\n";
// Parts are taken from the input in this order, and the relationships below point at these same
// paths.
constexpr std::array<const char*, 4> partNames = {"xl/workbook.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                                  "xl/worksheets/sheet1.xml"};

// Fixed, never fuzzed: it points the package at xl/workbook.xml so the readers can find the
// workbook.
constexpr std::string_view packageRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    "</Relationships>";
// Fixed: it ties the workbook to the sheet, shared strings and styles parts by the ids rId1 to
// rId3.
constexpr std::string_view workbookRelationships =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    "</Relationships>";

std::vector<std::string_view> splitParts(std::string_view input) {
    std::vector<std::string_view> parts;
    // Stops after three splits, so there are at most four parts, and any later separator stays
    // inside the last part. For example, a sep b sep c sep d sep e gives a, b, c and "d sep e".
    while (parts.size() + 1 < partNames.size()) {
        const size_t at = input.find(partSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + partSeparator.size());
    }
    // The remainder is always pushed, so even an empty input gives one empty part.
    parts.push_back(input);
    return parts;
}

// A zip of the named texts, each stored as it is.
QByteArray storedZip(const std::vector<std::pair<const char*, std::string_view>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer that the archive is written into.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) throw std::runtime_error("cannot create a zip in memory");
    // Kept so the buffer outlives zip_close, which would otherwise free it along with the archive;
    // it is freed at the end.
    zip_source_keep(buffer);
    for (const auto& [name, text] : entries) {
        // The entry borrows the text without copying, so the input must stay alive until zip_close
        // writes it.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) : -1;
        // A failed add throws std::runtime_error, which is not an AppError, so it reaches the
        // fuzzer as a fault.
        if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            throw std::runtime_error("cannot add a part to the zip");
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write the zip");
    QByteArray bytes;
    zip_stat_t stat;
    // The finished zip is read back out of the buffer; if stat or open fails, the bytes stay
    // empty.
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
        zip_source_close(buffer);
        // A failed read leaves no bytes, and a short read is trimmed to what came.
        bytes.resize(read < 0 ? 0 : qsizetype(read));
    }
    zip_source_free(buffer);
    return bytes;
}

}  // namespace

int fuzz::xlsxParts(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = splitParts({reinterpret_cast<const char*>(data), size});
    std::vector<std::pair<const char*, std::string_view>> entries = {
        {"_rels/.rels", packageRelationships}, {"xl/_rels/workbook.xml.rels", workbookRelationships}};
    // Names pair with parts in order, so with two parts only workbook.xml and sharedStrings.xml
    // are added, and styles.xml and sheet1.xml are missing.
    for (size_t i = 0; i < parts.size(); ++i) entries.emplace_back(partNames[i], parts[i]);
    const QByteArray bytes = storedZip(entries);
    readStreamed(bytes);
    readDecoded(bytes);
    return 0;
}
