#pragma once
// Builds Json values from the parser's streaming events. Members are appended
// as they come (the ordered Json type would otherwise search every earlier
// key before each insert, which is quadratic for a rota day of hundreds of
// slots); a key given twice in one object keeps its first position and last
// value, as the library's own parser does.
#include "models/json.h"

#include <limits>
#include <string>
#include <vector>

// The parser's event interface (nlohmann::json_sax), reduced to the three
// calls a Handler gives: value(Json&&) for a scalar, open(bool isObject) and
// close(bool isObject) for a container; Handler also takes key() itself.
// Binary values never occur in JSON text and are refused.
template <class Handler>
class JsonSaxEvents {
public:
    bool null() { return self().value(Json(nullptr)); }
    bool boolean(bool v) { return self().value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return self().value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return self().value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return self().value(Json(v)); }
    bool string(Json::string_t& v) { return self().value(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return self().open(true); }
    bool start_array(std::size_t) { return self().open(false); }
    bool end_object() { return self().close(true); }
    bool end_array() { return self().close(false); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    Handler& self() { return static_cast<Handler&>(*this); }
};

// One value from its events: usable directly with Json::sax_parse, or fed by
// a reader that builds only some of the values it meets.
class JsonValueBuilder : public JsonSaxEvents<JsonValueBuilder> {
public:
    // Opening a container deeper than maxDepth stops the parse, so the
    // recursive printer and destructor never meet such a value.
    explicit JsonValueBuilder(int maxDepth = std::numeric_limits<int>::max()) : m_maxDepth(maxDepth) {}

    bool value(Json&& v);
    bool open(bool isObject);
    bool close(bool isObject);
    bool key(Json::string_t& k);

    // Whether the parse stopped because the value was nested too deeply.
    bool tooDeep() const { return m_tooDeep; }
    // Whether a whole value has been built.
    bool complete() const { return m_hasRoot && m_open.empty(); }
    // The value built (null when none was).
    Json take() { return std::move(m_root); }

private:
    Json* place(Json&& v);

    int m_maxDepth;
    bool m_tooDeep = false;
    Json m_root;
    bool m_hasRoot = false;
    std::vector<Json*> m_open;
    std::string m_key;
};
