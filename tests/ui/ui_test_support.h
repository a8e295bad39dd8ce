#pragma once
// Helpers for widget tests: wait on the event loop for a condition.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <functional>

// Processes events until the condition holds or a generous safety limit
// passes (a broken test fails instead of hanging). Gives the condition.
inline bool spinUntil(const std::function<bool()>& condition, int limitMs = 10000) {
    QDeadlineTimer deadline(limitMs);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Processes events for a while, to give something that must not happen the chance to.
inline void spinFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
