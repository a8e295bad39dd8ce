#pragma once
// The zip package of a workbook, read defensively: a part is unpacked only when
// its declared and its actual size stay within a limit, and its XML is parsed
// only when it has no DOCTYPE (so no entity is ever expanded or fetched). Small
// parts are parsed whole into a tree; sheets, texts and styles are streamed
// through XlsxXmlStream a chunk at a time.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

struct zip;
struct zip_file;

// Every failure of the reader is an AppError with this prefix.
[[noreturn]] void throwUnreadableWorkbook(const QString& reason);

// One part being unpacked a chunk at a time. The declared size is the
// writer's word only: the inflated bytes are counted as they come, so a part
// cannot grow past its declared size or the limit.
class XlsxPartReader {
public:
    XlsxPartReader(zip* archive, qint64 index, const QString& name, qint64 limit);
    ~XlsxPartReader();
    XlsxPartReader(const XlsxPartReader&) = delete;
    XlsxPartReader& operator=(const XlsxPartReader&) = delete;

    const QString& name() const { return m_name; }
    // The size the writer declared, when it did.
    std::optional<qint64> declaredSize() const { return m_declared; }
    // Fills buffer with the next bytes; 0 at the end of the part.
    size_t read(char* buffer, size_t capacity);

private:
    zip_file* m_file = nullptr;
    QString m_name;
    qint64 m_limit;
    std::optional<qint64> m_declared;
    qint64 m_inflated = 0;
};

class XlsxPackage {
public:
    // Largest unpacked size of one part.
    static constexpr qint64 defaultPartLimit = 256LL * 1024 * 1024;
    // Largest part parsed whole into a tree (relationships, the workbook's list
    // of sheets): a tree costs several times its text, and these parts stay
    // small in any real workbook.
    static constexpr qint64 treePartLimit = 16LL * 1024 * 1024;

    // The bytes must outlive the package.
    explicit XlsxPackage(const QByteArray& bytes, qint64 partLimit = defaultPartLimit);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool has(const QString& partName) const;
    // The part for reading; throws when it is missing, too large or cannot be unpacked.
    std::unique_ptr<XlsxPartReader> open(const QString& partName, qint64 limit) const;
    std::unique_ptr<XlsxPartReader> open(const QString& partName) const { return open(partName, m_partLimit); }
    // The unpacked part; throws when it is missing, too large or damaged.
    std::string read(const QString& partName, qint64 limit) const;
    // The part parsed in place as XML into document; storage holds the text and
    // must outlive the document. False when the part does not exist. Within
    // treePartLimit.
    bool loadXml(const QString& partName, pugi::xml_document& document, std::string& storage) const;

private:
    std::optional<qint64> locate(const QString& partName) const;

    zip* m_archive = nullptr;
    qint64 m_partLimit;
};

// "12 MB", "512 KB": a size as a message gives it.
QString sizeText(qint64 bytes);

// Children and attributes by local name, whatever namespace prefix a writer used.
const char* localName(const char* qualifiedName);
pugi::xml_node childNamed(const pugi::xml_node& parent, const char* name);
pugi::xml_attribute attributeNamed(const pugi::xml_node& node, const char* name);
