// The blob client against a scripted blob service that loops its listing, never ends a body,
// drips or stalls.
#include "AzureClient.h"
#include "FakeHttpServer.h"
#include "PlatformError.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>

namespace {

using Reply = FakeHttpServer::Reply;
using Request = FakeHttpServer::Request;

// Builds one listing page that holds a single one-byte blob and the given NextMarker.
Reply listing(const QByteArray& blobName, const QByteArray& next)
{
    Reply r;
    r.headers = {{"Content-Type", "application/xml"}};
    r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><EnumerationResults><Blobs><Blob><Name>" + blobName +
             "</Name><Properties><Content-Length>1</Content-Length></Properties></Blob></Blobs><NextMarker>" + next +
             "</NextMarker></EnumerationResults>";
    return r;
}

// Builds a chunked reply that sends 256 KiB chunks without end, so the body never finishes.
Reply endless()
{
    Reply r;
    r.headers = {{"Transfer-Encoding", "chunked"}};
    r.stream = [](FakeHttpServer::Stream& s) {
        const QByteArray piece = FakeHttpServer::Chunk(QByteArray(256 * 1024, 'x'));
        // The loop stops only when send fails, which ends the stream.
        while (s.send(piece)) {
        }
    };
    return r;
}

}  // namespace

// Two listing calls are checked, and each must stop at the third page with an error.
TEST(BlobFaults, ListingMarkerThatComesBackEndsWithAnError)
{
    std::atomic<int> pages{0};
    FakeHttpServer server([&](const Request& r) {
        const int n = ++pages;
        // Trace: the first request has no marker and gets "A"; the second asks for marker=A and
        // gets "B"; the third asks for marker=B and gets "A" again. That repeated marker is the
        // loop, and it makes three pages in all.
        return listing("b" + QByteArray::number(n), r.target.contains("marker=A") ? "B" : "A");
    });
    // The last argument is taken as the time-out in seconds, as the 2 and 3500 ms pair in the drip
    // test shows.
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 5);
    TAzureResponseInfo info;
    try {
        client.ListBlobs(QStringLiteral("c"), QString(), true, info);
        FAIL() << "a looping listing was followed to its end";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zapętliła"))) << e.message().toStdString();
    }
    EXPECT_EQ(pages.load(), 3);
    // The count is reset so that the names listing is held to the same three pages.
    pages = 0;
    EXPECT_THROW(client.ListBlobsNames(QStringLiteral("c"), QString(), false, info), TAppError);
    EXPECT_EQ(pages.load(), 3);
}

TEST(BlobFaults, EndlessBodiesFailInsteadOfFillingMemory)
{
    // A listing, an error reply and a download into memory that never end.
    FakeHttpServer server([](const Request& r) {
        if (r.target.contains("comp=list"))
            return endless();
        // DeleteBlob of error.txt gets a 500 reply whose body never ends. It must still return
        // false and record the status.
        if (r.target.contains("error")) {
            Reply e = endless();
            e.status = 500;
            e.reason = "Internal Server Error";
            return e;
        }
        return endless();
    });
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 5);
    TAzureResponseInfo info;
    EXPECT_THROW(client.ListBlobs(QStringLiteral("c"), QString(), true, info), TAppError);

    EXPECT_FALSE(client.DeleteBlob(QStringLiteral("c"), QStringLiteral("error.txt"), info));
    EXPECT_EQ(info.StatusCode, 500);

    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    EXPECT_THROW(client.DownloadBlob(QStringLiteral("c"), QStringLiteral("big.jpg"), info, memory), TAppError);
    // The download into memory must fail, and the buffer must not have grown past 96 MiB.
    EXPECT_LE(memory.size(), 96LL * 1024 * 1024);
}

TEST(BlobFaults, MemoryDownloadAnnouncedBeyondTheBoundIsRefusedAtOnce)
{
    FakeHttpServer server([](const Request&) {
        Reply r;
        // The announced size is 2 GiB. The download must be refused from this header alone, so not
        // one byte reaches the buffer.
        r.headers = {{"Content-Length", QByteArray::number(2LL * 1024 * 1024 * 1024)}};
        r.stream = [](FakeHttpServer::Stream& s) {
            const QByteArray piece(64 * 1024, 'x');
            while (s.send(piece)) {
            }
        };
        return r;
    });
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 5);
    TAzureResponseInfo info;
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    EXPECT_THROW(client.DownloadBlob(QStringLiteral("c"), QStringLiteral("big.jpg"), info, memory), TAppError);
    EXPECT_EQ(memory.size(), 0);
}

// Each reply promises 100000 bytes but sends only 3000. After that it either trickles the rest or
// goes silent. Both cases run with a 2 s time-out.
TEST(BlobFaults, DripOrStallEndsWithinTheConnectionTimeOut)
{
    QTemporaryDir dir;
    for (const bool drip : {true, false}) {
        SCOPED_TRACE(drip ? "drip" : "stall");
        FakeHttpServer server([&](const Request&) {
            Reply r;
            r.headers = {{"Content-Length", "100000"}};
            r.stream = [&](FakeHttpServer::Stream& s) {
                s.send(QByteArray(3000, 'x'));
                if (drip)
                    s.drip(300);
                else
                    s.stall();
            };
            return r;
        });
        TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 2);
        TAzureResponseInfo info;
        const QString target = dir.filePath(QStringLiteral("a.jpg"));
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(client.DownloadBlob(QStringLiteral("c"), QStringLiteral("a.jpg"), target, info));
        // The 3500 ms bound allows the 2 s limit plus about a second. A client that waited out the
        // limit twice would break it.
        EXPECT_LT(t.elapsed(), 3500) << "the limit plus a second at most, not twice it";
        // No partial file may be left at the target after the failed download.
        EXPECT_FALSE(QFile::exists(target));
        // The status message must say, in Polish, that the transfer stopped.
        EXPECT_TRUE(info.StatusMsg.contains(QStringLiteral("przestał przesyłać"))) << info.StatusMsg.toStdString();
    }
}
