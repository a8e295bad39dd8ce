#include "services/store/outside_change_watch.h"

#include "services/store/concurrent_store.h"

#include <QEvent>
#include <QTimer>

OutsideChangeWatch::OutsideChangeWatch(ConcurrentStore& store, QObject* parent)
    : QObject(parent), m_store(store) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &OutsideChangeWatch::checkNow);
    timer->start(intervalMs);
}

bool OutsideChangeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate) checkNow();
    return QObject::eventFilter(watched, event);
}

void OutsideChangeWatch::checkNow() {
    if (m_looking) return;
    m_looking = true;
    // A look that failed (the file busy, say) is simply taken again at the next tick.
    m_store.refreshIfChangedElsewhere().then(this, [this](QFuture<bool>) { m_looking = false; });
}
