/*
 * Converts between document text and Json objects, with limits on size and nesting. encode prints
 * the object and then refuses it when it is too large or too deep; it scans the depth with
 * nestingDepth only when the count of openers could exceed the limit. decode streams the text into
 * a JsonValueBuilder that stops at the depth limit. Every failure goes through a fail helper that
 * throws AppError naming the document and its collection.
 */
#include "services/store/document_codec.h"

#include "models/app_error.h"
#include "services/store/json_value_builder.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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

[[noreturn]] void failTooLarge(const QString& collection, const QString& id, size_t bytes) {
    // Rounded up, so a document just over the limit never reads as "16.0 MB".
    constexpr double mb = 1024.0 * 1024.0;
    // Example: 16 MB plus one byte gives 160.0000095 tenths, which ceil raises to 161, shown as
    // 16.1 MB.
    const double size = std::ceil(double(bytes) * 10.0 / mb) / 10.0;
    throw AppError(describe(collection, id) + QStringLiteral(" is too large to store (%1 MB; the limit is %2 MB).")
                                                  .arg(QString::number(size, 'f', 1))
                                                  .arg(maxDocumentBytes / (1024 * 1024)));
}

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
    // Size is checked first, so an oversized text is refused before any bracket is counted.
    if (text.size() > size_t(maxDocumentBytes)) failTooLarge(collection, id, text.size());
    // A document that could not be read back must not be written. Counting
    // openers is much cheaper than tracking depth, and usually settles it.
    const auto openers = std::count_if(text.begin(), text.end(), [](char c) { return c == '{' || c == '['; });
    if (openers > maxNestingDepth && nestingDepth(text) > maxNestingDepth) failTooDeep(collection, id);
    return text;
}

Json decode(const QString& collection, const QString& id, std::string_view text) {
    // The parser itself is iterative; the builder stops at maxNestingDepth.
    JsonValueBuilder builder(maxNestingDepth);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    // Checked before parsed: the builder stops the parse when the text is too deep, and that stop
    // would otherwise be reported as not an object.
    if (builder.tooDeep()) failTooDeep(collection, id);
    Json document = builder.take();
    // A failed parse is refused even when part of an object was already built.
    if (!parsed || !document.is_object()) failNotObject(collection, id);
    return document;
}

}  // namespace DocumentCodec
