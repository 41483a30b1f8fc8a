/*
 * A scripted HTTP/1.1 peer. On each accepted connection, serve reads the request head and a
 * Content-Length body, records the request under the mutex, asks the handler for a reply and
 * writes it with "Connection: close". When the reply has a stream function, serve writes only the
 * status line and headers; that function writes the rest through a Stream. The Stream's sends and
 * waits check the listener's stop flag, so stopping ends even an endless drip or stall. serve runs
 * on the listener's thread, so requests() copies the log under the same mutex.
 */
#include "FakeHttpServer.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Names are stored lower-cased, so the caller passes a lower-cased name; the first match wins, and
// a missing header gives an empty array.
QByteArray FakeHttpServer::Request::header(const QByteArray& lowerName) const
{
    for (const auto& h : headers)
        if (h.first == lowerName)
            return h.second;
    return {};
}

bool FakeHttpServer::Stream::send(const QByteArray& data)
{
    // Writes are non-blocking after a 50 ms wait for room, so a full socket buffer never holds up
    // a stop request; EAGAIN is retried, while zero or any other error means the client has gone.
    for (qsizetype sent = 0; sent < data.size();) {
        if (FStop)
            return false;
        pollfd p{FFd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::send(FFd, data.constData() + sent, static_cast<size_t>(data.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Only a readable socket whose recv gives 0 (an orderly close) or an error counts as gone; a byte
// of data is consumed and counts as still there, and nothing within waitMs means still there.
bool FakeHttpServer::Stream::clientGone(int waitMs)
{
    pollfd p{FFd, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0)
        return false;
    char c;
    return ::recv(FFd, &c, 1, MSG_DONTWAIT) <= 0;
}

void FakeHttpServer::Stream::drip(int intervalMs)
{
    // Each round waits up to intervalMs for the client to leave, then sends one "x"; a failed send
    // ends the drip.
    while (!FStop && !clientGone(intervalMs))
        if (!send("x"))
            return;
}

void FakeHttpServer::Stream::stall()
{
    while (!FStop && !clientGone(50)) {
    }
}

QByteArray FakeHttpServer::Chunk(const QByteArray& data)
{
    // The size line is hexadecimal: a 26-byte piece becomes "1a\r\n", its bytes, then "\r\n".
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

FakeHttpServer::FakeHttpServer(Handler handler) : FHandler(std::move(handler))
{
    FListener.start([this](qintptr fd) { serve(static_cast<int>(fd)); });
}

FakeHttpServer::~FakeHttpServer() { FListener.stop(); }

QList<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
}

void FakeHttpServer::serve(int fd)
{
    QByteArray in;
    char buf[4096];
    qsizetype headEnd = -1;
    // A connection that closes before the blank line ending the head is dropped with no record and
    // no reply.
    while ((headEnd = in.indexOf("\r\n\r\n")) < 0) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        in.append(buf, n);
    }
    Request req;
    const QList<QByteArray> lines = in.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            req.headers.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing or unreadable Content-Length reads as 0; bytes already read past the head start
    // the body, and reading goes on until the declared length is reached.
    const qsizetype length = req.header("content-length").toLongLong();
    req.body = in.mid(headEnd + 4);
    while (req.body.size() < length) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        req.body.append(buf, n);
    }
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FRequests.append(req);
    }
    const Reply reply = FHandler(req);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    // A streamed reply carries no length, so only the connection's close marks its end.
    if (reply.stream) {
        out += "Connection: close\r\n\r\n";
        Stream stream(fd, FListener.stopping());
        if (stream.send(out))
            reply.stream(stream);
        return;
    }
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    // A HEAD reply still states the body's length but sends no body.
    if (req.method != "HEAD")
        out += reply.body;
    for (qsizetype sent = 0; sent < out.size();) {
        const ssize_t n = ::send(fd, out.constData() + sent, static_cast<size_t>(out.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}
