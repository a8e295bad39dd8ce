#pragma once
// Helpers every test can use to wait for futures and queued events without
// blocking the event loop that delivers them.
#include "models/app_error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <functional>

// Spins the event loop until the future is done, then gives its result (or
// rethrows its failure). Queued events posted before it finished have been
// delivered by then.
template <class T>
T await(QFuture<T> future) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished()) loop.exec();
    }
    QCoreApplication::processEvents();
    if constexpr (std::is_void_v<T>) {
        future.waitForFinished();
    } else {
        return future.result();
    }
}

// The message of the failure the future ends with, or an empty text when it succeeds.
template <class T>
QString awaitError(QFuture<T> future) {
    try {
        await(future);
    } catch (...) {
        return errorMessage(std::current_exception());
    }
    return {};
}

// Processes events until the condition holds or a generous safety limit
// passes (so a broken test fails instead of hanging). Gives the condition.
inline bool spinUntil(const std::function<bool()>& condition, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}
