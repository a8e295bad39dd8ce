#pragma once
// Hears, on a connection and a thread of its own, which collections other
// processes wrote to the shared database (LISTEN on the change channel), so
// their saves reach this process's watchers at once. A lost connection is
// reported and tried again every second until it is back.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <thread>

class PostgresListener {
public:
    struct Handlers {
        // Collections another connection committed writes to.
        std::function<void(const QStringList&)> changed;
        // The connection is gone (message to show); called once per loss.
        std::function<void(const QString&)> lost;
        // Listening again after a loss: what was missed meanwhile is unknown.
        std::function<void()> regained;
        // The store's own connection, whose notifications it has heard of already.
        std::function<int()> ownPid;
        // The first connection was tried: listening, or reported lost. Also
        // called when the listener stops, so nobody waits for it for ever.
        std::function<void()> tried;
    };

    PostgresListener(QString conninfo, Handlers handlers);
    ~PostgresListener();  // stops listening and waits for the thread
    PostgresListener(const PostgresListener&) = delete;
    PostgresListener& operator=(const PostgresListener&) = delete;

private:
    void run();
    // Sleeps up to ms, waking early when stopped; gives whether to go on.
    bool pause(int ms);

    const QString m_conninfo;
    const Handlers m_handlers;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
