// A scripted HTTP peer on a free loopback port, for replies the emulator never gives
// (a copy that is still pending). One connection at a time, each closed after its reply.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class FakeHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased
        QByteArray body;
        QByteArray header(const QByteArray& lowerName) const;
    };
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return FPort; }
    QList<Request> requests() const;

private:
    void run();
    void serve(int fd);

    Handler FHandler;
    int FListen = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    QList<Request> FRequests;
    std::thread FThread;
};
