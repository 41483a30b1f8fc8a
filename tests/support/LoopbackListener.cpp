/*
 * Opens a loopback listening socket on a port the kernel picks. start runs a thread that waits for
 * a connection, accepts one at a time, hands it to the serve function and closes it once serve
 * returns. stop sets the flag that the loop and any long exchange check, joins the thread and only
 * then closes the listening socket, so the socket outlives every exchange.
 */
#include "LoopbackListener.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
using socklen_t = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

TLoopbackListener::TLoopbackListener()
{
#ifdef Q_OS_WIN
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
#endif
    FListen = static_cast<qintptr>(::socket(AF_INET, SOCK_STREAM, 0));
    const int one = 1;
    ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(FListen, 8) == 0 &&
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        FPort = ntohs(a.sin_port);
}

TLoopbackListener::~TLoopbackListener() { stop(); }

void TLoopbackListener::start(Serve serve)
{
    FThread = std::thread([this, serve = std::move(serve)] {
        // The 50 ms wait caps how long an idle loop takes to see the stop flag.
        while (!FStop) {
            if (!readable(FListen, 50))
                continue;
            const qintptr fd = static_cast<qintptr>(::accept(FListen, nullptr, nullptr));
            if (fd >= 0) {
                serve(fd);
                close(fd);
            }
        }
    });
}

void TLoopbackListener::stop(const std::function<void()>& wake)
{
    FStop = true;
    if (wake)
        wake();
    // Before start, or after a first stop, there is no thread to join and FListen is already -1,
    // so a second call does nothing more.
    if (FThread.joinable())
        FThread.join();
    if (FListen >= 0) {
        close(FListen);
        FListen = -1;
    }
}

bool TLoopbackListener::readable(qintptr fd, int ms)
{
#ifndef Q_OS_WIN
    // poll has no limit on the descriptor's number, unlike select's fixed set.
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
#else
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    // The wait is split into seconds and microseconds: 50 ms gives 0 s and 50000 µs.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return ::select(static_cast<int>(fd + 1), &set, nullptr, nullptr, &tv) > 0;
#endif
}

void TLoopbackListener::close(qintptr fd)
{
#ifdef Q_OS_WIN
    ::closesocket(static_cast<SOCKET>(fd));
#else
    ::close(static_cast<int>(fd));
#endif
}
