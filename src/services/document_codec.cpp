#include "services/document_codec.h"

#include "models/app_error.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace DocumentCodec {
namespace {

QString describe(const QString& collection, const QString& id) {
    return QStringLiteral("Document \"%1\" in \"%2\"").arg(id, collection);
}

[[noreturn]] void failNotObject(const QString& collection, const QString& id) {
    throw AppError(describe(collection, id) + QStringLiteral(" is not a JSON object."));
}

[[noreturn]] void failTooDeep(const QString& collection, const QString& id) {
    throw AppError(describe(collection, id) +
                   QStringLiteral(" is nested more than %1 levels deep.").arg(maxNestingDepth));
}

// Builds the document from parser events. The library's own builder looks up
// every key before inserting it, which for an insertion-ordered object is a
// linear search per key: a rota day with hundreds of slots pays quadratically.
// Here keys are appended, and duplicates (never written by this program, but
// possible in damaged text) are resolved once per object as the library does:
// first position, last value. The parser itself is iterative; this builder
// stops at maxNestingDepth so the recursive printer and destructor stay safe.
class DocumentBuilder {
public:
    Json root;
    bool tooDeep = false;

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return add(Json(v)); }
    bool string(Json::string_t& v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(Json::string_t& k) {
        m_key = std::move(k);
        return true;
    }
    bool end_object() {
        mergeDuplicateKeys(*m_open.back());
        m_open.pop_back();
        return true;
    }
    bool end_array() {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    using Entries = Json::object_t::Container;

    Json* add(Json&& value) {
        if (m_open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *m_open.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto& entries = static_cast<Entries&>(parent.get_ref<Json::object_t&>());
        entries.emplace_back(std::move(m_key), std::move(value));
        return &entries.back().second;
    }

    bool open(Json&& container) {
        if (static_cast<int>(m_open.size()) >= maxNestingDepth) {
            tooDeep = true;
            return false;
        }
        m_open.push_back(add(std::move(container)));
        return true;
    }

    static void mergeDuplicateKeys(Json& object) {
        auto& entries = static_cast<Entries&>(object.get_ref<Json::object_t&>());
        if (entries.size() < 2) return;
        std::vector<std::string_view> keys;
        keys.reserve(entries.size());
        for (const auto& e : entries) keys.emplace_back(e.first);
        std::sort(keys.begin(), keys.end());
        if (std::adjacent_find(keys.begin(), keys.end()) == keys.end()) return;
        Json::object_t merged;
        for (auto& e : entries) merged[e.first] = std::move(e.second);
        object = Json(std::move(merged));
    }

    std::vector<Json*> m_open;
    std::string m_key;
};

}  // namespace

int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '{':
        case '[':
            if (++depth > deepest) deepest = depth;
            break;
        case '}':
        case ']': --depth; break;
        default: break;
        }
    }
    return deepest;
}

std::string encode(const QString& collection, const QString& id, const Json& data) {
    if (!data.is_object()) failNotObject(collection, id);
    std::string text;
    try {
        text = data.dump();
    } catch (const Json::exception& e) {
        throw AppError(describe(collection, id) + QStringLiteral(" cannot be stored: ") + QString::fromUtf8(e.what()));
    }
    // A document that could not be read back must not be written. Counting
    // openers is much cheaper than tracking depth, and usually settles it.
    const auto openers = std::count_if(text.begin(), text.end(), [](char c) { return c == '{' || c == '['; });
    if (openers > maxNestingDepth && nestingDepth(text) > maxNestingDepth) failTooDeep(collection, id);
    return text;
}

Json decode(const QString& collection, const QString& id, std::string_view text) {
    DocumentBuilder builder;
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep) failTooDeep(collection, id);
    if (!parsed || !builder.root.is_object()) failNotObject(collection, id);
    return std::move(builder.root);
}

}  // namespace DocumentCodec
