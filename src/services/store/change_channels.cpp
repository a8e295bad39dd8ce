/*
 * Connects subscribers to per-collection change channels. A ChannelListener holds one subscriber's
 * callback and context. Under the listener's mutex, start posts the initial event and then joins
 * its channel; deliver posts each later event, and cancel sets the flag and then leaves.
 * ChangeChannels keeps the channels and their listener pointers under its own mutex and returns
 * copies, so a publisher can deliver without holding that lock. Locks are taken listener first,
 * then channels: start holds both, and cancel releases its own before it leaves.
 */
#include "services/store/change_channels.h"

#include <QMutexLocker>
#include <algorithm>

ChannelListener::ChannelListener(QString collection, QObject* context,
                                 std::function<void(const DocListEvent&)> onEvent,
                                 std::weak_ptr<ChangeChannels> channels)
    : m_collection(std::move(collection)),
      m_context(context),
      m_onEvent(std::move(onEvent)),
      m_channels(std::move(channels)) {
    // Runs inside the context's destructor, on its thread: once it holds the
    // mutex no worker can post to the dying object any more.
    m_contextDestroyed = QObject::connect(context, &QObject::destroyed, [this] { cancel(); });
}

void ChannelListener::start(const DocListEvent& initial) {
    QMutexLocker lock(&m_mutex);
    if (m_cancelled) return;
    post(initial);
    if (auto channels = m_channels.lock()) channels->join(shared_from_this());
}

void ChannelListener::deliver(const DocListEvent& event) {
    QMutexLocker lock(&m_mutex);
    if (!m_cancelled) post(event);
}

void ChannelListener::post(const DocListEvent& event) {
    QMetaObject::invokeMethod(
        m_context,
        [self = shared_from_this(), event] {
            if (!self->isCancelled()) self->m_onEvent(event);
        },
        Qt::QueuedConnection);
}

void ChannelListener::cancel() {
    {
        QMutexLocker lock(&m_mutex);
        // A second cancel does nothing, for example the handle's after the context's destruction.
        if (m_cancelled) return;
        m_cancelled = true;
    }
    QObject::disconnect(m_contextDestroyed);
    if (auto channels = m_channels.lock()) channels->leave(this);
}

bool ChannelListener::isCancelled() const {
    QMutexLocker lock(&m_mutex);
    return m_cancelled;
}

ChangeChannels::Channel* ChangeChannels::find(const QString& collection) {
    auto it = std::find_if(m_channels.begin(), m_channels.end(),
                           [&](const Channel& c) { return c.collection == collection; });
    return it == m_channels.end() ? nullptr : &*it;
}

const ChangeChannels::Channel* ChangeChannels::find(const QString& collection) const {
    return const_cast<ChangeChannels*>(this)->find(collection);
}

void ChangeChannels::ensureChannel(const QString& collection) {
    QMutexLocker lock(&m_mutex);
    if (!find(collection)) m_channels.push_back(Channel{collection, {}});
}

bool ChangeChannels::hasChannel(const QString& collection) const {
    QMutexLocker lock(&m_mutex);
    return find(collection) != nullptr;
}

QStringList ChangeChannels::channelCollections() const {
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const auto& c : m_channels) names.append(c.collection);
    return names;
}

void ChangeChannels::join(const std::shared_ptr<ChannelListener>& listener) {
    QMutexLocker lock(&m_mutex);
    // Creates the channel as ensureChannel does, but under the same lock as the push, so the two
    // steps cannot be separated.
    if (!find(listener->collection())) m_channels.push_back(Channel{listener->collection(), {}});
    find(listener->collection())->listeners.push_back(listener);
}

void ChangeChannels::leave(const ChannelListener* listener) {
    QMutexLocker lock(&m_mutex);
    if (Channel* channel = find(listener->collection())) {
        std::erase_if(channel->listeners, [&](const auto& l) { return l.get() == listener; });
    }
}

std::vector<std::shared_ptr<ChannelListener>> ChangeChannels::listeners(const QString& collection) const {
    QMutexLocker lock(&m_mutex);
    const Channel* channel = find(collection);
    return channel ? channel->listeners : std::vector<std::shared_ptr<ChannelListener>>{};
}
