/*
 * Tests DocumentCodec, which converts a stored document's text to Json and back and names the
 * collection and id ("staff", "a1") in its errors. Decoding keeps key order and whether each
 * number is an integer, a float or an unsigned value. It merges duplicate keys and refuses
 * anything that is not exactly one JSON object, and also refuses nesting past 512 levels. Encoding
 * writes compact text and throws for non-objects, invalid UTF-8 and values nested too deep.
 */
#include "services/store/document_codec.h"

#include "models/app_error.h"

#include <gtest/gtest.h>

namespace {

// Gives the error message, or an empty string when decoding succeeds; exceptions other than
// AppError propagate and fail the test.
QString decodeError(const std::string& text) {
    try {
        DocumentCodec::decode("staff", "a1", text);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

// An object plus depth-1 arrays gives depth levels: nested(512) holds 511 arrays inside the
// object.
std::string nested(int depth) { return "{\"x\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}"; }

TEST(DocumentCodec, DecodeKeepsKeyOrderAndNumberKinds) {
    const std::string text =
        R"({"z":1,"a":2.0,"big":18446744073709551615,"neg":-3,"s":"q\"\\ é 😀","n":null,"t":[true,false,{}]})";
    const Json value = DocumentCodec::decode("staff", "a1", text);
    EXPECT_EQ(value.dump(), text);
    EXPECT_TRUE(value["z"].is_number_integer());
    EXPECT_TRUE(value["a"].is_number_float());
    EXPECT_TRUE(value["big"].is_number_unsigned());
    EXPECT_EQ(value, Json::parse(text));
}

TEST(DocumentCodec, DuplicateKeysKeepFirstPlaceAndLastValue) {
    const Json value = DocumentCodec::decode("staff", "a1", R"({"b":1,"a":{"k":1,"k":2},"b":3})");
    // "b" keeps its first position even though its later value 3 replaces 1.
    EXPECT_EQ(value.dump(), R"({"b":3,"a":{"k":2}})");
}

TEST(DocumentCodec, RefusesTextThatIsNotAnObject) {
    const QString notObject = R"(Document "a1" in "staff" is not a JSON object.)";
    const QString tooDeep = R"(Document "a1" in "staff" is nested more than 512 levels deep.)";
    const std::pair<std::string, QString> cases[] = {
        {"[]", notObject},          {"42", notObject},           {"", notObject},
        {"{\"a\":1", notObject},    {"{\"a\":1} x", notObject},  {"{\"a\":01}", notObject},
        {nested(512), QString()},   {nested(513), tooDeep},      {std::string(1000000, '['), tooDeep},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(decodeError(text), error) << text.substr(0, 40);
}

TEST(DocumentCodec, NestingDepthSkipsBracketsInStrings) {
    // Depth 3 comes from object, array, object; the brackets and the escaped quote inside strings
    // are not counted.
    EXPECT_EQ(DocumentCodec::nestingDepth(R"({"a":"[[[{{","b":[{"c":"\"]]"}]})"), 3);
    EXPECT_EQ(DocumentCodec::nestingDepth("{}"), 1);
}

TEST(DocumentCodec, EncodeIsCompactAndRefusesUnreadableDocuments) {
    EXPECT_EQ(DocumentCodec::encode("staff", "a1", Json{{"b", 1}, {"a", {1, 2.5}}}), R"({"b":1,"a":[1,2.5]})");
    EXPECT_THROW(DocumentCodec::encode("staff", "a1", Json::array()), AppError);
    EXPECT_THROW(DocumentCodec::encode("staff", "a1", Json{{"s", std::string("\xff")}}), AppError);
    Json deep = Json::object();
    // 512 wraps around an empty object give 513 levels, one past the limit that decoding enforces.
    for (int i = 0; i < 512; ++i) deep = Json{{"x", deep}};
    EXPECT_THROW(DocumentCodec::encode("staff", "a1", deep), AppError);
}

}  // namespace
