// The update check: what it asks of the framework, which failures it absorbs,
// and how the feed is read.
#include "models/app_error.h"
#include "services/platform/update_feed.h"
#include "services/platform/update_service.h"

#include <QPromise>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records each framework call as a line of text, in call order, so tests can compare the whole
// sequence. failFeed makes setFeedUrl throw after recording, and failCheck makes checkNow return a
// failed future; this lets a test choose which step breaks.
class RecordingFramework : public UpdateFramework {
public:
    void setFeedUrl(const QUrl& url) override {
        calls << QStringLiteral("feed ") + url.toString();
        // The call is recorded before the throw, so a failing setFeedUrl still counts as one entry
        // in calls.
        if (failFeed) throw AppError(QStringLiteral("framework missing"));
    }
    void setScheduledCheckInterval(int seconds) override {
        calls << QStringLiteral("interval %1").arg(seconds);
    }
    QFuture<void> checkNow(CheckMode mode) override {
        calls << (mode == CheckMode::background ? QStringLiteral("check background")
                                                : QStringLiteral("check interactive"));
        if (failCheck)
            return QtFuture::makeExceptionalFuture<void>(AppError(QStringLiteral("feed unreachable")));
        return QtFuture::makeReadyFuture();
    }

    QStringList calls;
    bool failFeed = false;
    bool failCheck = false;
};

// Blocks with waitForFinished instead of spinning an event loop. That is enough here because the
// recording framework returns futures that are already finished. Gives the failure's message, or
// an empty text on success.
QString errorOf(QFuture<void> future) {
    try {
        future.waitForFinished();
    } catch (...) {
        return errorMessage(std::current_exception());
    }
    return {};
}

const QUrl feed(QStringLiteral("https://updates.example/downloads/cobalune/appcast.xml"));

// The expected sequence is the feed address, then the schedule, then a background check. 86400
// seconds is one day.
TEST(UpdateServiceTest, InitializeGivesTheFeedTheDailyScheduleAndChecksInTheBackground) {
    auto framework = std::make_shared<RecordingFramework>();
    UpdateService service(framework, feed);
    EXPECT_EQ(errorOf(service.initialize()), QString());
    EXPECT_EQ(framework->calls, (QStringList{QStringLiteral("feed ") + feed.toString(), "interval 86400",
                                             "check background"}));
}

// With failFeed set, calls stays at one entry, so a failure while setting the feed stops
// initialize before the interval and the check. An empty framework ({}) also ends in success, not
// in an error.
TEST(UpdateServiceTest, InitializeAbsorbsEveryFailureAndSkipsTheLaterSteps) {
    auto missing = std::make_shared<RecordingFramework>();
    missing->failFeed = true;
    EXPECT_EQ(errorOf(UpdateService(missing, feed).initialize()), QString());
    EXPECT_EQ(missing->calls.size(), 1);

    auto offline = std::make_shared<RecordingFramework>();
    offline->failCheck = true;
    EXPECT_EQ(errorOf(UpdateService(offline, feed).initialize()), QString());

    EXPECT_EQ(errorOf(UpdateService({}, feed).initialize()), QString());
}

// checkForUpdates sets the feed again on every call, which is why calls starts with it. Unlike
// initialize, it passes failures back: a failed check yields its message, a failed feed yields the
// feed's message before any check runs, and an empty framework yields some non-empty message.
TEST(UpdateServiceTest, CheckForUpdatesIsInteractiveAndPassesFailuresOn) {
    auto framework = std::make_shared<RecordingFramework>();
    UpdateService service(framework, feed);
    EXPECT_EQ(errorOf(service.checkForUpdates()), QString());
    EXPECT_EQ(framework->calls, (QStringList{QStringLiteral("feed ") + feed.toString(), "check interactive"}));

    framework->failCheck = true;
    EXPECT_EQ(errorOf(service.checkForUpdates()), QStringLiteral("feed unreachable"));
    framework->failFeed = true;
    EXPECT_EQ(errorOf(service.checkForUpdates()), QStringLiteral("framework missing"));
    EXPECT_FALSE(errorOf(UpdateService({}, feed).checkForUpdates()).isEmpty());
}

// Only the host varies; the scheme is https and the path is fixed.
TEST(UpdateServiceTest, FeedAddressIsHttpsOnTheGivenHost) {
    EXPECT_EQ(UpdateService::feedUrlForHost(QStringLiteral("updates.penderak.example")).toString(),
              QStringLiteral("https://updates.penderak.example/downloads/cobalune/appcast.xml"));
}

// newestVersion reads raw feed bytes and compares versions as numbers, so 1.10.0 beats 1.9.0. A
// version can come from a namespaced attribute, a namespaced element or a plain element. The
// version attribute on the rss element itself is never taken as a release.
TEST(UpdateFeedTest, FindsTheNewestListedVersion) {
    struct Case {
        const char* name;
        QByteArray feed;
        std::optional<QVersionNumber> newest;
    };
    const QByteArray head = R"(<?xml version="1.0"?><rss version="2.0" xmlns:u="urn:updates"><channel>)";
    const QByteArray tail = "</channel></rss>";
    const Case cases[] = {
        {"attribute in a namespace",
         head + R"(<item><enclosure url="https://x/a" u:version="1.3.0"/></item>)" + tail,
         QVersionNumber(1, 3, 0)},
        {"element", head + "<item><u:version>1.2.1</u:version></item>" + tail, QVersionNumber(1, 2, 1)},
        {"numeric, not textual, order",
         head + "<item><version>1.9.0</version></item><item><version>1.10.0</version></item>" + tail,
         QVersionNumber(1, 10, 0)},
        {"the rss element's own version is not a release", head + tail, std::nullopt},
        {"no items", head + "<title>Cobalune</title>" + tail, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateFeed::newestVersion(c.feed), c.newest);
    }
}

// Each input must throw AppError: an unclosed element, a feed carrying a DOCTYPE with an entity
// declaration, and input one byte over maxFeedBytes, which is refused even though it is only
// spaces.
TEST(UpdateFeedTest, RefusesMalformedFeedsAndDocumentTypes) {
    const QByteArray cases[] = {
        "<rss><channel><item><version>1.3.0</item></channel></rss>",
        R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY x SYSTEM "file:///etc/passwd">]><rss>&x;</rss>)",
        QByteArray(UpdateFeed::maxFeedBytes + 1, ' '),
    };
    for (const QByteArray& feedText : cases) EXPECT_THROW(UpdateFeed::newestVersion(feedText), AppError);
}

}  // namespace
