// One running program per data folder.
#include "app/single_instance.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A second claim on the same folder fails and makes the first emit activationRequested; spinUntil
// waits because the signal arrives asynchronously.
TEST(SingleInstanceTest, ASecondStartAsksTheFirstToComeForwardAndIsTurnedAway) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });

    SingleInstance second(dir.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(spinUntil([&] { return activations == 1; }));
}

TEST(SingleInstanceTest, TheFolderIsFreeAgainOnceTheFirstHasGone) {
    QTemporaryDir dir;
    {
        // Leaving this block destroys the first instance and releases its claim on the folder.
        SingleInstance first(dir.path());
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(dir.path());
    EXPECT_TRUE(next.claim());
}

// Claims are per folder, so two instances on different folders both succeed.
TEST(SingleInstanceTest, SeparateDataFoldersRunSideBySide) {
    QTemporaryDir one, two;
    SingleInstance a(one.path()), b(two.path());
    EXPECT_TRUE(a.claim());
    EXPECT_TRUE(b.claim());
}

}  // namespace
