/*
 * Runs one thread that accepts loopback clients, connects each to the target port and copies bytes
 * both ways through queues of timed pieces. Client data gets a send time: the first piece of each
 * request gets now plus the delay, and later pieces get no earlier a time than that. Service data
 * leaves at once and marks the next client data as a new request. A single poll loop in run()
 * reads, writes, closes and accepts, and only that thread touches the connections. The destructor
 * stops it through FStop and joins it.
 */
#include "DelayProxy.h"

#include "BenchSupport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using TZegar = std::chrono::steady_clock;

// Bytes read from one side and not yet written to the other; reading stops above this, so a
// slow side holds the other back as a real connection would.
constexpr size_t kBufor = 8u << 20;

struct TPorcja {
    TZegar::time_point Kiedy;  // not written before this
    std::string Dane;
};

// One direction of a connection.
struct TKierunek {
    // Z is read from and Do is written to. The two directions of a connection hold the same two
    // sockets swapped, so closing each direction's Z closes both sockets once.
    int Z = -1;
    int Do = -1;
    std::deque<TPorcja> Kolejka;
    size_t Wyslane = 0;  // of the first piece
    // Bytes queued and not yet sent, across all pieces; this is the figure kBufor limits.
    size_t WBuforze = 0;
    TZegar::time_point Ostatni{};  // pieces leave in order: none before the one read earlier
    bool Koniec = false;           // the reading side has closed
    bool Zamkniety = false;        // and everything read has been written

    bool gotowyDoZapisu(TZegar::time_point teraz) const
    {
        return !Kolejka.empty() && Kolejka.front().Kiedy <= teraz;
    }
};

struct TPolaczenie {
    TKierunek DoUslugi;   // client to service: requests, held back
    TKierunek DoKlienta;  // service to client: answers, at once
    // Starts true so that a connection's first request is delayed. It is set true again whenever
    // the service sends data.
    bool NoweZapytanie = true;
    bool Martwe = false;
};

// Called only after the connect to the service, so that connect blocks while the later reads and
// writes never do.
void nieblokujacy(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    // Small pieces go out at once: waiting to fill a segment would add delays of its own.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Returns the connected socket, or -1 when either socket or connect fails.
int polaczZUsluga(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Reads what `k.Z` has; the pieces leave at `kiedy(teraz)`. False when the connection broke.
template <typename F>
bool czytaj(TKierunek& k, TZegar::time_point teraz, F kiedy)
{
    char bufor[64 * 1024];
    const ssize_t n = ::recv(k.Z, bufor, sizeof bufor, 0);
    // Zero bytes is an orderly close: Koniec stops further POLLIN, and pisz passes the close on
    // once the queue drains.
    if (n == 0) {
        k.Koniec = true;
        return true;
    }
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    // Ostatni keeps later pieces behind the delayed first one. With a 100 ms delay, a request
    // arriving in chunks at 0 ms and 3 ms gets the times 100 and max(100, 3) = 100, so both leave
    // together and in order.
    k.Ostatni = std::max(k.Ostatni, kiedy(teraz));
    k.Kolejka.push_back({k.Ostatni, std::string(bufor, static_cast<size_t>(n))});
    k.WBuforze += static_cast<size_t>(n);
    return true;
}

bool pisz(TKierunek& k, TZegar::time_point teraz)
{
    while (k.gotowyDoZapisu(teraz)) {
        TPorcja& p = k.Kolejka.front();
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE
        // in the process.
        const ssize_t n = ::send(k.Do, p.Dane.data() + k.Wyslane, p.Dane.size() - k.Wyslane, MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        k.Wyslane += static_cast<size_t>(n);
        k.WBuforze -= static_cast<size_t>(n);
        // A partial send means the socket is full; the rest waits for a later pass.
        if (k.Wyslane < p.Dane.size())
            return true;
        k.Kolejka.pop_front();
        k.Wyslane = 0;
    }
    // The reader's close is passed on only once everything read has been sent, and only once.
    if (k.Koniec && k.Kolejka.empty() && !k.Zamkniety) {
        ::shutdown(k.Do, SHUT_WR);
        k.Zamkniety = true;
    }
    return true;
}

}  // namespace

// Binding with a zeroed port lets the system pick a free one, which getsockname reads back. Any
// failed step ends the benchmark.
TBenchDelayProxy::TBenchDelayProxy(int targetPort, int delayMs) : FTarget(targetPort), FDelayMs(delayMs)
{
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FListen, 64) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        BenchFail(QStringLiteral("the delaying proxy cannot listen on loopback"));
    FPort = ntohs(a.sin_port);
    ::fcntl(FListen, F_SETFL, ::fcntl(FListen, F_GETFL) | O_NONBLOCK);
    FThread = std::thread([this] { run(); });
}

TBenchDelayProxy::~TBenchDelayProxy()
{
    // run checks FStop at the top of each pass, and poll waits at most 50 ms, so the join returns
    // within about one pass.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
    ::close(FListen);
}

void TBenchDelayProxy::run()
{
    const auto zwloka = std::chrono::milliseconds(FDelayMs);
    std::vector<std::unique_ptr<TPolaczenie>> polaczenia;
    std::vector<pollfd> fds;
    while (!FStop) {
        TZegar::time_point teraz = TZegar::now();
        // Two entries per connection (client, service) after the listening socket.
        fds.assign(1, pollfd{FListen, POLLIN, 0});
        // 50 ms bounds each sleep so that FStop is seen soon. The bound shrinks to the time until
        // the earliest queued piece is due, rounded up so poll does not wake just before it.
        int czekaj = 50;
        for (const auto& p : polaczenia) {
            short klient = 0, usluga = 0;
            // z collects the events of the socket this direction reads, and d those of the socket
            // it writes. For DoKlienta these are the service and client sockets, the reverse of
            // DoUslugi.
            for (const TKierunek* k : {&p->DoUslugi, &p->DoKlienta}) {
                short& z = k == &p->DoUslugi ? klient : usluga;
                short& d = k == &p->DoUslugi ? usluga : klient;
                // Reading pauses at kBufor (8 MiB) queued, which leaves the data in the kernel and
                // slows the sender.
                if (!k->Koniec && k->WBuforze < kBufor)
                    z |= POLLIN;
                if (k->gotowyDoZapisu(teraz))
                    d |= POLLOUT;
                else if (!k->Kolejka.empty())
                    czekaj = std::min<int>(
                        czekaj, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(k->Kolejka.front().Kiedy - teraz)
                                                     .count()));
            }
            fds.push_back({p->DoUslugi.Z, klient, 0});
            fds.push_back({p->DoKlienta.Z, usluga, 0});
        }
        if (::poll(fds.data(), fds.size(), std::max(czekaj, 0)) < 0 && errno != EINTR)
            break;
        teraz = TZegar::now();
        // This pass must come before dead connections are erased and new ones accepted. Entries 1
        // + 2i and 2 + 2i of fds belong to polaczenia[i] only in the order fds was built.
        for (size_t i = 0; i < polaczenia.size(); ++i) {
            TPolaczenie& p = *polaczenia[i];
            const short klient = fds[1 + 2 * i].revents, usluga = fds[2 + 2 * i].revents;
            bool dobrze = true;
            // POLLHUP and POLLERR also lead to a recv, which reports the close or the error.
            if (klient & (POLLIN | POLLHUP | POLLERR))
                dobrze = czytaj(p.DoUslugi, teraz, [&](TZegar::time_point t) {
                    if (!p.NoweZapytanie)
                        return t;
                    p.NoweZapytanie = false;
                    ++FDelayed;
                    return t + zwloka;
                });
            if (dobrze && (usluga & (POLLIN | POLLHUP | POLLERR)))
                dobrze = czytaj(p.DoKlienta, teraz, [&](TZegar::time_point t) {
                    // The service answered: whatever the client sends next is a new request.
                    p.NoweZapytanie = true;
                    return t;
                });
            // Writing runs on every pass, not only on POLLOUT, because a piece can become due
            // while no socket event comes.
            dobrze = dobrze && pisz(p.DoUslugi, teraz) && pisz(p.DoKlienta, teraz);
            p.Martwe = !dobrze || (p.DoUslugi.Zamkniety && p.DoKlienta.Zamkniety);
        }
        for (auto it = polaczenia.begin(); it != polaczenia.end();) {
            if ((*it)->Martwe) {
                ::close((*it)->DoUslugi.Z);
                ::close((*it)->DoKlienta.Z);
                it = polaczenia.erase(it);
            } else {
                ++it;
            }
        }
        // Accepts every pending client until accept fails on the non-blocking socket. A client
        // whose service connection fails is closed at once.
        if (fds[0].revents & POLLIN) {
            for (int klient; (klient = ::accept(FListen, nullptr, nullptr)) >= 0;) {
                const int usluga = polaczZUsluga(FTarget);
                if (usluga < 0) {
                    ::close(klient);
                    continue;
                }
                nieblokujacy(klient);
                nieblokujacy(usluga);
                auto p = std::make_unique<TPolaczenie>();
                p->DoUslugi.Z = klient;
                p->DoUslugi.Do = usluga;
                p->DoKlienta.Z = usluga;
                p->DoKlienta.Do = klient;
                polaczenia.push_back(std::move(p));
            }
        }
    }
    for (const auto& p : polaczenia) {
        ::close(p->DoUslugi.Z);
        ::close(p->DoKlienta.Z);
    }
}
