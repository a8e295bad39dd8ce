#pragma once
// The change channels of a store and the listeners on them. A channel is
// created the first time its collection is watched and lives as long as the
// store. Channels are published to from the store's worker thread while
// subscribers come and go on their own threads, so everything here locks.
#include "services/store/local_store.h"

#include <QMetaObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ChangeChannels;

// One subscriber of one collection: the context it is delivered on and its
// callback. Events reach the context's thread through its event queue, so
// they arrive in the order they were published.
class ChannelListener : public std::enable_shared_from_this<ChannelListener> {
public:
    ChannelListener(QString collection, QObject* context, std::function<void(const DocListEvent&)> onEvent,
                    std::weak_ptr<ChangeChannels> channels);

    const QString& collection() const { return m_collection; }

    // Worker side: delivers the initial event and joins the channel, both or
    // neither, so no write between the initial read and the joining is lost
    // or seen twice. Does nothing once cancelled.
    void start(const DocListEvent& initial);
    // Worker side: queues one event for the context's thread.
    void deliver(const DocListEvent& event);
    // Any thread: stops every later delivery and leaves the channel.
    void cancel();
    bool isCancelled() const;

private:
    void post(const DocListEvent& event);  // m_mutex held

    const QString m_collection;
    QObject* const m_context;
    const std::function<void(const DocListEvent&)> m_onEvent;
    const std::weak_ptr<ChangeChannels> m_channels;
    mutable QMutex m_mutex;
    bool m_cancelled = false;
    QMetaObject::Connection m_contextDestroyed;
};

class ChangeChannels {
public:
    // Creates the collection's channel when it has none yet.
    void ensureChannel(const QString& collection);
    bool hasChannel(const QString& collection) const;
    // Collections with a channel, in the order their channels were created.
    QStringList channelCollections() const;

    void join(const std::shared_ptr<ChannelListener>& listener);
    void leave(const ChannelListener* listener);
    std::vector<std::shared_ptr<ChannelListener>> listeners(const QString& collection) const;

private:
    struct Channel {
        QString collection;
        std::vector<std::shared_ptr<ChannelListener>> listeners;
    };
    Channel* find(const QString& collection);  // m_mutex held
    const Channel* find(const QString& collection) const;

    mutable QMutex m_mutex;
    std::vector<Channel> m_channels;  // few, in creation order
};

// The handle watch() returns; destroying it cancels.
class ChannelSubscription : public Subscription {
public:
    explicit ChannelSubscription(std::shared_ptr<ChannelListener> listener) : m_listener(std::move(listener)) {}
    ~ChannelSubscription() override { m_listener->cancel(); }
    void cancel() override { m_listener->cancel(); }

private:
    std::shared_ptr<ChannelListener> m_listener;
};
