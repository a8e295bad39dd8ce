#pragma once
// The update framework of the desktop program: downloads the feed over
// HTTPS, compares the newest listed version with the running one and, in
// interactive mode only, tells the user what it found. Checks again on the
// scheduled interval while the program runs.
#include "services/platform/update_service.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <functional>

class QNetworkAccessManager;

class FeedUpdateFramework : public QObject, public UpdateFramework {
    Q_OBJECT
public:
    // Shows a finding to the user: its text and, when a newer version is
    // listed, the download page (empty otherwise).
    using Notifier = std::function<void(const QString& text, const QUrl& downloadPage)>;

    explicit FeedUpdateFramework(QVersionNumber runningVersion, Notifier notifier = showInWindow,
                                 QObject* parent = nullptr);

    void setFeedUrl(const QUrl& url) override;
    void setScheduledCheckInterval(int seconds) override;
    QFuture<void> checkNow(CheckMode mode) override;

    // Reads a downloaded feed (throws AppError when it cannot) and, in
    // interactive mode only, tells the user what it found.
    void readFeed(const QByteArray& feed, CheckMode mode);

    // The download page: the folder the feed lies in.
    QUrl downloadPage() const;

    // A message bar in the program's window, with a button that opens the
    // download page when there is one.
    static void showInWindow(const QString& text, const QUrl& downloadPage);

private:
    QNetworkAccessManager* m_network;
    QTimer m_schedule;
    QUrl m_feedUrl;
    QVersionNumber m_runningVersion;
    Notifier m_notifier;
};
