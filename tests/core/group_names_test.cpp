/*
 * Checks GroupNames::shown against one known client: an entry matching a client key shows that
 * client's name, an unmatched identifier-shaped entry shows "(removed)", and any other text, empty
 * included, shows unchanged.
 */
#include "models/group_names.h"

#include <gtest/gtest.h>

namespace {

TEST(GroupNames, AnIdentifierShowsItsClientOrRemovedAndANameShowsAsItIs) {
    const QHash<QString, QString> clients{{"ccdb3d05-1111-4222-8333-944455556666", "Rose Hall"}};
    const struct {
        const char* entry;
        const char* shown;
    } cases[] = {
        {"ccdb3d05-1111-4222-8333-944455556666", "Rose Hall"},
        {"0f0e0d0c-1111-4222-8333-944455556666", "(removed)"},
        {"General", "General"},
        {"Rose Hall", "Rose Hall"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupNames::shown(c.entry, clients), QString(c.shown)) << c.entry;
}

}  // namespace
