// Replies the emulator never gives, from a scripted loopback peer: a copy still pending, a
// listing page that fails half-way, HTTP/2-style replies without a reason phrase, a TLS peer
// with a certificate nobody vouches for.
#include "AzureClient.h"
#include "FakeHttpServer.h"
#include "HttpClient.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>

namespace {

// Counts the recorded requests with the given method; the rename test uses it to show the source
// was deleted at most once.
int count(const QList<FakeHttpServer::Request>& reqs, const QByteArray& method)
{
    int n = 0;
    for (const auto& r : reqs)
        n += r.method == method;
    return n;
}

}  // namespace

TEST(AzureRenameCopyWait, DeletesTheSourceOnlyAfterTheCopySucceeded)
{
    // The polls list gives the copy status of each HEAD request in turn; once it runs out, the
    // last status repeats.
    const struct {
        const char* name;
        QList<QByteArray> polls;  // x-ms-copy-status of each properties request
        bool renamed;
    } cases[] = {
        {"finishes", {"pending", "success"}, true},
        {"fails", {"pending", "failed"}, false},
        {"never ends", {"pending"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> poll{0};
        // Only PUT, HEAD and DELETE are scripted; the copy PUT always answers 202 "pending", so
        // success depends only on the polls.
        FakeHttpServer server([&](const FakeHttpServer::Request& r) {
            FakeHttpServer::Reply reply;
            if (r.method == "PUT") {
                reply.status = 202;
                reply.reason = "Accepted";
                reply.headers = {{"x-ms-copy-status", "pending"}};
            } else if (r.method == "HEAD") {
                // The counter grows by one per HEAD. In the "fails" case poll 0 reads "pending"
                // and every later poll reads "failed".
                const int i = poll++;
                reply.headers = {{"x-ms-copy-status", c.polls.value(i, c.polls.last())}};
            } else if (r.method == "DELETE") {
                reply.status = 202;
                reply.reason = "Accepted";
            }
            return reply;
        });
        // A one-second timeout keeps the "never ends" case short; it also appears as "timeout=1"
        // in the query of each request.
        TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 1);
        TAzureResponseInfo info;
        EXPECT_EQ(client.RenameBlob(QStringLiteral("c"), QStringLiteral("a b.jpg"), QStringLiteral("n.jpg"), info),
                  c.renamed);
        const auto reqs = server.requests();
        ASSERT_FALSE(reqs.isEmpty());
        // The copy source is the full URL of the old blob, with the space in "a b.jpg" written as
        // %20.
        EXPECT_EQ(reqs[0].header("x-ms-copy-source").toStdString(),
                  "http://127.0.0.1:" + std::to_string(server.port()) + "/devstoreaccount1/c/a%20b.jpg");
        // A DELETE happens only after a "success" poll; a failed or unfinished copy leaves the
        // source in place.
        EXPECT_EQ(count(reqs, "DELETE"), c.renamed ? 1 : 0);
        if (c.renamed) {
            EXPECT_EQ(reqs.last().target.toStdString(), "/devstoreaccount1/c/a%20b.jpg?timeout=1");
            EXPECT_EQ(info.StatusCode, 202);
        } else {
            // Neither failure comes from an HTTP error status, so the client itself reports 500
            // with a non-empty message.
            EXPECT_EQ(info.StatusCode, 500);
            EXPECT_FALSE(info.StatusMsg.isEmpty());
        }
    }
}

// A 202 with a pending status counts as success for CopyBlob, and it makes no further requests.
TEST(AzureRenameCopyWait, CopyBlobReportsAnAcceptedCopyWithoutWaiting)
{
    FakeHttpServer server([](const FakeHttpServer::Request&) {
        return FakeHttpServer::Reply{202, "Accepted", {{"x-ms-copy-status", "pending"}}, {}};
    });
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 30);
    TAzureResponseInfo info;
    EXPECT_TRUE(client.CopyBlob(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b"),
                                info));
    EXPECT_EQ(info.StatusCode, 202);
    EXPECT_EQ(info.StatusMsg.toStdString(), "Accepted");
    EXPECT_EQ(server.requests().size(), 1);
}

namespace {

// Wraps the given items in an enumeration result with a NextMarker; an empty marker ends paging,
// as the container test shows with exactly two requests.
QByteArray listPage(const QByteArray& items, const QByteArray& next)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><EnumerationResults ServiceEndpoint=\"x\">" + items +
           "<NextMarker>" + next + "</NextMarker></EnumerationResults>";
}

// A 200 reply with an XML content type and the given body.
FakeHttpServer::Reply ok(const QByteArray& body)
{
    return {200, "OK", {{"Content-Type", "application/xml"}}, body};
}

}  // namespace

TEST(AzureScriptedListing, AFailedPageKeepsWhatCameBeforeAndReportsItsStatus)
{
    // Only the first request has no marker and gets a real page; every follow-up request carrying
    // a marker gets 503.
    FakeHttpServer server([](const FakeHttpServer::Request& r) {
        if (!r.target.contains("marker="))
            return ok(listPage("<Blobs><Blob><Name>b1.jpg</Name><Properties><Content-Length>12</Content-Length>"
                               "<Last-Modified>Wed, 09 Jun 2021 10:18:14 GMT</Last-Modified></Properties></Blob>"
                               "<BlobPrefix><Name>kat/</Name></BlobPrefix>"
                               "<Blob><Name Encoded=\"true\">a%EF%BF%BEb</Name><Properties><Content-Length>x"
                               "</Content-Length></Properties></Blob></Blobs>",
                               "M2"));
        return FakeHttpServer::Reply{503, "Server Busy", {}, {}};
    });
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 30);

    TAzureResponseInfo info;
    // The entries from the first page survive the failure of the second, while info holds the
    // failing page's status and reason.
    const QList<TAzureBlobObject> list = client.ListBlobs(QStringLiteral("c"), QStringLiteral("p"), false, info);
    EXPECT_EQ(info.StatusCode, 503);
    EXPECT_EQ(info.StatusMsg.toStdString(), "Server Busy");
    ASSERT_EQ(list.size(), 3);
    // The BlobPrefix "kat/" comes back as the directory "kat", without its slash and ahead of the
    // page's blobs.
    EXPECT_EQ(list[0].Name.toStdString(), "kat");  // the page's folder first
    EXPECT_TRUE(list[0].IsDir);
    EXPECT_EQ(list[1].Name.toStdString(), "b1.jpg");
    EXPECT_EQ(list[1].Size, 12);
    EXPECT_EQ(list[1].LastModified, QDateTime(QDate(2021, 6, 9), QTime(10, 18, 14), Qt::UTC));
    // A name marked Encoded="true" is percent-decoded and read as UTF-8 bytes.
    EXPECT_EQ(list[2].Name, QString::fromUtf8("a\xEF\xBF\xBE" "b"));
    // A non-numeric Content-Length gives size 0 and does not fail the listing.
    EXPECT_EQ(list[2].Size, 0);  // unreadable length

    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2);
    // The delimiter "/" is sent as %2F, the page size is 100, and timeout comes last.
    EXPECT_EQ(reqs[0].target.toStdString(),
              "/devstoreaccount1/c?restype=container&comp=list&prefix=p&delimiter=%2F&maxresults=100&timeout=30");
    // The follow-up request carries the NextMarker "M2" from the first page.
    EXPECT_TRUE(reqs[1].target.contains("&marker=M2&"));
}

TEST(AzureScriptedListing, ContainersAccumulateOverPagesAfterTheCallersEntries)
{
    // The first page lists zdj1 and zdj2 with the marker "next"; the second lists zdj3 and ends
    // paging with an empty marker.
    FakeHttpServer server([](const FakeHttpServer::Request& r) {
        if (!r.target.contains("marker="))
            return ok(listPage("<Containers><Container><Name>zdj1</Name></Container>"
                               "<Container><Name>zdj2</Name></Container></Containers>",
                               "next"));
        return ok(listPage("<Containers><Container><Name>zdj3</Name></Container></Containers>", ""));
    });
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 30);

    // The list starts with an entry of its own, which ListContainers keeps, appending the listed
    // names after it.
    QStringList names{QStringLiteral("było")};
    TAzureResponseInfo info;
    client.ListContainers(QStringLiteral("zdj"), info, names);
    EXPECT_EQ(info.StatusCode, 200);
    EXPECT_EQ(names, QStringList({QStringLiteral("było"), QStringLiteral("zdj1"), QStringLiteral("zdj2"),
                                  QStringLiteral("zdj3")}));
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2);
    // The marker goes in before timeout, which stays last in both targets.
    EXPECT_EQ(reqs[0].target.toStdString(), "/devstoreaccount1?comp=list&prefix=zdj&timeout=30");
    EXPECT_EQ(reqs[1].target.toStdString(), "/devstoreaccount1?comp=list&prefix=zdj&marker=next&timeout=30");
    EXPECT_TRUE(client.ExistsContainer(QStringLiteral("zdj3")));
    // The lookup of names is case-sensitive, so "ZDJ3" is not found.
    EXPECT_FALSE(client.ExistsContainer(QStringLiteral("ZDJ3")));
}

TEST(AzureScriptedStatus, RepliesWithoutAReasonPhraseStillSayWhatHappened)
{
    // The replies carry no reason phrase; the 404 puts its text only in the XML error body.
    FakeHttpServer server([](const FakeHttpServer::Request& r) {
        if (r.method == "PUT")
            return FakeHttpServer::Reply{201, "", {}, {}};
        return FakeHttpServer::Reply{404, "", {{"x-ms-error-code", "BlobNotFound"}},
                                     "<?xml version=\"1.0\"?><Error><Code>BlobNotFound</Code><Message>The specified "
                                     "blob does not exist.\nRequestId:1</Message></Error>"};
    });
    TAzureClient client(TestSupport::ScriptedBlobConnection(server.port()), apHTTP, 30);
    QBuffer data;
    data.setData("x");
    TAzureResponseInfo info;
    EXPECT_TRUE(client.UploadBlobNew(QStringLiteral("c"), data, QStringLiteral("b"), info));
    // With an empty reason, the standard phrase for 201 is filled in.
    EXPECT_EQ(info.StatusMsg.toStdString(), "Created");
    EXPECT_FALSE(client.DownloadBlob(QStringLiteral("c"), QStringLiteral("b"), info, data));
    EXPECT_EQ(info.StatusCode, 404);
    // The message is taken from the XML Message element up to its line break, so the "RequestId"
    // line is dropped.
    EXPECT_EQ(info.StatusMsg.toStdString(), "The specified blob does not exist.");
}

TEST(AzureScriptedTls, AnUntrustedCertificateIsRefused)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("c.pem")), key = dir.filePath(QStringLiteral("k.pem"));
    ASSERT_EQ(QProcess::execute(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                          QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
                                          QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert}),
              0);
    const int port = TestSupport::ClosedPort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(openssl, {QStringLiteral("s_server"), QStringLiteral("-accept"),
                           QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-cert"), cert,
                           QStringLiteral("-key"), key, QStringLiteral("-www"), QStringLiteral("-quiet")});
    ASSERT_TRUE(server.waitForStarted());
    bool up = false;
    // Probes the port up to 100 times, 50 ms apart, until s_server accepts connections.
    for (int i = 0; i < 100 && !(up = TcpProbe(QStringLiteral("127.0.0.1"), port, 200)); ++i)
        QThread::msleep(50);
    ASSERT_TRUE(up);

    TStorageConnection c;
    c.AccountName = QStringLiteral("devstoreaccount1");
    c.AccountKey = QStringLiteral("a2V5");
    // An https endpoint on the s_server port; nothing on this machine vouches for its certificate.
    c.BlobEndpoint = QStringLiteral("https://127.0.0.1:%1/devstoreaccount1").arg(port);
    TAzureClient client(c, apHTTPS, 5);
    QBuffer data;
    data.setData("x");
    TAzureResponseInfo info;
    // The TLS handshake fails, so the upload reports 500 with a message that mentions the
    // certificate.
    EXPECT_FALSE(client.UploadBlobNew(QStringLiteral("c"), data, QStringLiteral("b"), info));
    EXPECT_EQ(info.StatusCode, 500);
    EXPECT_TRUE(info.StatusMsg.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << info.StatusMsg.toStdString();
    // Stops s_server so it does not outlive the test.
    server.kill();
    server.waitForFinished();
}
