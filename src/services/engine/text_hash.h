#pragma once
// Lookup tables keyed by text for the engine's inner loops. Qt's own string
// hash takes over a hundred nanoseconds for keys shorter than sixteen
// characters on some processors (pattern identifiers, short staff numbers),
// which the loops over every candidate would pay many times per slot.
#include <QString>

#include <functional>
#include <string_view>
#include <unordered_map>

struct TextHash {
    size_t operator()(const QString& text) const noexcept {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    }
};

template <class V>
using TextMap = std::unordered_map<QString, V, TextHash>;
