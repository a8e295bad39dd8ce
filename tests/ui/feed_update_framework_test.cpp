// The feed-reading update framework: what it accepts, and that a feed it
// cannot reach shows the user nothing.
#include "app/feed_update_framework.h"
#include "models/app_error.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

class FeedUpdateFrameworkTest : public ::testing::Test {
protected:
    QStringList shown;
    FeedUpdateFramework framework{QVersionNumber(1, 2, 0),
                                  [this](const QString& title, const QString&) { shown << title; }};
};

TEST_F(FeedUpdateFrameworkTest, RefusesAnythingButAnHttpsFeedAndAPositiveInterval) {
    EXPECT_THROW(framework.setFeedUrl(QUrl(QStringLiteral("http://updates.example/appcast.xml"))), AppError);
    EXPECT_THROW(framework.setFeedUrl(QUrl()), AppError);
    EXPECT_THROW(framework.setScheduledCheckInterval(0), AppError);
    EXPECT_NO_THROW(framework.setScheduledCheckInterval(86400));
}

TEST_F(FeedUpdateFrameworkTest, ACheckWithoutAFeedFails) {
    QFuture<void> check = framework.checkNow(UpdateFramework::CheckMode::interactive);
    ASSERT_TRUE(check.isFinished());
    EXPECT_THROW(check.waitForFinished(), AppError);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(FeedUpdateFrameworkTest, AnUnreachableFeedFailsTheCheckAndShowsNothing) {
    // Nothing listens on port 1 of this machine.
    framework.setFeedUrl(QUrl(QStringLiteral("https://127.0.0.1:1/downloads/cobalune/appcast.xml")));
    for (auto mode : {UpdateFramework::CheckMode::background, UpdateFramework::CheckMode::interactive}) {
        QFuture<void> check = framework.checkNow(mode);
        ASSERT_TRUE(spinUntil([&] { return check.isFinished(); }));
        EXPECT_THROW(check.waitForFinished(), AppError);
    }
    EXPECT_TRUE(shown.isEmpty());
}

QByteArray feedListing(const char* version) {
    return QByteArray(R"(<?xml version="1.0"?><rss version="2.0"><channel><item><version>)") + version +
           "</version></item></channel></rss>";
}

TEST_F(FeedUpdateFrameworkTest, OnlyAnInteractiveCheckTellsTheUserWhatItFound) {
    struct Case {
        const char* listed;
        UpdateFramework::CheckMode mode;
        QStringList expected;
    };
    const Case cases[] = {
        {"1.3.0", UpdateFramework::CheckMode::background, {}},
        {"1.3.0", UpdateFramework::CheckMode::interactive, {"Update available"}},
        {"1.2.0", UpdateFramework::CheckMode::interactive, {"No update"}},
        {"1.1.9", UpdateFramework::CheckMode::interactive, {"No update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        shown.clear();
        framework.readFeed(feedListing(c.listed), c.mode);
        EXPECT_EQ(shown, c.expected);
    }
}

}  // namespace
