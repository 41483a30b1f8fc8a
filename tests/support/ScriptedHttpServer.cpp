/*
 * Serves one scripted HTTP reply per loopback connection. The listener hands each accepted socket
 * to serve, which reads only the request head, logs its target, looks up the reply set by ustaw
 * and writes status, headers and body. Replies and the target log share FMutex, because ustaw and
 * zadania run on the test's thread while serve runs on the listener's. A reply with WstrzymajPo
 * parks serve on FWznow until wznow or the listener's stop. The destructor's stop callback calls
 * wznow, so a held reply cannot keep that thread waiting.
 */
#include "ScriptedHttpServer.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
namespace {
// On Windows, send gets no extra flag.
constexpr int kNoSignal = 0;
}  // namespace
#else
#include <sys/socket.h>
namespace {
// MSG_NOSIGNAL keeps a write to a peer that has closed from raising SIGPIPE in the test process.
constexpr int kNoSignal = MSG_NOSIGNAL;
}  // namespace
#endif

namespace {
// Loops until every byte is out, since send may write fewer than asked. Each call is capped at 1
// MiB so the count fits send's int parameter. A zero or negative return gives false and leaves the
// rest unsent.
bool sendAll(qintptr fd, const char* data, qint64 size)
{
    for (qint64 sent = 0; sent < size;) {
        const auto n = ::send(fd, data + sent, static_cast<int>(qMin<qint64>(size - sent, 1 << 20)), kNoSignal);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}
}  // namespace

TScriptedHttpServer::TScriptedHttpServer()
{
    FListener.start([this](qintptr fd) { serve(fd); });
}

TScriptedHttpServer::~TScriptedHttpServer()
{
    // A held body waits for wznow(); let it go so the listener's thread can end.
    FListener.stop([this] { wznow(); });
}

QByteArray TScriptedHttpServer::base() const { return "http://127.0.0.1:" + QByteArray::number(port()); }

void TScriptedHttpServer::ustaw(const QByteArray& path, const TOdpowiedz& odpowiedz)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FOdpowiedzi.insert(path, odpowiedz);
}

void TScriptedHttpServer::wznow()
{
    std::lock_guard<std::mutex> lock(FMutex);
    // The flag, not only the notify, releases a serve that starts waiting after wznow, because
    // wait checks its predicate first.
    FWznowiono = true;
    FWznow.notify_all();
}

QList<QByteArray> TScriptedHttpServer::zadania() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FZadania;
}

void TScriptedHttpServer::serve(qintptr fd)
{
    QByteArray in;
    char buf[4096];
    while (!in.contains("\r\n\r\n")) {
        if (!TLoopbackListener::readable(fd, 5000))
            return;
        const auto n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        in.append(buf, n);
    }
    // The target is the second space-separated field of the request line, so "GET /a.exe HTTP/1.1"
    // gives "/a.exe". A line without that field gives an empty target. Any request body is left
    // unread.
    const QByteArray target = in.left(in.indexOf("\r\n")).split(' ').value(1);
    TOdpowiedz r;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FZadania.append(target);
        const auto it = FOdpowiedzi.constFind(target);
        if (it != FOdpowiedzi.constEnd()) {
            r = *it;
        } else {
            r.Status = 404;
            r.Body = "not found";
        }
    }
    // Every status of 300 or above gets the reason "Error", whatever the code.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.Status) + (r.Status < 300 ? " OK" : " Error") + "\r\n";
    if (r.Dlugosc)
        head += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head.constData(), head.size()))
        return;
    // end is where the body stops. With ZerwijPo 10 and a 100-byte body it is 10. A ZerwijPo of
    // 500 is clamped to 100.
    const qint64 end = r.ZerwijPo >= 0 ? qMin<qint64>(r.ZerwijPo, r.Body.size()) : r.Body.size();
    qint64 pos = 0;
    // With WstrzymajPo 4 and end 10, four bytes go out, serve waits, and bytes 4 to 9 follow. A
    // hold at or past end is skipped, and the body goes out in one piece.
    if (r.WstrzymajPo >= 0 && r.WstrzymajPo < end) {
        if (!sendAll(fd, r.Body.constData(), r.WstrzymajPo))
            return;
        pos = r.WstrzymajPo;
        std::unique_lock<std::mutex> lock(FMutex);
        FWstrzymany = true;
        FWznow.wait(lock, [this] { return FWznowiono || FListener.stopping(); });
        // Cleared so the next held reply waits for its own wznow.
        FWznowiono = false;
        FWstrzymany = false;
    }
    sendAll(fd, r.Body.constData() + pos, end - pos);
    // A cut body with a length ends in an orderly close (the length tells it is short); without
    // one only a reset, as a dropped line gives, can tell it from the end of the body.
    if (r.ZerwijPo >= 0 && !r.Dlugosc) {
        // Linger on with a zero timeout makes the close that follows send a reset instead of an
        // orderly end.
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    }
}
