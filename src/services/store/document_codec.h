#pragma once
// Turns stored document text into a Json object and back. Every stored
// document is a JSON object; anything else is refused with a message that
// names the document, so a manager can tell which record is damaged.
#include "models/json.h"

#include <QString>
#include <string_view>

namespace DocumentCodec {

// The JSON parser and printer recurse once per level of nesting; a text nested
// deeper than this is refused before it is parsed, so a damaged or hostile
// document cannot exhaust the stack.
inline constexpr int maxNestingDepth = 512;

// The largest document text stored. Far above any real record (a busy rota
// day is tens of kilobytes); it keeps a runaway document from growing the
// database and every read, backup and notification of its collection.
inline constexpr qsizetype maxDocumentBytes = 16 * 1024 * 1024;

// Compact JSON text of an object. Throws AppError when data is not an object,
// is nested too deeply, is larger than maxDocumentBytes or holds text that is
// not valid UTF-8.
std::string encode(const QString& collection, const QString& id, const Json& data);

// The object stored as text. Throws AppError naming the document when the
// text is not a JSON object or is nested too deeply.
Json decode(const QString& collection, const QString& id, std::string_view text);

// The deepest nesting of arrays and objects in a JSON text (strings are
// skipped), without parsing it.
int nestingDepth(std::string_view text);

}  // namespace DocumentCodec
