#pragma once
// Waiting on a future from the thread that runs the event loop (cobalune-cli,
// tests, benchmarks): the loop keeps running, so continuations scheduled on
// this thread still run while it waits.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <type_traits>

// Spins the event loop until the future is done, then gives its result (or
// rethrows its failure). Queued events posted before it finished have been
// delivered by then.
template <class T>
T await(QFuture<T> future) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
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
