// Transfers that must end: the report's photo fetch with the service away or stalled, drips
// below the least average rate, and a caller that cancels through its progress callback.
#include "AttachmentTransfer.h"
#include "AzureClient.h"
#include "FakeHttpServer.h"
#include "HttpClient.h"
#include "PlatformError.h"
#include "PublicDownload.h"
#include "ReportPhotos.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Reply = FakeHttpServer::Reply;
using Request = FakeHttpServer::Request;
using Clock = std::chrono::steady_clock;

// Headers of a long body, a little of it, then nothing more until the client goes.
Reply stallAfterHeaders()
{
    // Only 100 of the announced 100000 bytes ever arrive, so the transfer can end only by a limit
    // or by the caller cancelling.
    Reply r;
    r.headers = {{"Content-Length", "100000"}};
    r.stream = [](FakeHttpServer::Stream& s) {
        s.send(QByteArray(100, 'x'));
        s.stall();
    };
    return r;
}

}  // namespace

TEST(ReportPhotoFetch, ServiceAwayIsAPhotoNotAvailableNotAnException)
{
    // ClosedPort gives a port nothing listens on. The fetch must return a null image and a reason
    // instead of throwing.
    TStorageConnection dead = TestSupport::ScriptedBlobConnection(TestSupport::ClosedPort());
    QString why;
    QImage image;
    EXPECT_NO_THROW(image = PobierzObrazBlobu(dead, QStringLiteral("a.jpg"), why));
    EXPECT_TRUE(image.isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("Brak połączenia"))) << why.toStdString();
}

TEST(ReportPhotoFetch, AsksTheServiceForThirtySecondsAndStopsWithinASecondWhenTold)
{
    FakeHttpServer server([](const Request&) { return stallAfterHeaders(); });
    std::atomic<bool> stop{false};
    Clock::time_point stopAt;
    // Sets stop after 700 ms on another thread and records when. The test then measures how long
    // the fetch takes to notice.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        stopAt = Clock::now();
        stop = true;
    });
    QString why;
    // The 30 must reach the service as ?timeout=30 on the one request made. The callback returns
    // false once stop is set.
    const QImage image = PobierzObrazBlobu(TestSupport::ScriptedBlobConnection(server.port()), QStringLiteral("a.jpg"),
                                           why, 1600, 30, [&] { return !stop.load(); });
    const Clock::time_point returnedAt = Clock::now();
    stopper.join();
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - stopAt).count();
    EXPECT_TRUE(image.isNull());
    // Must return within 1300 ms of stop, although the body is stalled and the 30 s limit is far
    // off.
    EXPECT_LT(after, 1300) << "libcurl asks about once a second on a silent transfer";
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].target.endsWith("?timeout=30")) << server.requests()[0].target.toStdString();
}

TEST(TransferRate, ADripBelowTheLeastAverageRateEnds)
{
    FakeHttpServer server([](const Request&) {
        Reply r;
        r.headers = {{"Content-Length", "1000000"}};
        r.stream = [](FakeHttpServer::Stream& s) {
            s.send(QByteArray(2000, 'x'));  // a good start does not buy the rest of the window
            s.drip(25);                      // then 40 bytes a second
        };
        return r;
    });
    THttpRequest req;
    req.url = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/a.jpg";
    // A floor of 1024 bytes a second measured over a 2000 ms window. The drip must end as timed
    // out with the too-slow text, between 1900 and 4000 ms.
    req.minRateBytesPerSecond = 1024;
    req.minRateWindowMs = 2000;
    QElapsedTimer t;
    t.start();
    const THttpResponse r = HttpPerform(req);
    EXPECT_FALSE(r.transportOk);
    EXPECT_TRUE(r.timedOut);
    EXPECT_TRUE(r.transportError.contains(QStringLiteral("zbyt wolno"))) << r.transportError.toStdString();
    EXPECT_GE(t.elapsed(), 1900);
    EXPECT_LT(t.elapsed(), 4000);
}

TEST(TransferRate, ASteadyTransferAboveTheRatePasses)
{
    FakeHttpServer server([](const Request&) {
        Reply r;
        r.headers = {{"Content-Length", "30000"}};
        r.stream = [](FakeHttpServer::Stream& s) {
            // Sends ten 3000-byte pieces 300 ms apart, about 10000 bytes a second, well over the
            // 1024 floor. The 30000 bytes in total match Content-Length. The loop stops early if a
            // send fails.
            for (int i = 0; i < 10 && s.send(QByteArray(3000, 'x')); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        };
        return r;
    });
    THttpRequest req;
    req.url = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/a.jpg";
    req.minRateBytesPerSecond = 1024;
    req.minRateWindowMs = 1000;
    const THttpResponse r = HttpPerform(req);
    EXPECT_TRUE(r.transportOk) << r.transportError.toStdString();
    EXPECT_EQ(r.body.size(), 30000);
}

// The blob client and the public downloads ask for the rate by themselves: a photo fed at
// 40 bytes a second and a file at 20 end after the 30 s window, not days later.
TEST(TransferRate, BlobsAndPublicDownloadsEndADripAfterTheirWindow)
{
    // Makes a handler that announces 10000000 bytes and drips one byte every intervalMs. At 25 ms
    // that is 40 bytes a second, and at 50 ms it is 20.
    const auto drip = [](int intervalMs) {
        return [intervalMs](const Request&) {
            Reply r;
            r.headers = {{"Content-Length", "10000000"}};
            r.stream = [intervalMs](FakeHttpServer::Stream& s) { s.drip(intervalMs); };
            return r;
        };
    };
    FakeHttpServer blobPeer(drip(25));
    FakeHttpServer filePeer(drip(50));
    QTemporaryDir dir;
    qint64 blobMs = 0;
    QString blobWhy;
    // The blob download runs on its own thread, so both drips run out their windows in parallel
    // and the test takes one window rather than two.
    std::thread blob([&] {
        QElapsedTimer t;
        t.start();
        // No rate floor is set on this client, so any cut-off must come from the blob client
        // itself.
        TAzureClient client(TestSupport::ScriptedBlobConnection(blobPeer.port()), apHTTP, 60);
        TAzureResponseInfo info;
        client.DownloadBlob(QStringLiteral("c"), QStringLiteral("a.jpg"), dir.filePath(QStringLiteral("a.jpg")), info);
        blobWhy = info.StatusMsg;
        blobMs = t.elapsed();
    });
    QElapsedTimer t;
    t.start();
    // The public download sets no rate either. It must fail with the too-slow text within 35000
    // ms, and so must the blob thread.
    const TPobranie p = PobierzDoPliku(QStringLiteral("http://127.0.0.1:%1/opisZRM2.pdf").arg(filePeer.port()),
                                       dir.filePath(QStringLiteral("opisZRM2.pdf")));
    const qint64 fileMs = t.elapsed();
    blob.join();
    EXPECT_FALSE(p.Ok);
    EXPECT_TRUE(p.Komunikat.contains(QStringLiteral("zbyt wolno"))) << p.Komunikat.toStdString();
    EXPECT_LT(fileMs, 35000);
    EXPECT_TRUE(blobWhy.contains(QStringLiteral("zbyt wolno"))) << blobWhy.toStdString();
    EXPECT_LT(blobMs, 35000);
}

// Every transfer ends within about a second of its caller saying stop, also while the peer is
// silent: a download and an upload alike.
TEST(TransferCancel, ASilentTransferEndsWithinASecondOfStop)
{
    // Both methods get a reply that stalls. A GET first announces a 100000-byte body, while the
    // PUT reply sets no headers.
    FakeHttpServer server([](const Request& r) {
        Reply reply;
        if (r.method == "GET") {
            reply.headers = {{"Content-Length", "100000"}};
            reply.stream = [](FakeHttpServer::Stream& s) { s.stall(); };
        } else {
            reply.stream = [](FakeHttpServer::Stream& s) { s.stall(); };
        }
        return reply;
    });
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        std::atomic<bool> stop{false};
        THttpRequest req;
        req.url = "http://127.0.0.1:" + QByteArray::number(server.port()) + "/x";
        if (upload) {
            req.method = "PUT";
            req.body = QByteArray(1000, 'u');
        }
        // The callback returns false once stop is set, 1200 ms in. The transfer must then end
        // within 1300 ms, for the download and the upload alike.
        req.progress = [&](qint64, qint64) { return !stop.load(); };
        Clock::time_point stopAt;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            stopAt = Clock::now();
            stop = true;
        });
        const THttpResponse r = HttpPerform(req);
        const Clock::time_point returnedAt = Clock::now();
        stopper.join();
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - stopAt).count();
        EXPECT_FALSE(r.transportOk);
        EXPECT_LT(after, 1300);
    }
}

// What the service is sent for a large file: blocks of at most 4 MiB, then their list in order.
TEST(BlockUpload, ALargeFileIsSentAsBlocksThenTheirList)
{
    // Every request gets 201 Created, so each block and the final list are accepted.
    FakeHttpServer server([](const Request&) {
        Reply r;
        r.status = 201;
        r.reason = "Created";
        return r;
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plik.pdf"));
    // 9 MiB with blocks of at most 4 MiB makes three block requests, such as 4 + 4 + 1 MiB, plus
    // one list request, four in all. Only the cap and the 9 MiB total are checked.
    TestSupport::WriteFile(path, QByteArray(9 * 1024 * 1024, 'p'));
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 30);
    TAzureResponseInfo info;
    ASSERT_TRUE(client.UploadBlob(QStringLiteral("c"), path, QStringLiteral("plik.pdf"), info)) << info.StatusMsg.toStdString();
    const QList<Request> sent = server.requests();
    ASSERT_EQ(sent.size(), 4);
    qint64 total = 0;
    QList<QByteArray> ids;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sent[i].target.contains("comp=block&blockid=")) << sent[i].target.toStdString();
        EXPECT_LE(sent[i].body.size(), 4 * 1024 * 1024);
        total += sent[i].body.size();
        // The block id is taken from after "blockid=" (8 characters) up to the next '&', then
        // percent-decoded.
        ids << QByteArray::fromPercentEncoding(sent[i].target.mid(sent[i].target.indexOf("blockid=") + 8).split('&')[0]);
    }
    EXPECT_EQ(total, 9 * 1024 * 1024);
    EXPECT_TRUE(sent[3].target.contains("comp=blocklist")) << sent[3].target.toStdString();
    // The list body must name every block as Latest in upload order, byte for byte, including the
    // XML declaration.
    QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?><BlockList>";
    for (const QByteArray& id : ids)
        expected += "<Latest>" + id + "</Latest>";
    EXPECT_EQ(sent[3].body, expected + "</BlockList>");
}

// The attachment transfers carry their caller's callback: a fetch for the full view and the
// upload of a picked file both end within about a second of being told to stop.
TEST(TransferCancel, AttachmentTransfersStopWhenTheirCallerSaysSo)
{
    FakeHttpServer server([](const Request&) { return stallAfterHeaders(); });
    QTemporaryDir dir;
    const QString picked = dir.filePath(QStringLiteral("plan.pdf"));
    TestSupport::WriteFile(picked, QByteArray(200 * 1024, 'p'));
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "fetch");
        std::atomic<bool> stop{false};
        // A fresh client per case, whose progress callback reads this iteration's stop flag.
        TKlientZalacznikow klient;
        klient.Polaczenie = TestSupport::ScriptedBlobConnection(server.port());
        klient.Postep = [&](qint64, qint64) { return !stop.load(); };
        Clock::time_point stopAt;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            stopAt = Clock::now();
            stop = true;
        });
        bool ok = true;
        try {
            if (upload) {
                // The upload reports failure through Ok. The fetch counts as failed when it
                // returns a null image or throws TAppError.
                ok = WyslijPlikZalacznika(klient, picked, QStringLiteral("1X"), QStringLiteral(".pdf")).Ok;
            } else {
                QString why;
                ok = !PobierzObrazZalacznika(klient, QStringLiteral("a.jpg"), why).isNull();
            }
        } catch (const TAppError&) {
            ok = false;  // the fetch reports a broken transfer by throwing, as every blob read does
        }
        const Clock::time_point returnedAt = Clock::now();
        stopper.join();
        EXPECT_FALSE(ok);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returnedAt - stopAt).count(), 1300);
    }
}
