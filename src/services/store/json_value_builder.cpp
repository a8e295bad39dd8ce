#include "services/store/json_value_builder.h"

#include <algorithm>
#include <string_view>

namespace {

using Entries = Json::object_t::Container;

// Duplicates are never written by this program but may stand in damaged text;
// they are looked for once per object, when it closes.
void mergeDuplicateKeys(Json& object) {
    auto& entries = static_cast<Entries&>(object.get_ref<Json::object_t&>());
    if (entries.size() < 2) return;
    std::vector<std::string_view> keys;
    keys.reserve(entries.size());
    for (const auto& entry : entries) keys.emplace_back(entry.first);
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) == keys.end()) return;
    Json::object_t merged;
    for (auto& entry : entries) merged[entry.first] = std::move(entry.second);
    object = Json(std::move(merged));
}

}  // namespace

Json* JsonValueBuilder::place(Json&& v) {
    if (m_open.empty()) {
        m_root = std::move(v);
        m_hasRoot = true;
        return &m_root;
    }
    Json& parent = *m_open.back();
    if (parent.is_array()) {
        auto& items = parent.get_ref<Json::array_t&>();
        items.push_back(std::move(v));
        return &items.back();
    }
    auto& entries = static_cast<Entries&>(parent.get_ref<Json::object_t&>());
    entries.emplace_back(std::move(m_key), std::move(v));
    return &entries.back().second;
}

bool JsonValueBuilder::value(Json&& v) {
    place(std::move(v));
    return true;
}

// Only the innermost open container ever grows, so the pointers to the outer
// ones stay valid.
bool JsonValueBuilder::open(bool isObject) {
    if (static_cast<int>(m_open.size()) >= m_maxDepth) {
        m_tooDeep = true;
        return false;
    }
    m_open.push_back(place(isObject ? Json::object() : Json::array()));
    return true;
}

bool JsonValueBuilder::close(bool isObject) {
    if (isObject) mergeDuplicateKeys(*m_open.back());
    m_open.pop_back();
    return true;
}

bool JsonValueBuilder::key(Json::string_t& k) {
    m_key = std::move(k);
    return true;
}
