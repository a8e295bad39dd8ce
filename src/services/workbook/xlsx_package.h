#pragma once
// The zip package of a workbook, read defensively: a part is unpacked only when
// its declared and its actual size stay within a limit, and its XML is parsed
// only when it has no DOCTYPE (so no entity is ever expanded or fetched).
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

struct zip;

// Every failure of the reader is an AppError with this prefix.
[[noreturn]] void throwUnreadableWorkbook(const QString& reason);

class XlsxPackage {
public:
    // Largest unpacked size of one part.
    static constexpr qint64 defaultPartLimit = 256LL * 1024 * 1024;

    // The bytes must outlive the package.
    explicit XlsxPackage(const QByteArray& bytes, qint64 partLimit = defaultPartLimit);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool has(const QString& partName) const;
    // The unpacked part; throws when it is missing, too large or damaged.
    std::string read(const QString& partName) const;
    // The part parsed in place as XML into document; storage holds the text and
    // must outlive the document. False when the part does not exist.
    bool loadXml(const QString& partName, pugi::xml_document& document, std::string& storage) const;

private:
    std::optional<qint64> locate(const QString& partName) const;

    zip* m_archive = nullptr;
    qint64 m_partLimit;
};

// Children and attributes by local name, whatever namespace prefix a writer used.
const char* localName(const char* qualifiedName);
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* name);
pugi::xml_attribute attributeNamed(const pugi::xml_node& node, const char* name);
