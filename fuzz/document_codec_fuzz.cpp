// A stored document's text. What decodes must encode and decode again to the
// same document: a record the store hands out can always be written back.
#include "fuzz_targets.h"
#include "models/app_error.h"
#include "services/store/document_codec.h"

#include <cstdlib>
#include <string_view>

int fuzz::documentCodec(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QString collection = QStringLiteral("staff");
    const QString id = QStringLiteral("fuzz");
    DocumentCodec::nestingDepth(text);
    Json document;
    try {
        document = DocumentCodec::decode(collection, id, text);
    } catch (const AppError&) {
        return 0;
    }
    const std::string encoded = DocumentCodec::encode(collection, id, document);
    if (DocumentCodec::decode(collection, id, encoded) != document) std::abort();
    return 0;
}
