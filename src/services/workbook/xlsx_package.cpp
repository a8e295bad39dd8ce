/*
 * Opens a workbook's zip package from an in-memory buffer with libzip and turns each libzip
 * failure into an AppError with a reason a user can act on. Parts are found by case-insensitive
 * name, with any leading slash dropped. open returns an XlsxPartReader, which counts the inflated
 * bytes of one part against both its declared size and a limit as it reads. read gathers a whole
 * part through that reader, and loadXml parses the result in place with pugixml within
 * treePartLimit, refusing any DOCTYPE. The helpers at the end match XML elements and attributes by
 * local name, so namespace prefixes do not matter.
 */
#include "services/workbook/xlsx_package.h"

#include "models/app_error.h"

#include <algorithm>
#include <cstring>
#include <zip.h>

namespace {

// XlsxPackage::read asks the reader for at most this many bytes per call, so a part is inflated 64
// KiB at a time.
constexpr size_t chunkSize = 64 * 1024;

// Maps a libzip error code to the reason shown after the "isn't a readable workbook" prefix. Any
// code not listed gets the generic text.
QString zipReason(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("it is not an XLSX file (it may be a CSV file or an older .xls workbook "
                              "saved with the .xlsx extension).");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("the file is damaged or incomplete.");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("the file is password-protected. Save it without a password and try again.");
    default:
        return QStringLiteral("it could not be opened as an XLSX file.");
    }
}

// Zip entry names have no leading slash, while relationship targets may have one. For example,
// "/xl/workbook.xml" becomes "xl/workbook.xml". Every leading slash is removed, not just the
// first.
QString partPath(const QString& partName) {
    QString path = partName;
    while (path.startsWith(u'/')) path.remove(0, 1);
    return path;
}

}  // namespace

// Whole units, rounded down: 1572864 bytes prints "1 MB", and 1023 bytes prints "0 KB".
QString sizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(bytes / 1024);
}

void throwUnreadableWorkbook(const QString& reason) {
    throw AppError(QStringLiteral("That file isn't a readable workbook: ") + reason);
}

XlsxPackage::XlsxPackage(const QByteArray& bytes, qint64 partLimit) : m_partLimit(partLimit) {
    if (bytes.isEmpty()) throwUnreadableWorkbook(QStringLiteral("the file is empty."));
    // Every workbook package starts with a zip header; libzip would take some
    // other bytes (an empty buffer, for one) for a new, empty archive.
    if (!bytes.startsWith(QByteArrayLiteral("PK"))) throwUnreadableWorkbook(zipReason(ZIP_ER_NOZIP));
    zip_error_t error;
    zip_error_init(&error);
    // Flag 0 tells the source not to free the buffer when it is done, which is why the bytes must
    // outlive the package.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throwUnreadableWorkbook(QStringLiteral("it could not be opened as an XLSX file."));
    }
    // ZIP_CHECKCONS makes libzip check the archive's consistency while opening, so an inconsistent
    // archive fails here rather than on a later read.
    m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_archive) {
        // After a failed open the caller still owns the source and must free it. After a
        // successful one the archive owns it and frees it in zip_discard.
        zip_source_free(source);
        int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        // A zip whose end was cut off no longer has the directory that marks it as one.
        if (code == ZIP_ER_NOZIP && bytes.startsWith(QByteArrayLiteral("PK\x03\x04"))) code = ZIP_ER_INCONS;
        throwUnreadableWorkbook(zipReason(code));
    }
    zip_error_fini(&error);
}

XlsxPackage::~XlsxPackage() {
    // zip_discard closes the archive without writing anything back, which fits an archive opened
    // read-only.
    if (m_archive) zip_discard(m_archive);
}

std::optional<qint64> XlsxPackage::locate(const QString& partName) const {
    const QByteArray name = partPath(partName).toUtf8();
    // ZIP_FL_NOCASE lets a part stored as "XL/Workbook.xml" be found when "xl/workbook.xml" is
    // asked for.
    const zip_int64_t index = zip_name_locate(m_archive, name.constData(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    return qint64(index);
}

bool XlsxPackage::has(const QString& partName) const { return locate(partName).has_value(); }

// Refuses a part whose declared size is already over the limit before anything is inflated. read
// repeats the check on the real count, because the declared size may be wrong.
XlsxPartReader::XlsxPartReader(zip* archive, qint64 index, const QString& name, qint64 limit)
    : m_name(name), m_limit(limit) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0)
        throwUnreadableWorkbook(QStringLiteral("the part %1 is damaged.").arg(name));
    // When the entry records no size, m_declared stays empty and only the limit bounds the part.
    if (stat.valid & ZIP_STAT_SIZE) {
        if (stat.size > zip_uint64_t(limit))
            throwUnreadableWorkbook(
                QStringLiteral("the part %1 is larger than %2 when unpacked.").arg(name, sizeText(limit)));
        m_declared = qint64(stat.size);
    }
    m_file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!m_file) {
        // The archive keeps its last error, so it is cleared here. Encryption and password errors
        // get the password message; any other error names the part.
        const int code = zip_error_code_zip(zip_get_error(archive));
        zip_error_clear(archive);
        throwUnreadableWorkbook(code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD
                                    ? zipReason(code)
                                    : QStringLiteral("the part %1 cannot be unpacked.").arg(name));
    }
}

XlsxPartReader::~XlsxPartReader() {
    if (m_file) zip_fclose(m_file);
}

// zip_fread returns 0 at the end of the part, and read passes that on, which ends the loop in
// XlsxPackage::read. The checks run after each chunk, so a part is caught at most one buffer past
// its limit.
size_t XlsxPartReader::read(char* buffer, size_t capacity) {
    const zip_int64_t got = zip_fread(m_file, buffer, capacity);
    if (got < 0) throwUnreadableWorkbook(QStringLiteral("the part %1 is damaged.").arg(m_name));
    m_inflated += got;
    if (m_inflated > m_limit)
        throwUnreadableWorkbook(
            QStringLiteral("the part %1 is larger than %2 when unpacked.").arg(m_name, sizeText(m_limit)));
    // A part that yields more bytes than it declared is treated as damaged, even when it is still
    // within the limit.
    if (m_declared && m_inflated > *m_declared)
        throwUnreadableWorkbook(QStringLiteral("the part %1 is damaged.").arg(m_name));
    return size_t(got);
}

std::unique_ptr<XlsxPartReader> XlsxPackage::open(const QString& partName, qint64 limit) const {
    const QString name = partPath(partName);
    const auto index = locate(name);
    if (!index) throwUnreadableWorkbook(QStringLiteral("the part %1 is missing.").arg(name));
    return std::make_unique<XlsxPartReader>(m_archive, *index, name, limit);
}

std::string XlsxPackage::read(const QString& partName, qint64 limit) const {
    const std::unique_ptr<XlsxPartReader> part = open(partName, limit);
    std::string content;
    // Reserving the declared size avoids repeated growth. That size was already checked against
    // the limit in the reader's constructor, so the reservation is bounded too.
    if (part->declaredSize()) content.reserve(size_t(*part->declaredSize()));
    std::string chunk(chunkSize, '\0');
    while (const size_t got = part->read(chunk.data(), chunk.size())) content.append(chunk.data(), got);
    return content;
}

// Returns false only when the part is absent. A part that is present but too large, damaged or not
// well-formed throws instead.
bool XlsxPackage::loadXml(const QString& partName, pugi::xml_document& document, std::string& storage) const {
    if (!has(partName)) return false;
    // Tree parts are capped at the smaller of the package limit and treePartLimit, which is 16 MiB
    // with the default 256 MiB package limit.
    storage = read(partName, std::min(m_partLimit, treePartLimit));
    const QString name = partPath(partName);
    // parse_doctype keeps a DOCTYPE as a node so it can be refused; without it
    // pugixml would skip the declaration silently.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_doctype;
    // In-place parsing makes the nodes point into storage, which must stay alive and unchanged for
    // as long as document is used.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(storage.data(), storage.size(), options);
    if (!parsed)
        throwUnreadableWorkbook(QStringLiteral("the part %1 is not well-formed XML (%2).")
                                    .arg(name, QString::fromUtf8(parsed.description())));
    // Only top-level children are checked, since a DOCTYPE can stand only before the root element.
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype)
            throwUnreadableWorkbook(
                QStringLiteral("the part %1 declares a DOCTYPE, which workbooks never contain.").arg(name));
    }
    return true;
}

// strrchr finds the last colon, so "x:sheet" gives "sheet" and a name without a prefix is returned
// whole.
const char* localName(const char* qualifiedName) {
    const char* colon = std::strrchr(qualifiedName, ':');
    return colon ? colon + 1 : qualifiedName;
}

// Returns the first child element whose local name matches, or a null node. A null node tests
// false, and further lookups on it give null nodes and empty values in pugixml.
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && std::strcmp(localName(child.name()), name) == 0) return child;
    }
    return {};
}

// The first attribute whose local name matches wins, so "r:id" matches "id"; pugixml's own
// attribute() lookup would need the exact prefixed name.
pugi::xml_attribute attributeNamed(const pugi::xml_node& node, const char* name) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (std::strcmp(localName(attribute.name()), name) == 0) return attribute;
    }
    return {};
}
