#pragma once
// Looks every few seconds, and whenever asked (the window gained focus),
// whether another program (cobalune-cli, a second copy) changed the data
// file; the store then delivers every watched collection again, so screens
// that list records show what is stored. One look at a time: a look waits
// behind a long write instead of piling up.
#include <QObject>

class ConcurrentStore;

class OutsideChangeWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int intervalMs = 2000;

    // The store must outlive the watch.
    explicit OutsideChangeWatch(ConcurrentStore& store, QObject* parent = nullptr);

    void checkNow();

protected:
    // Installed on the main window: it gaining focus is a look too, since
    // coming back from another program is when its changes are most likely.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ConcurrentStore& m_store;
    bool m_looking = false;
};
