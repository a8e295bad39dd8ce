#pragma once
// Connects the program to an update framework: tells it where the feed is,
// how often to look, and when to look now. The program does no update work
// of its own; the framework reads the feed and tells the user.
#include <QFuture>
#include <QString>
#include <QUrl>
#include <memory>

// The facility that reads the maker's update feed. Configuration calls throw
// AppError when the framework cannot take them; a check's future fails when
// the check cannot be carried out (for example an unreachable feed).
class UpdateFramework {
public:
    enum class CheckMode {
        background,   // says nothing to the user
        interactive,  // tells the user what it found, including "no update"
    };

    virtual ~UpdateFramework() = default;
    virtual void setFeedUrl(const QUrl& url) = 0;
    virtual void setScheduledCheckInterval(int seconds) = 0;
    virtual QFuture<void> checkNow(CheckMode mode) = 0;
};

class UpdateService {
public:
    static constexpr int scheduledCheckIntervalSeconds = 86400;
    static inline const QString feedPath = QStringLiteral("/downloads/cobalune/appcast.xml");
    // QSettings key naming the host of the maker's web server.
    static inline const QString feedHostSetting = QStringLiteral("update_host");
    static inline const QString defaultFeedHost = QStringLiteral("updates.penderak.example");

    // https://<host>/downloads/cobalune/appcast.xml, host from the preferences.
    static QUrl configuredFeedUrl();
    static QUrl feedUrlForHost(const QString& host);

    // The shared service the boot starts. It has no framework until one is
    // given; without one, initialize does nothing and checkForUpdates fails.
    static UpdateService& instance();

    explicit UpdateService(std::shared_ptr<UpdateFramework> framework = {}, QUrl feedUrl = configuredFeedUrl());

    void setFramework(std::shared_ptr<UpdateFramework> framework);

    // Feed address, daily schedule, background check now. Absorbs every
    // failure: the steps after a failing one are skipped, nothing is shown.
    QFuture<void> initialize();
    // Feed address again, then an interactive check now; failures reach the caller.
    QFuture<void> checkForUpdates();

private:
    std::shared_ptr<UpdateFramework> m_framework;
    QUrl m_feedUrl;
};
