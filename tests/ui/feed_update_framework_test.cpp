// The feed-reading update framework: what it accepts, what an interactive
// check tells, and that a feed it cannot reach shows the user nothing.
#include "app/feed_update_framework.h"
#include "models/app_error.h"
#include "support/test_support.h"
#include "ui/widgets/message_bar.h"

#include <QMainWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class FeedUpdateFrameworkTest : public ::testing::Test {
protected:
    QStringList shown;
    QList<QUrl> pages;
    // The version given here is what each listing below is compared against: 1.3.0 counts as
    // newer, while 1.2.0 and 1.1.9 both count as up to date. The callback records every text and
    // page it is handed, so the tests can see what would reach the user without a window.
    FeedUpdateFramework framework{QVersionNumber(1, 2, 0), [this](const QString& text, const QUrl& page) {
                                      shown << text;
                                      pages << page;
                                  }};
};

// A plain http feed and an empty URL both throw AppError, and so does an interval of zero; 86400
// seconds is accepted.
TEST_F(FeedUpdateFrameworkTest, RefusesAnythingButAnHttpsFeedAndAPositiveInterval) {
    EXPECT_THROW(framework.setFeedUrl(QUrl(QStringLiteral("http://updates.example/appcast.xml"))), AppError);
    EXPECT_THROW(framework.setFeedUrl(QUrl()), AppError);
    EXPECT_THROW(framework.setScheduledCheckInterval(0), AppError);
    EXPECT_NO_THROW(framework.setScheduledCheckInterval(86400));
}

TEST_F(FeedUpdateFrameworkTest, ACheckWithoutAFeedFails) {
    // With no feed set, checkNow returns a future that has already finished and holds the
    // AppError, so waitForFinished rethrows it. Even in interactive mode the callback is never
    // called.
    QFuture<void> check = framework.checkNow(UpdateFramework::CheckMode::interactive);
    ASSERT_TRUE(check.isFinished());
    EXPECT_THROW(check.waitForFinished(), AppError);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(FeedUpdateFrameworkTest, AnUnreachableFeedFailsTheCheckAndShowsNothing) {
    // Nothing listens on port 1 of this machine.
    framework.setFeedUrl(QUrl(QStringLiteral("https://127.0.0.1:1/downloads/cobalune/appcast.xml")));
    // Both modes are tried against the same feed. Each future must finish within spinUntil's wait
    // and rethrow AppError, and once both have run, nothing has been shown.
    for (auto mode : {UpdateFramework::CheckMode::background, UpdateFramework::CheckMode::interactive}) {
        QFuture<void> check = framework.checkNow(mode);
        ASSERT_TRUE(spinUntil([&] { return check.isFinished(); }));
        EXPECT_THROW(check.waitForFinished(), AppError);
    }
    EXPECT_TRUE(shown.isEmpty());
}

// Builds a one-item RSS document whose version element holds the given text; "1.3.0" gives
// <version>1.3.0</version>. readFeed then parses it with no network involved.
QByteArray feedListing(const char* version) {
    return QByteArray(R"(<?xml version="1.0"?><rss version="2.0"><channel><item><version>)") + version +
           "</version></item></channel></rss>";
}

TEST_F(FeedUpdateFrameworkTest, OnlyAnInteractiveCheckTellsTheUserWhatItFound) {
    framework.setFeedUrl(QUrl(QStringLiteral("https://updates.example/downloads/cobalune/appcast.xml")));
    const QUrl downloadPage(QStringLiteral("https://updates.example/downloads/cobalune/"));
    struct Case {
        const char* listed;
        UpdateFramework::CheckMode mode;
        QStringList expected;
        QList<QUrl> expectedPages;
    };
    // A background check that finds 1.3.0 shows nothing. Interactive checks show one message each,
    // with the download page only when the listing is newer and an empty QUrl otherwise. An older
    // listing (1.1.9) reads the same as an equal one and names the running version, not the listed
    // one.
    const Case cases[] = {
        {"1.3.0", UpdateFramework::CheckMode::background, {}, {}},
        {"1.3.0", UpdateFramework::CheckMode::interactive, {"Version 1.3.0 is available."}, {downloadPage}},
        {"1.2.0", UpdateFramework::CheckMode::interactive, {"You're up to date (1.2.0)."}, {QUrl()}},
        {"1.1.9", UpdateFramework::CheckMode::interactive, {"You're up to date (1.2.0)."}, {QUrl()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // Both records are cleared per case, so each comparison sees only that case's output.
        shown.clear();
        pages.clear();
        framework.readFeed(feedListing(c.listed), c.mode);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(pages, c.expectedPages);
    }
}

TEST_F(FeedUpdateFrameworkTest, TheWindowIsToldInAMessageBarWithTheDownloadPage) {
    QMainWindow window;
    window.show();
    // showInWindow is static and is given no window, yet the bar it makes is found through the
    // window just shown.
    FeedUpdateFramework::showInWindow(QStringLiteral("You're up to date (1.2.0)."), QUrl());
    MessageBar* bar = MessageBar::current(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("You're up to date (1.2.0)."));
    EXPECT_EQ(bar->kind(), MessageKind::success);
    // An empty page URL gives a success bar with no action button.
    EXPECT_EQ(bar->actionButton(), nullptr);

    FeedUpdateFramework::showInWindow(QStringLiteral("Version 1.3.0 is available."),
                                      QUrl(QStringLiteral("https://updates.example/downloads/cobalune/")));
    // The second call's bar is the one current now returns; a non-empty page adds a "Download
    // Page" action button.
    bar = MessageBar::current(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Version 1.3.0 is available."));
    ASSERT_NE(bar->actionButton(), nullptr);
    EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("Download Page"));
}

}  // namespace
