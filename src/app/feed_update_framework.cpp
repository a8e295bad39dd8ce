#include "app/feed_update_framework.h"

#include "models/app_error.h"
#include "services/platform/update_feed.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <memory>

namespace {
constexpr int feedTimeoutMs = 30000;
}

FeedUpdateFramework::FeedUpdateFramework(QVersionNumber runningVersion, Notifier notifier, QObject* parent)
    : QObject(parent),
      m_network(new QNetworkAccessManager(this)),
      m_runningVersion(std::move(runningVersion)),
      m_notifier(std::move(notifier)) {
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
    m_schedule.start(std::chrono::seconds(seconds));
}

QFuture<void> FeedUpdateFramework::checkNow(CheckMode mode) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    if (m_feedUrl.isEmpty()) {
        promise->setException(AppError(QStringLiteral("No update feed address has been set.")));
        promise->finish();
        return future;
    }
    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(feedTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > UpdateFeed::maxFeedBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, promise, mode] {
        reply->deleteLater();
        try {
            if (reply->error() != QNetworkReply::NoError)
                throw AppError(QStringLiteral("The update feed could not be reached: %1").arg(reply->errorString()));
            readFeed(reply->readAll(), mode);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

void FeedUpdateFramework::readFeed(const QByteArray& feed, CheckMode mode) {
    const std::optional<QVersionNumber> newest = UpdateFeed::newestVersion(feed);
    if (mode != CheckMode::interactive) return;
    if (newest && *newest > m_runningVersion) {
        m_notifier(QStringLiteral("Update available"),
                   QStringLiteral("Cobalune %1 is available. You are using version %2.")
                       .arg(newest->toString(), m_runningVersion.toString()));
    } else {
        m_notifier(QStringLiteral("No update"), QStringLiteral("You are using the newest version of Cobalune (%1).")
                                                    .arg(m_runningVersion.toString()));
    }
}

void FeedUpdateFramework::showMessageBox(const QString& title, const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), title, text);
}
