// A slow network on loopback: a TCP proxy on a free 127.0.0.1 port in front of a local service
// that holds every request back for a fixed time before passing it on, as a distant server's
// round trip would. Answers pass at once. A new request is the first data a client sends on a
// connection, or the first it sends after the service has answered (the program's HTTP client
// sends no "Expect: 100-continue", so a request is never split by an interim answer).
#pragma once

#include <atomic>
#include <thread>

class TBenchDelayProxy {
public:
    // Forwards connections on port() to 127.0.0.1:`targetPort`, each request `delayMs` late.
    TBenchDelayProxy(int targetPort, int delayMs);
    ~TBenchDelayProxy();
    TBenchDelayProxy(const TBenchDelayProxy&) = delete;
    TBenchDelayProxy& operator=(const TBenchDelayProxy&) = delete;

    int port() const { return FPort; }
    // Requests held back so far.
    int delayed() const { return FDelayed; }

private:
    void run();

    int FTarget;
    int FDelayMs;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FDelayed{0};
    std::thread FThread;
};
