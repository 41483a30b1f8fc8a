// A rename must not delete its source while the service is still copying it (real accounts
// may answer a copy with "pending"; the emulator always copies at once).
#include "AzureClient.h"
#include "FakeHttpServer.h"

#include <gtest/gtest.h>
#include <atomic>

namespace {

// Builds a connection whose blob endpoint is the loopback fake server on the given port, so every
// request target below begins with the account segment "/devstoreaccount1".
TStorageConnection fakeConnection(int port)
{
    TStorageConnection c;
    c.AccountName = QStringLiteral("devstoreaccount1");
    c.AccountKey = QStringLiteral("a2V5");
    c.BlobEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(port);
    return c;
}

// Counts the recorded requests that used the given HTTP method; it is used to show that a DELETE
// was sent exactly once or not at all.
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
    // Each case scripts the copy status that successive HEAD requests report, and whether
    // RenameBlob should then succeed.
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
        // Starts from zero for each case, so every case reads its own polls list from the first
        // entry.
        std::atomic<int> poll{0};
        FakeHttpServer server([&](const FakeHttpServer::Request& r) {
            FakeHttpServer::Reply reply;
            if (r.method == "PUT") {
                reply.status = 202;
                reply.reason = "Accepted";
                reply.headers = {{"x-ms-copy-status", "pending"}};
            } else if (r.method == "HEAD") {
                // QList::value falls back to the last entry once the list runs out, so for "fails"
                // the polls read pending, failed, failed and so on, and for "never ends" every
                // poll reads pending.
                const int i = poll++;
                reply.headers = {{"x-ms-copy-status", c.polls.value(i, c.polls.last())}};
            } else if (r.method == "DELETE") {
                reply.status = 202;
                reply.reason = "Accepted";
            }
            return reply;
        });
        // With a timeout of 1 the client must stop polling on its own for the "never ends" case;
        // the same value shows up as "?timeout=1" on the DELETE target.
        TAzureClient client(fakeConnection(server.port()), apHTTP, 1);
        TAzureResponseInfo info;
        EXPECT_EQ(client.RenameBlob(QStringLiteral("c"), QStringLiteral("a b.jpg"), QStringLiteral("n.jpg"), info),
                  c.renamed);
        const auto reqs = server.requests();
        ASSERT_FALSE(reqs.isEmpty());
        // The first request is the copy; its source header names the old blob by its full URL,
        // with the space percent-encoded.
        EXPECT_EQ(reqs[0].header("x-ms-copy-source").toStdString(),
                  "http://127.0.0.1:" + std::to_string(server.port()) + "/devstoreaccount1/c/a%20b.jpg");
        EXPECT_EQ(count(reqs, "DELETE"), c.renamed ? 1 : 0);
        if (c.renamed) {
            // The last request deletes the source under its old name, so the delete came after the
            // successful poll.
            EXPECT_EQ(reqs.last().target.toStdString(), "/devstoreaccount1/c/a%20b.jpg?timeout=1");
            EXPECT_EQ(info.StatusCode, 202);
        } else {
            // The server never answers with an error status here, so a failed or endless copy is
            // reported by the client itself as 500 with a message.
            EXPECT_EQ(info.StatusCode, 500);
            EXPECT_FALSE(info.StatusMsg.isEmpty());
        }
    }
}

// CopyBlob alone treats a 202 "pending" reply as success and sends one request, so waiting for the
// copy is left to RenameBlob.
TEST(AzureRenameCopyWait, CopyBlobReportsAnAcceptedCopyWithoutWaiting)
{
    FakeHttpServer server([](const FakeHttpServer::Request&) {
        return FakeHttpServer::Reply{202, "Accepted", {{"x-ms-copy-status", "pending"}}, {}};
    });
    TAzureClient client(fakeConnection(server.port()), apHTTP, 30);
    TAzureResponseInfo info;
    EXPECT_TRUE(client.CopyBlob(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("b"),
                                info));
    EXPECT_EQ(info.StatusCode, 202);
    EXPECT_EQ(info.StatusMsg.toStdString(), "Accepted");
    EXPECT_EQ(server.requests().size(), 1);
}
