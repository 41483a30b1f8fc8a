#include "ScriptedHttpServer.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
using socklen_t = int;
namespace {
void closeSocket(qintptr fd) { ::closesocket(static_cast<SOCKET>(fd)); }
constexpr int kNoSignal = 0;
}  // namespace
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
namespace {
void closeSocket(qintptr fd) { ::close(static_cast<int>(fd)); }
constexpr int kNoSignal = MSG_NOSIGNAL;
}  // namespace
#endif

namespace {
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

bool readable(qintptr fd, int ms)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return ::select(static_cast<int>(fd + 1), &set, nullptr, nullptr, &tv) > 0;
}
}  // namespace

TScriptedHttpServer::TScriptedHttpServer()
{
#ifdef Q_OS_WIN
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
#endif
    FListen = static_cast<qintptr>(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(FListen, 8) == 0 &&
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        FPort = ntohs(a.sin_port);
    FThread = std::thread([this] { run(); });
}

TScriptedHttpServer::~TScriptedHttpServer()
{
    FStop = true;
    wznow();
    FThread.join();
    closeSocket(FListen);
}

QByteArray TScriptedHttpServer::base() const { return "http://127.0.0.1:" + QByteArray::number(FPort); }

void TScriptedHttpServer::ustaw(const QByteArray& path, const TOdpowiedz& odpowiedz)
{
    std::lock_guard<std::mutex> lock(FMutex);
    FOdpowiedzi.insert(path, odpowiedz);
}

void TScriptedHttpServer::wznow()
{
    std::lock_guard<std::mutex> lock(FMutex);
    FWznowiono = true;
    FWznow.notify_all();
}

QList<QByteArray> TScriptedHttpServer::zadania() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FZadania;
}

void TScriptedHttpServer::run()
{
    while (!FStop) {
        if (!readable(FListen, 50))
            continue;
        const qintptr fd = static_cast<qintptr>(::accept(FListen, nullptr, nullptr));
        if (fd >= 0) {
            serve(fd);
            closeSocket(fd);
        }
    }
}

void TScriptedHttpServer::serve(qintptr fd)
{
    QByteArray in;
    char buf[4096];
    while (!in.contains("\r\n\r\n")) {
        if (!readable(fd, 5000))
            return;
        const auto n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        in.append(buf, n);
    }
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
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.Status) + (r.Status < 300 ? " OK" : " Error") + "\r\n";
    if (r.Dlugosc)
        head += "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head.constData(), head.size()))
        return;
    const qint64 end = r.ZerwijPo >= 0 ? qMin<qint64>(r.ZerwijPo, r.Body.size()) : r.Body.size();
    qint64 pos = 0;
    if (r.WstrzymajPo >= 0 && r.WstrzymajPo < end) {
        if (!sendAll(fd, r.Body.constData(), r.WstrzymajPo))
            return;
        pos = r.WstrzymajPo;
        std::unique_lock<std::mutex> lock(FMutex);
        FWstrzymany = true;
        FWznow.wait(lock, [this] { return FWznowiono || FStop; });
        FWznowiono = false;
        FWstrzymany = false;
    }
    sendAll(fd, r.Body.constData() + pos, end - pos);
    // A cut body with a length ends in an orderly close (the length tells it is short); without
    // one only a reset, as a dropped line gives, can tell it from the end of the body.
    if (r.ZerwijPo >= 0 && !r.Dlugosc) {
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    }
}
