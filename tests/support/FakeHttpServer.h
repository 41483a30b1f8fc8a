// A scripted HTTP peer on a free loopback port, for replies the emulator never gives (a copy
// that is still pending, a body that never ends, a drip, a stall). One connection at a time,
// each closed after its reply.
#pragma once

#include "LoopbackListener.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <atomic>
#include <functional>
#include <mutex>

class FakeHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased
        QByteArray body;
        QByteArray header(const QByteArray& lowerName) const;
    };
    // The rest of a reply written piece by piece, after the status line and `headers` (no
    // Content-Length is added then). Ends when the client goes or the server stops.
    class Stream {
    public:
        // False once the client has gone or the server stops.
        bool send(const QByteArray& data);
        // Sends one byte every `intervalMs` until the client gives up.
        void drip(int intervalMs);
        // Sends nothing more and waits until the client gives up.
        void stall();
        bool stopping() const { return FStop; }

    private:
        friend class FakeHttpServer;
        Stream(int fd, const std::atomic<bool>& stop) : FFd(fd), FStop(stop) {}
        bool clientGone(int waitMs);
        int FFd;
        const std::atomic<bool>& FStop;
    };
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        std::function<void(Stream&)> stream{};
    };
    // One piece of a chunked body (the reply's headers then carry "Transfer-Encoding: chunked").
    static QByteArray Chunk(const QByteArray& data);
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeHttpServer(Handler handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int port() const { return FListener.port(); }
    QList<Request> requests() const;

private:
    void serve(int fd);

    Handler FHandler;
    mutable std::mutex FMutex;
    QList<Request> FRequests;
    TLoopbackListener FListener;
};
