/*
 * Checks an update feed over HTTPS. checkNow downloads the feed with a timeout and a size cap, and
 * readFeed asks UpdateFeed for the newest listed version. In interactive mode the notifier then
 * reports either the newer version with its download page or that the running one is current. The
 * timer started by setScheduledCheckInterval runs background checks, which read the feed but
 * report nothing. Each check returns a QFuture that finishes with the request and carries any
 * network or feed error as an exception. showInWindow is the default notifier.
 */
#include "app/feed_update_framework.h"

#include "models/app_error.h"
#include "services/platform/update_feed.h"
#include "ui/widgets/message_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <memory>

namespace {
constexpr int feedTimeoutMs = 30000;
constexpr int newVersionShownMs = 12000;

// The window to tell: the active one, else the program's main window.
QWidget* windowToTell() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) return widget;
    return nullptr;
}
}  // namespace

FeedUpdateFramework::FeedUpdateFramework(QVersionNumber runningVersion, Notifier notifier, QObject* parent)
    : QObject(parent),
      m_network(new QNetworkAccessManager(this)),
      m_runningVersion(std::move(runningVersion)),
      m_notifier(std::move(notifier)) {
    // Intervals are whole seconds, so the coarse timer kind is precise enough.
    m_schedule.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_schedule, &QTimer::timeout, this, [this] { checkNow(CheckMode::background); });
}

void FeedUpdateFramework::setFeedUrl(const QUrl& url) {
    if (!url.isValid() || url.scheme() != u"https")
        throw AppError(QStringLiteral("The update feed address must be an https address."));
    m_feedUrl = url;
}

void FeedUpdateFramework::setScheduledCheckInterval(int seconds) {
    if (seconds <= 0) throw AppError(QStringLiteral("The update check interval must be positive."));
    // start() restarts a running timer, so a new interval replaces the old one and the next check
    // comes a full interval later.
    m_schedule.start(std::chrono::seconds(seconds));
}

QFuture<void> FeedUpdateFramework::checkNow(CheckMode mode) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // Without a feed address no request is made; the future is returned already finished with an
    // AppError.
    if (m_feedUrl.isEmpty()) {
        promise->setException(AppError(QStringLiteral("No update feed address has been set.")));
        promise->finish();
        return future;
    }
    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(feedTimeoutMs);
    // This policy refuses a redirect from https down to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // An aborted reply still emits finished, with an error, so an oversized feed is reported
        // as a failure instead of being read.
        if (received > UpdateFeed::maxFeedBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, promise, mode] {
        // deleteLater leaves the reply readable for the rest of this handler.
        reply->deleteLater();
        try {
            if (reply->error() != QNetworkReply::NoError)
                throw AppError(reply->errorString());
            readFeed(reply->readAll(), mode);
        } catch (...) {
            // The promise is shared into this lambda so it outlives checkNow; readFeed's own
            // exceptions land here too.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

void FeedUpdateFramework::readFeed(const QByteArray& feed, CheckMode mode) {
    const std::optional<QVersionNumber> newest = UpdateFeed::newestVersion(feed);
    // The feed is parsed before the mode test, so a bad feed fails background checks too, silently
    // except through the future.
    if (mode != CheckMode::interactive) return;
    if (newest && *newest > m_runningVersion)
        m_notifier(QStringLiteral("Version %1 is available.").arg(newest->toString()), downloadPage());
    else
        m_notifier(QStringLiteral("You're up to date (%1).").arg(m_runningVersion.toString()), QUrl());
}

QUrl FeedUpdateFramework::downloadPage() const { return m_feedUrl.resolved(QUrl(QStringLiteral("."))); }

void FeedUpdateFramework::showInWindow(const QString& text, const QUrl& downloadPage) {
    QWidget* window = windowToTell();
    // With no active window and no visible main window, the message is dropped.
    if (!window) return;
    // An empty page means no newer version, so there is a plain success bar with no button.
    if (downloadPage.isEmpty()) {
        MessageBar::show(window, text, MessageKind::success);
        return;
    }
    const auto openPage = [downloadPage] { QDesktopServices::openUrl(downloadPage); };
    MessageBar::show(window, text, MessageKind::notice, newVersionShownMs,
                     MessageAction{QStringLiteral("Download Page"), openPage});
}
