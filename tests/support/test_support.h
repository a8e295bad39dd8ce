#pragma once
// Helpers every test can use to wait for futures and queued events without
// blocking the event loop that delivers them.
#include "models/app_error.h"
#include "models/await.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <functional>
#include <ostream>

// Readable failure output: texts as text, not as lists of UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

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

// Processes events for a while, to give something that must not happen the chance to.
inline void spinFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
