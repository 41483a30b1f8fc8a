// The HTTP exchange under a peer that drips, stalls or never ends its body.
#include "FakeHttpServer.h"
#include "HttpClient.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using Reply = FakeHttpServer::Reply;

// Builds a GET for the fake server's /x path on loopback with the given stall limit. Every other
// request field keeps its default, so no body cap or rate floor applies unless a test sets one.
THttpRequest get(int port, long stallMs)
{
    THttpRequest r;
    r.url = "http://127.0.0.1:" + QByteArray::number(port) + "/x";
    r.stallTimeoutMs = stallMs;
    return r;
}

// Reads the process's peak resident set size. ru_maxrss is a high-water mark, so a difference
// taken around a transfer shows only growth above the earlier peak. The test reads the value as
// KiB.
qint64 peakRssKiB()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A chunked reply that sends 64 KiB chunks until send reports failure, so the body ends only when
// the client closes the connection.
Reply endless(int status)
{
    Reply r;
    r.status = status;
    r.headers = {{"Transfer-Encoding", "chunked"}};
    r.stream = [](FakeHttpServer::Stream& s) {
        const QByteArray piece = FakeHttpServer::Chunk(QByteArray(64 * 1024, 'a'));
        while (s.send(piece)) {
        }
    };
    return r;
}

}  // namespace

TEST(HttpLimits, DripAndStallEndWithinTheLimitNotTwiceIt)
{
    // Each case ends differently. Every one leaves the announced 10000 bytes unmet and keeps the
    // connection open with no further progress.
    const struct {
        const char* name;
        std::function<void(FakeHttpServer::Stream&)> body;
    } cases[] = {
        {"a byte every 200 ms", [](FakeHttpServer::Stream& s) { s.drip(200); }},
        {"half the body, then nothing", [](FakeHttpServer::Stream& s) {
             s.send(QByteArray(5000, 'b'));
             s.stall();
         }},
        {"headers, then nothing", [](FakeHttpServer::Stream& s) { s.stall(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures c by reference. The server lives only for this iteration, so the
        // reference stays valid while it can be called.
        FakeHttpServer server([&](const FakeHttpServer::Request&) {
            Reply r;
            r.headers = {{"Content-Length", "10000"}};
            r.stream = c.body;
            return r;
        });
        QElapsedTimer t;
        t.start();
        // With a 2000 ms stall limit and libcurl checking about once a second, the transfer should
        // end between 1900 and 3500 ms.
        const THttpResponse resp = HttpPerform(get(server.port(), 2000));
        const qint64 ms = t.elapsed();
        EXPECT_FALSE(resp.transportOk);
        EXPECT_TRUE(resp.timedOut);
        EXPECT_TRUE(resp.transportError.contains(QStringLiteral("przestał przesyłać"))) << resp.transportError.toStdString();
        // libcurl looks in on a quiet transfer once a second: the limit plus that, never twice it.
        EXPECT_GE(ms, 1900);
        EXPECT_LT(ms, 3500) << "a stalled transfer must end close to its limit, not at twice it";
    }
}

TEST(HttpLimits, EndlessBodiesAreCutWithoutGrowingMemory)
{
    // A success body past its bound fails; a refusal keeps its status with its body cut short.
    {
        FakeHttpServer server([](const FakeHttpServer::Request&) { return endless(200); });
        const qint64 before = peakRssKiB();
        THttpRequest req = get(server.port(), 5000);
        // The 8 MiB cap applies to a body that never ends. The call must fail with an empty body
        // rather than return the first 8 MiB. Peak memory may grow by less than 64 * 1024 KiB.
        req.maxBodyBytes = 8 * 1024 * 1024;
        const THttpResponse resp = HttpPerform(req);
        EXPECT_FALSE(resp.transportOk);
        EXPECT_TRUE(resp.body.isEmpty());
        EXPECT_TRUE(resp.transportError.contains(QStringLiteral("większa"))) << resp.transportError.toStdString();
        EXPECT_LT(peakRssKiB() - before, 64 * 1024) << "KiB grown";
    }
    {
        FakeHttpServer server([](const FakeHttpServer::Request&) { return endless(503); });
        // A 503 still counts as a completed exchange and keeps its status. Only its body is cut,
        // to at most HttpErrorBodyLimit bytes.
        const THttpResponse resp = HttpPerform(get(server.port(), 5000));
        EXPECT_TRUE(resp.transportOk);
        EXPECT_EQ(resp.status, 503);
        EXPECT_LE(resp.body.size(), HttpErrorBodyLimit);
    }
    {
        // Into a memory stream: bounded by maxSinkBytes.
        FakeHttpServer server([](const FakeHttpServer::Request&) { return endless(200); });
        QBuffer sink;
        sink.open(QIODevice::ReadWrite);
        THttpRequest req = get(server.port(), 5000);
        // With a sink set, the body goes into the QBuffer, and maxSinkBytes bounds how much it may
        // hold (4 MiB here) before the call fails.
        req.sink = &sink;
        req.maxSinkBytes = 4 * 1024 * 1024;
        EXPECT_FALSE(HttpPerform(req).transportOk);
        EXPECT_LE(sink.size(), 4 * 1024 * 1024);
    }
}

TEST(HttpLimits, TransportErrorsArePolishSentencesWithTheReason)
{
    THttpRequest req;
    // Port 1 on loopback is expected to refuse the connection. The message must start with the
    // no-connection sentence and keep a bracketed technical reason.
    req.url = "http://127.0.0.1:1/";
    const THttpResponse resp = HttpPerform(req);
    EXPECT_FALSE(resp.transportOk);
    EXPECT_TRUE(resp.transportError.startsWith(QStringLiteral("Brak połączenia z serwerem"))) << resp.transportError.toStdString();
    EXPECT_TRUE(resp.transportError.contains(QLatin1Char('('))) << "the technical reason is kept";
}
