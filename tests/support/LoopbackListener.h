// The plumbing every scripted peer of the tests shares: a listening socket on a free loopback
// port and a thread that takes one connection at a time, hands it to the peer's own exchange
// and closes it afterwards. The peers differ only in what they say on the connection.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <thread>

class TLoopbackListener {
public:
    using Serve = std::function<void(qintptr fd)>;

    TLoopbackListener();
    // Stops if the owner has not (the owner should stop first: its exchange uses its members).
    ~TLoopbackListener();
    TLoopbackListener(const TLoopbackListener&) = delete;
    TLoopbackListener& operator=(const TLoopbackListener&) = delete;

    // Begins taking connections; `serve` runs on the listener's thread, one connection at a time.
    void start(Serve serve);
    // Asks the exchange under way to end, calls `wake` (for an exchange that waits on something of
    // its owner), waits for the thread and closes the socket. Safe to call twice.
    void stop(const std::function<void()>& wake = {});

    int port() const { return FPort; }
    // True once stop() began; a long exchange polls it.
    const std::atomic<bool>& stopping() const { return FStop; }

    // True when `fd` has something to read (or was closed) within `ms`.
    static bool readable(qintptr fd, int ms);
    static void close(qintptr fd);

private:
    qintptr FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
