#pragma once
// Typed readers over a stored map, shared by the record types. A missing or
// null key gives the default; a value of the wrong kind throws
// RecordFormatError naming the key and what it must hold.
#include "models/app_error.h"
#include "models/json.h"
#include "models/models.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace jsonread {

// Throws unless the value is a map (object).
void requireMap(const Json& map, const QString& what);

QString text(const Json& map, const char* key, const QString& fallback = {});
std::optional<QString> optionalText(const Json& map, const char* key);
// Any JSON number, as a real number.
double real(const Json& map, const char* key, double fallback);
// A whole number only: 2.0 is refused.
qint64 whole(const Json& map, const char* key, qint64 fallback);
bool boolean(const Json& map, const char* key, bool fallback);

// The map under key, or nullptr when missing or null; throws for a non-map.
const Json* map(const Json& map, const char* key);
// The list under key, or nullptr when missing or null; throws for a non-list.
const Json* list(const Json& map, const char* key);
// Every element turned into its text form (see textForm).
QStringList textList(const Json& map, const char* key);
// Every element must already be text.
QStringList strictTextList(const Json& map, const char* key);

// A text element as it is; numbers, true/false and null as their JSON
// spelling (7 -> "7", 7.5 -> "7.5", 7.0 -> "7.0"); a nested list or map as
// its compact JSON text, so nothing stored is lost.
QString textForm(const Json& value);

// Missing or null -> none; a present value must be a readable date.
OptionalDate optionalDate(const Json& map, const char* key);
// Missing, null or unreadable -> RecordFormatError.
QDateTime requiredDate(const Json& map, const char* key);
// A present value read as a date; `what` names it in the message.
QDateTime readableDate(const Json& value, const QString& what);

// Reads a nested map (an element of a list), prefixing its failure with
// `what`, e.g. "important date 2: date is missing".
template <class Read>
auto element(const QString& what, const Json& value, Read read) {
    requireMap(value, what);
    try {
        return read(value);
    } catch (const RecordFormatError& e) {
        throw RecordFormatError(QStringLiteral("%1: %2").arg(what, e.message()));
    }
}

// The stored forms of text fields that toMap writes.
Json textArray(const QStringList& items);
Json optionalText(const std::optional<QString>& value);

}  // namespace jsonread
