// libcurl loaded on first use: nothing of it is mapped before the first call, and calls of every
// argument kind (long, pointer, 64-bit size) reach the real library unchanged.
#include "HttpClient.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {
// One loopback HTTP exchange: reads the request (headers and a Content-Length body), answers 201.
class TOneShotServer {
public:
    // The address starts zeroed, so binding asks for port 0 and the kernel picks a free loopback
    // port. getsockname then reads that port back for the test's URL.
    TOneShotServer()
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(FListen, 4), 0);
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
        // The thread starts only after listen(). A client that connects as soon as the constructor
        // returns waits in the backlog instead of being refused.
        FThread = std::thread([this] { serve(); });
    }
    // join() waits until the single exchange is over, so the socket is closed only after the
    // thread has finished with it.
    ~TOneShotServer()
    {
        FThread.join();
        ::close(FListen);
    }
    int port() const { return FPort; }
    std::string request;  // as received, valid after the exchange

private:
    void serve()
    {
        const int c = ::accept(FListen, nullptr, nullptr);
        if (c < 0)
            return;
        char buf[4096];
        // `want` stays npos until the blank line ending the headers has arrived. It then becomes
        // the total length expected. For example, headers ending at offset 80 with
        // "Content-Length: 3" give 80 + 4 + 3 = 87 bytes.
        size_t want = std::string::npos;
        while (want == std::string::npos || request.size() < want) {
            const ssize_t n = ::read(c, buf, sizeof buf);
            // End of stream or a read error stops reading, keeping whatever arrived so far.
            if (n <= 0)
                break;
            request.append(buf, static_cast<size_t>(n));
            const size_t end = request.find("\r\n\r\n");
            if (want == std::string::npos && end != std::string::npos) {
                const size_t cl = request.find("Content-Length: ");
                // stoul stops at the CR after the digits, so the text after the header does not
                // disturb the number. Without a Content-Length header the body counts as empty.
                want = end + 4 + (cl == std::string::npos ? 0 : std::stoul(request.substr(cl + 16)));
            }
        }
        // The reply is always the same: status 201 with a five-byte body. Closing the connection
        // afterwards marks its end.
        const std::string answer = "HTTP/1.1 201 Created\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
        [[maybe_unused]] const ssize_t w = ::write(c, answer.data(), answer.size());
        ::close(c);
    }
    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
};

// With RTLD_NOLOAD, dlopen only returns a handle if the library is already mapped in the process;
// it never loads it.
bool curlMapped() { return dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr; }
}  // namespace

TEST(LazyCurl, LoadsOnFirstUseAndForwardsEveryArgumentKind)
{
    // Checked before this test makes any HTTP call.
    EXPECT_FALSE(curlMapped()) << "libcurl was mapped at start";
    TOneShotServer server;
    THttpRequest req;
    req.method = "PUT";
    req.url = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/x";
    req.headers = {{"x-test", "1"}};
    req.body = "abc";
    // The three-byte body has to reach the server with its size, which shows up in the request as
    // "Content-Length: 3".
    req.sendBody = true;
    const THttpResponse r = HttpPerform(req);
    EXPECT_TRUE(curlMapped());
    ASSERT_TRUE(r.transportOk) << r.transportError.toStdString();
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, QByteArray("hello"));
    EXPECT_NE(server.request.find("PUT /x HTTP/1.1"), std::string::npos) << server.request;
    EXPECT_NE(server.request.find("x-test: 1"), std::string::npos);
    EXPECT_NE(server.request.find("Content-Length: 3"), std::string::npos);  // the 64-bit size
    // The body is the final three bytes, because the server stops reading at exactly headers plus
    // Content-Length.
    EXPECT_EQ(server.request.substr(server.request.size() - 3), "abc");
}

TEST(LazyCurl, ProbeAnswersForOpenAndClosedPorts)
{
    // A socket listens on a kernel-picked loopback port, so the probe finds the port open while it
    // listens.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 1), 0);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const int open = ntohs(a.sin_port);
    EXPECT_TRUE(TcpProbe(QStringLiteral("127.0.0.1"), open, 6000));
    ::close(s);
    // After close() the same port has no listener, so the connection is refused and the probe
    // answers false.
    EXPECT_FALSE(TcpProbe(QStringLiteral("127.0.0.1"), open, 6000));
}
