#pragma once
// Reads a backup file's text in one streaming pass, without building the
// whole file as one tree: the header values, every collection with its
// document count, and, when asked, the documents themselves.
#include "models/json.h"
#include "services/store/json_value_builder.h"
#include "services/store/local_store.h"

#include <QString>
#include <istream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class BackupReader : public JsonSaxEvents<BackupReader> {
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

    // The parser's key event; the others reach value(), open() and close().
    bool key(Json::string_t& k);

private:
    enum class Frame { top, collections, collection };
    enum class Target { none, format, formatVersion, appVersion, createdAt, document };

    friend class JsonSaxEvents<BackupReader>;
    bool value(Json&& v);
    bool open(bool isObject);
    bool close(bool isObject);

    bool finish(bool parsed);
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
    std::optional<JsonValueBuilder> m_capture;
    std::string m_captureKey;
    size_t m_collection = 0;
};
