/*
 * Typed readers over a stored map. Each one looks its key up through present, so a missing or null
 * value falls back to the default. It then checks the JSON kind, and on a mismatch fail throws
 * RecordFormatError naming the key and what it must hold. The date readers go through dateFromJson
 * and prefix its errors with the field name. textArray and optionalText write the forms these
 * readers accept.
 */
#include "models/json_read.h"

#include "models/app_error.h"

namespace jsonread {
namespace {

// The value under key, or nullptr when the key is missing or null (both give the default).
const Json* present(const Json& map, const char* key) {
    // A null value counts as missing, so a field that toMap wrote as null (an empty optional text,
    // an absent date) reads back as its default.
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

// The message reads "key must be kind", e.g. "role must be text".
[[noreturn]] void fail(const char* key, const char* mustBe) {
    throw RecordFormatError(QStringLiteral("%1 must be %2").arg(QLatin1String(key), QLatin1String(mustBe)));
}

}  // namespace

void requireMap(const Json& map, const QString& what) {
    if (!map.is_object()) throw RecordFormatError(QStringLiteral("%1 must be a map").arg(what));
}

QString text(const Json& map, const char* key, const QString& fallback) {
    const Json* v = present(map, key);
    if (!v) return fallback;
    if (!v->is_string()) fail(key, "text");
    return fromStd(v->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& map, const char* key) {
    // Presence is checked first so absent stays apart from empty text; text then does the kind
    // check.
    if (!present(map, key)) return std::nullopt;
    return text(map, key);
}

double real(const Json& map, const char* key, double fallback) {
    const Json* v = present(map, key);
    if (!v) return fallback;
    if (!v->is_number()) fail(key, "a number");
    // A whole number such as 40 is accepted and converted here, unlike whole, which refuses 2.0.
    return v->get<double>();
}

qint64 whole(const Json& map, const char* key, qint64 fallback) {
    const Json* v = present(map, key);
    if (!v) return fallback;
    // Positive numbers may be held as unsigned; those above the qint64 maximum are refused as too
    // large instead of being converted.
    if (v->is_number_unsigned()) {
        if (v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw RecordFormatError(QStringLiteral("%1 is too large").arg(QLatin1String(key)));
        return qint64(v->get<std::uint64_t>());
    }
    // A real such as 2.0 fails here even though its value is whole.
    if (!v->is_number_integer()) fail(key, "a whole number");
    return v->get<qint64>();
}

bool boolean(const Json& map, const char* key, bool fallback) {
    const Json* v = present(map, key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "true or false");
    return v->get<bool>();
}

const Json* map(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (v && !v->is_object()) fail(key, "a map");
    return v;
}

const Json* list(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (v && !v->is_array()) fail(key, "a list");
    return v;
}

QString textForm(const Json& value) {
    if (value.is_string()) return fromStd(value.get_ref<const std::string&>());
    return fromStd(value.dump());
}

QStringList textList(const Json& map, const char* key) {
    QStringList out;
    if (const Json* items = list(map, key))
        for (const Json& item : *items) out << textForm(item);
    return out;
}

QStringList strictTextList(const Json& map, const char* key) {
    QStringList out;
    if (const Json* items = list(map, key)) {
        for (const Json& item : *items) {
            if (!item.is_string())
                throw RecordFormatError(QStringLiteral("%1 must hold only text").arg(QLatin1String(key)));
            out << fromStd(item.get_ref<const std::string&>());
        }
    }
    return out;
}

QDateTime readableDate(const Json& value, const QString& what) {
    OptionalDate date;
    // A number that dateFromJson rejects as too large gets the field name in front, e.g. "holiday
    // 2: ... is too large to be a date".
    try {
        date = dateFromJson(value);
    } catch (const RecordFormatError& e) {
        throw RecordFormatError(QStringLiteral("%1: %2").arg(what, e.message()));
    }
    // dateFromJson gives none for text it cannot parse and for kinds that are neither text nor a
    // whole number, such as a real or true/false.
    if (!date) throw RecordFormatError(QStringLiteral("%1 must be a date").arg(what));
    return *date;
}

OptionalDate optionalDate(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (!v) return std::nullopt;
    return readableDate(*v, QLatin1String(key));
}

QDateTime requiredDate(const Json& map, const char* key) {
    const Json* v = present(map, key);
    if (!v) throw RecordFormatError(QStringLiteral("%1 is missing").arg(QLatin1String(key)));
    return readableDate(*v, QLatin1String(key));
}

Json textArray(const QStringList& items) {
    Json out = Json::array();
    for (const QString& item : items) out.push_back(toStd(item));
    return out;
}

// An absent optional is written as null, which present treats as missing when it is read back.
Json optionalText(const std::optional<QString>& value) { return value ? Json(toStd(*value)) : Json(nullptr); }

}  // namespace jsonread
