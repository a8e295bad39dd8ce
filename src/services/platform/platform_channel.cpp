/*
 * Keeps one process-wide table from channel name to host handler, guarded by a mutex. Each
 * invocation goes to whatever handler is registered under the channel's name at call time. Table
 * and mutex are function-local statics, built on first use.
 */
#include "services/platform/platform_channel.h"

#include <QHash>
#include <QMutex>

namespace {

QMutex& handlersMutex() {
    static QMutex mutex;
    return mutex;
}

QHash<QString, PlatformChannel::Handler>& handlers() {
    static QHash<QString, PlatformChannel::Handler> table;
    return table;
}

}  // namespace

void PlatformChannel::setHostHandler(const QString& channelName, Handler handler) {
    const QMutexLocker lock(&handlersMutex());
    if (handler)
        handlers().insert(channelName, std::move(handler));
    else
        handlers().remove(channelName);
}

QFuture<QString> PlatformChannel::invokeMethod(const QString& method, const QByteArray& argument) const {
    Handler handler;
    {
        const QMutexLocker lock(&handlersMutex());
        // The handler is copied out under the lock and called after the lock is released, so a
        // handler that registers or removes handlers does not block on the mutex.
        handler = handlers().value(m_name);
    }
    if (!handler)
        return QtFuture::makeExceptionalFuture<QString>(
            MissingHostError(QStringLiteral("No host handles %1 on this system.").arg(m_name)));
    try {
        return handler(method, argument);
    } catch (...) {
        return QtFuture::makeExceptionalFuture<QString>(std::current_exception());
    }
}
