/*
 * Wraps an optional update framework; the shared instance starts without one. initialize and
 * checkForUpdates each push the stored feed address before asking for a check. initialize turns
 * every failure, thrown or arriving through the future, into a finished future. checkForUpdates
 * hands thrown errors back as a failed future.
 */
#include "services/platform/update_service.h"

#include "models/app_error.h"

#include <QSettings>
#include <QFuture>

QUrl UpdateService::feedUrlForHost(const QString& host) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(feedPath);
    return url;
}

QUrl UpdateService::configuredFeedUrl() {
    const QString host = QSettings().value(feedHostSetting).toString().trimmed();
    return feedUrlForHost(host.isEmpty() ? defaultFeedHost : host);
}

UpdateService& UpdateService::instance() {
    // Built with the default arguments, so the feed address is read from the preferences once, on
    // first use; later changes to the setting do not reach this instance.
    static UpdateService shared;
    return shared;
}

UpdateService::UpdateService(std::shared_ptr<UpdateFramework> framework, QUrl feedUrl)
    : m_framework(std::move(framework)), m_feedUrl(std::move(feedUrl)) {}

void UpdateService::setFramework(std::shared_ptr<UpdateFramework> framework) { m_framework = std::move(framework); }

QFuture<void> UpdateService::initialize() {
    if (!m_framework) return QtFuture::makeReadyFuture();
    try {
        m_framework->setFeedUrl(m_feedUrl);
        m_framework->setScheduledCheckInterval(scheduledCheckIntervalSeconds);
        // The framework stays alive for the check even if it is replaced meanwhile.
        auto framework = m_framework;
        return framework->checkNow(UpdateFramework::CheckMode::background)
            .then([framework](QFuture<void> check) {
                try {
                    // waitForFinished rethrows the check's failure, which the catch drops, so the
                    // returned future completes normally either way.
                    check.waitForFinished();
                } catch (...) {
                    // An unreachable feed is the same as no update.
                }
            });
    } catch (...) {
        return QtFuture::makeReadyFuture();
    }
}

QFuture<void> UpdateService::checkForUpdates() {
    if (!m_framework) {
        return QtFuture::makeExceptionalFuture<void>(
            AppError(QStringLiteral("Updates cannot be checked: no update framework is available.")));
    }
    try {
        m_framework->setFeedUrl(m_feedUrl);
        return m_framework->checkNow(UpdateFramework::CheckMode::interactive);
    } catch (...) {
        return QtFuture::makeExceptionalFuture<void>(std::current_exception());
    }
}
