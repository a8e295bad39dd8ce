#pragma once
// Reads a backup file's text in one streaming pass, without building the
// whole file as one tree: the header values, every collection with its
// document count, and, when asked, the documents themselves. Objects are
// built by appending members (the ordered Json type would otherwise search
// every earlier key before each insert, which is quadratic for a rota day of
// hundreds of slots); a key given twice keeps its first position and last
// value, as the library's own parser does.
#include "models/json.h"
#include "services/local_store.h"

#include <QString>
#include <istream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class BackupReader {
public:
    // Nesting deeper than this stops the reading (the file is unreadable): no
    // backup comes near it, and the recursive printer must never meet it.
    static constexpr int maxDepth = 512;

    enum class Mode { countDocuments, collectDocuments };
    enum class CollectionsKind { missing, notObject, object };

    struct Collection {
        QString name;
        bool isObject = true;
        qint64 count = 0;
        DocBatch docs;                                  // collectDocuments only
        std::unordered_map<std::string, size_t> ids;    // id -> position in docs, or seen
    };

    explicit BackupReader(Mode mode) : m_mode(mode) {}

    // Whether the text parsed as JSON with an object at the top.
    bool parse(const char* begin, const char* end);
    // The same, reading the stream from its current position.
    bool parse(std::istream& stream);

    std::optional<Json> format, formatVersion, appVersion, createdAt;
    CollectionsKind collectionsKind = CollectionsKind::missing;
    std::vector<Collection> collections;  // in file order
    // The first document (collection, id) whose value is not an object; collectDocuments only.
    std::optional<std::pair<QString, QString>> notAnObject;

    // SAX events (nlohmann::json_sax interface).
    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool v) { return scalar(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return scalar(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return scalar(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return scalar(Json(v)); }
    bool string(Json::string_t& v) { return scalar(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return startContainer(true); }
    bool start_array(std::size_t) { return startContainer(false); }
    bool key(Json::string_t& k);
    bool end_object() { return endContainer(true); }
    bool end_array() { return endContainer(false); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    enum class Frame { top, collections, collection };
    enum class Target { none, format, formatVersion, appVersion, createdAt, document };

    // Builds one value from its events; members are appended.
    class ValueBuilder {
    public:
        void add(Json&& value);
        void open(Json&& container);
        void close(bool isObject);
        void key(std::string k) { m_key = std::move(k); }
        bool complete() const { return m_hasRoot && m_open.empty(); }
        Json take() { return std::move(m_root); }

    private:
        Json* place(Json&& value);
        Json m_root;
        bool m_hasRoot = false;
        std::vector<Json*> m_open;
        std::string m_key;
    };

    bool finish(bool parsed);
    bool scalar(Json&& value);
    bool startContainer(bool isObject);
    bool endContainer(bool isObject);
    // What the next value at the current place is for.
    Target captureTarget() const;
    void finishCapture();
    void beginCollection(bool isObject);
    void countDocument();
    // A document whose value is not an object: counted when counting, noted when collecting.
    void documentNotAnObject();

    Mode m_mode;
    int m_depth = 0;
    bool m_topIsObject = false;
    std::vector<Frame> m_frames;
    std::string m_key;
    int m_skipDepth = 0;
    Target m_target = Target::none;
    std::optional<ValueBuilder> m_capture;
    std::string m_captureKey;
    size_t m_collection = 0;
};
