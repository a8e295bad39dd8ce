#include "models/name_match.h"

#include <gtest/gtest.h>

namespace {

TEST(NameMatch, CaseAndSpacesDoNotCountButLettersDo) {
    const QStringList stored{"Ann Smith", "Zoë Ball", "Bob"};
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {
        {"Ann Smith", "Ann Smith"}, {"  ann   smith ", "Ann Smith"}, {"ANNSMITH", "Ann Smith"},
        {"zoë ball", "Zoë Ball"},   {"Zoe Ball", ""},                {"Ann Smyth", ""},
        {"   ", ""},                {"Bo b", "Bob"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameMatch::sameNameIn(QString::fromUtf8(c.typed), stored), QString::fromUtf8(c.found)) << c.typed;
}

}  // namespace
