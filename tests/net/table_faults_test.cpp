// The card and permission stores against a scripted table service that loops its continuation,
// never ends a page, drips, stalls or refuses with a server error.
#include "DMToDo.h"
#include "FakeHttpServer.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "Settings.h"
#include "TableClient.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <atomic>

namespace {

using Reply = FakeHttpServer::Reply;
using Request = FakeHttpServer::Request;

// Builds a JSON reply. The caller's headers come first and Content-Type is appended after them.
// The body is sent whole, not streamed.
Reply json(const QByteArray& body, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    Reply r;
    r.headers = std::move(headers);
    r.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    r.body = body;
    return r;
}

// Builds a row whose PartitionKey and RowKey are both the id padded to four digits, so 7 becomes
// "0007". The extra text is spliced in before the closing brace and must begin with a comma.
QByteArray entity(int id, const QByteArray& more = {})
{
    const QByteArray key = QString::number(id).rightJustified(4, QLatin1Char('0')).toLatin1();
    return "{\"PartitionKey\":\"" + key + "\",\"RowKey\":\"" + key + "\"" + more + '}';
}

class TableFaults : public ::testing::Test {
protected:
    // Runs before each test builds a module. It sets the executable value name and stores "Karty"
    // under the key derived from it, the same table name the tests below query.
    void SetUp() override
    {
        SetExeValueName(QStringLiteral("AzureZRM2.exe"));
        store.FValues.insert(QStringLiteral("AzureZRM2.exe_Tab"), QStringLiteral("Karty"));
    }
    // The module gets both table services from the scripted connection. Each gets the same first
    // timeout, which is the value the drip and stall test bounds with 2000 ms. The second value is
    // fixed at 60000.
    std::unique_ptr<TDMToDo> module(const FakeHttpServer& server, long timeoutMs = 5000)
    {
        auto dm = std::make_unique<TDMToDo>(TestSupport::ScriptedTableConnection(server.port()), &store);
        dm->TableService->SetTimeouts(timeoutMs, 60000);
        dm->TableServiceUpra->SetTimeouts(timeoutMs, 60000);
        return dm;
    }
    TFakePlatform platform;
    TMemoryUserStore store;
};

}  // namespace

TEST_F(TableFaults, ContinuationThatComesBackEndsTheListWithAnError)
{
    // Tokens A, B, A...: every page brings one entity, so a loop would also grow the list.
    std::atomic<int> pages{0};
    // Tokens alternate. A request carrying NextPartitionKey=A gets B, and any other request gets
    // A. Page 1 has no token and gets A, page 2 (A) gets B, page 3 (B) gets A again. That repeated
    // token ends the read after exactly three pages.
    FakeHttpServer server([&](const Request& r) {
        const int n = ++pages;
        const QByteArray next = r.target.contains("NextPartitionKey=A") ? "B" : "A";
        return json("{\"value\":[" + entity(n) + "]}", {{"x-ms-continuation-NextPartitionKey", next}});
    });
    auto dm = module(server);
    // The list starts with one default card. A failed read must leave it as it was, neither
    // cleared nor extended by the pages already fetched.
    TToDoList cards{TToDo{}};
    try {
        dm->ToDoList(&cards);
        FAIL() << "a looping continuation was followed to its end";
    } catch (const TTableError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("zapętliła"))) << e.message().toStdString();
    }
    EXPECT_EQ(pages.load(), 3);
    EXPECT_EQ(cards.size(), 1) << "a failed read keeps the list";

    TUpraList users;
    // The permission list goes through the same looping server and must throw too.
    EXPECT_THROW(dm->UpraList(&users), TTableError);
}

TEST_F(TableFaults, PagesAreCappedWhenTokensNeverRepeat)
{
    std::atomic<int> pages{0};
    // Every page is empty but names a fresh token (T1, T2, ...), so no repeat is ever seen and
    // only the page cap can end the query.
    FakeHttpServer server([&](const Request&) {
        return json("{\"value\":[]}", {{"x-ms-continuation-NextPartitionKey", "T" + QByteArray::number(++pages)}});
    });
    TTableClient client(TestSupport::ScriptedTableConnection(server.port()));
    // With a limit of 25 the client makes exactly 25 requests and then throws, rather than
    // returning what it has.
    client.SetPageLimit(25);
    EXPECT_THROW(client.QueryEntities(QStringLiteral("Karty"), [](const QJsonObject&) {}), TTableError);
    EXPECT_EQ(pages.load(), 25);
}

TEST_F(TableFaults, ServerErrorsAreFailuresAndOnlyAMissingTableIsEmpty)
{
    // Atomic because the server handler reads it while the test body changes it between cases.
    std::atomic<int> status{503};
    FakeHttpServer server([&](const Request&) {
        Reply r = json("{\"odata.error\":{\"code\":\"ServerBusy\"}}");
        r.status = status;
        // The reason phrase follows the status. 403 and 500 both get the generic phrase.
        r.reason = status == 404 ? "Not Found" : status == 503 ? "Service Unavailable" : "Internal Server Error";
        return r;
    });
    auto dm = module(server);
    for (const int s : {500, 503, 403}) {
        SCOPED_TRACE(s);
        status = s;
        // Two default cards. A refused read must throw with the status number in its message and
        // leave both cards.
        TToDoList cards(2);
        try {
            dm->ToDoList(&cards);
            FAIL() << "a refused list read looked like an empty table";
        } catch (const TTableError& e) {
            EXPECT_TRUE(e.message().contains(QString::number(s))) << e.message().toStdString();
        }
        EXPECT_EQ(cards.size(), 2);
        TUpraList users(1);
        EXPECT_THROW(dm->UpraList(&users), TTableError);
        EXPECT_EQ(users.size(), 1);
        TUpra u;
        // UpraRead returns a bool. A refused read must throw instead of returning false, which
        // would look like an unknown user.
        EXPECT_THROW(dm->UpraRead(7, u), TTableError) << "a refused read looked like an unknown user";
        TToDo c;
        EXPECT_THROW(dm->ToDoRead(7, c), TTableError);
    }
    // Only 404 counts as a missing table. The list read clears the list to empty and the single
    // read returns false, both without throwing.
    status = 404;
    TToDoList cards(2);
    dm->ToDoList(&cards);
    EXPECT_TRUE(cards.isEmpty());
    TUpra u;
    EXPECT_FALSE(dm->UpraRead(7, u));
}

TEST_F(TableFaults, EndlessPageFailsWithinBoundedMemory)
{
    FakeHttpServer server([](const Request&) {
        Reply r;
        r.headers = {{"Content-Type", "application/json"}, {"Transfer-Encoding", "chunked"}};
        r.stream = [](FakeHttpServer::Stream& s) {
            // Opens the JSON array and never closes it, then sends 256 KiB chunks of spaces until
            // the client goes. The read must stop on its size bound with the "larger" text.
            if (!s.send(FakeHttpServer::Chunk("{\"value\":[")))
                return;
            const QByteArray piece = FakeHttpServer::Chunk(QByteArray(256 * 1024, ' '));
            while (s.send(piece)) {
            }
        };
        return r;
    });
    auto dm = module(server);
    TToDoList cards;
    try {
        dm->ToDoList(&cards);
        FAIL() << "no error";
    } catch (const TTableError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("większa"))) << e.message().toStdString();
    }
}

TEST_F(TableFaults, DripOrStallEndsWithinTheConnectionTimeOut)
{
    for (const bool drip : {true, false}) {
        SCOPED_TRACE(drip ? "drip" : "stall");
        FakeHttpServer server([&](const Request&) {
            Reply r;
            // Announces 100000 bytes but sends only the opening of the array, so the body can
            // never complete.
            r.headers = {{"Content-Type", "application/json"}, {"Content-Length", "100000"}};
            // Captures drip by reference. It is the loop variable, alive for as long as this
            // iteration's server is.
            r.stream = [&](FakeHttpServer::Stream& s) {
                s.send("{\"value\":[");
                if (drip)
                    s.drip(300);
                else
                    s.stall();
            };
            return r;
        });
        // The module's timeout is 2000 ms, and the read must throw within 3500 ms in both the drip
        // and the stall case.
        auto dm = module(server, 2000);
        QElapsedTimer t;
        t.start();
        TToDoList cards;
        EXPECT_THROW(dm->ToDoList(&cards), TTableError);
        EXPECT_LT(t.elapsed(), 3500) << "the limit plus a second at most, not twice it";
    }
}

TEST_F(TableFaults, ValuesOfOtherToolsGoBackAsTheyCame)
{
    // Typed numbers and a lone half of a surrogate pair, read and saved unchanged.
    QByteArray saved;
    FakeHttpServer server([&](const Request& r) {
        if (r.method == "PUT") {
            saved = r.body;
            Reply ok;
            ok.status = 204;
            ok.reason = "No Content";
            return ok;
        }
        return json(entity(5, ",\"Szerok\":52.123456789,\"Dlug\":0.1,\"Km\":1e21,\"Temat\":\"a\\ud800b\","
                              "\"Memo1\":\"\\udc00\""));
    });
    auto dm = module(server);
    TToDo c;
    ASSERT_TRUE(dm->ToDoRead(5, c));
    // Numbers come back as the exact text given, so 0.1 stays "0.1" and 52.123456789 keeps all
    // nine decimals. They are written back as strings.
    EXPECT_EQ(c.Szerok, QStringLiteral("52.123456789"));
    EXPECT_EQ(c.Dlug, QStringLiteral("0.1"));
    EXPECT_EQ(c.Temat, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
    // Setting Id to 5 makes the update address the row whose keys are "0005".
    c.Id = 5;
    ASSERT_TRUE(dm->ToDoUpdate(c));
    EXPECT_TRUE(saved.contains("\"Szerok\":\"52.123456789\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\"Dlug\":\"0.1\"")) << saved.toStdString();
    // The lone surrogate must go back as the same escape, and the saved JSON must still parse to a
    // Temat equal to what was read.
    EXPECT_TRUE(saved.contains("\"Temat\":\"a\\ud800b\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\"Memo1\":\"\\udc00\"")) << saved.toStdString();
    const QJsonDocument back = QJsonDocument::fromJson(saved);
    EXPECT_EQ(back.object().value(QStringLiteral("Temat")).toString(), c.Temat);
}

TEST_F(TableFaults, IfMatchCarriesTheVersionAsGivenAndAnswersGiveTheirVersion)
{
    // A weak ETag with a percent-encoded time. answerTime is that time with its fraction .6789012
    // cut to 678 ms, which the Changed field must equal.
    const QByteArray answerETag = "W/\"datetime'2026-01-02T03%3A04%3A05.6789012Z'\"";
    const QDateTime answerTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
    std::atomic<bool> withTimestamp{true};
    FakeHttpServer server([&](const Request& r) {
        if (r.method == "GET")
            return json(withTimestamp ? entity(1, ",\"Timestamp\":\"2026-01-02T03:04:06.5Z\"") : entity(1),
                        {{"ETag", answerETag}});
        Reply done;
        done.status = 204;
        done.reason = "No Content";
        // DELETE answers carry no ETag header, while update answers do.
        if (r.method != "DELETE")
            done.headers = {{"ETag", answerETag}};
        return done;
    });
    TTableClient client(TestSupport::ScriptedTableConnection(server.port()));
    TTableRow row;
    row.SetColumn(QStringLiteral("PartitionKey"), QStringLiteral("0001"));
    row.SetColumn(QStringLiteral("RowKey"), QStringLiteral("0001"));
    row.SetColumn(QStringLiteral("Temat"), QStringLiteral("t"));

    // A given version is sent in If-Match byte for byte, percent escapes included. An empty one
    // becomes "*".
    const struct {
        QString etag;
        QByteArray sent;
    } cases[] = {
        {QStringLiteral("W/\"datetime'2025-03-05T07%3A08%3A09.1234567Z'\""),
         "W/\"datetime'2025-03-05T07%3A08%3A09.1234567Z'\""},
        {QString(), "*"},  // no version: whatever is stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        const TTableResponse upd = client.UpdateEntity(QStringLiteral("Karty"), row, c.etag);
        ASSERT_EQ(upd.StatusCode, 204);
        EXPECT_EQ(server.requests().last().header("if-match"), c.sent);
        // The response's ETag and Changed come from the answer's ETag header, not from the version
        // that was sent.
        EXPECT_EQ(upd.ETag, QString::fromLatin1(answerETag));
        EXPECT_EQ(upd.Changed, answerTime);
        ASSERT_EQ(client.DeleteEntity(QStringLiteral("Karty"), QStringLiteral("0001"), QStringLiteral("0001"), c.etag)
                      .StatusCode,
                  204);
        EXPECT_EQ(server.requests().last().header("if-match"), c.sent);
    }

    // A read's time is the entity's Timestamp, else the time inside its ETag.
    TTableRow got;
    TTableResponse read = client.QueryEntity(QStringLiteral("Karty"), QStringLiteral("0001"), QStringLiteral("0001"), got);
    EXPECT_EQ(read.ETag, QString::fromLatin1(answerETag));
    // With a Timestamp property, Changed is that Timestamp (fraction .5 giving 500 ms), not the
    // time inside the ETag.
    EXPECT_EQ(read.Changed, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 6, 500), Qt::UTC));
    withTimestamp = false;
    // Without the property, the read's time falls back to the time in the ETag, the same as
    // answerTime.
    read = client.QueryEntity(QStringLiteral("Karty"), QStringLiteral("0001"), QStringLiteral("0001"), got);
    EXPECT_EQ(read.Changed, answerTime);

    // A version that could add a header line is refused before anything is sent.
    const qsizetype sent = server.requests().size();
    // The CR LF inside the version would start a new header line. Both calls must report NotSent
    // and leave the server's request count unchanged.
    const QString injected = QStringLiteral("W/\"x\"\r\nX-Inny: 1");
    EXPECT_TRUE(client.UpdateEntity(QStringLiteral("Karty"), row, injected).NotSent);
    EXPECT_TRUE(client.DeleteEntity(QStringLiteral("Karty"), QStringLiteral("0001"), QStringLiteral("0001"), injected).NotSent);
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(TableFaults, ConditionalWritesTellAConflictFromAMissingRecordAndOtherRefusals)
{
    // Atomic because the handler reads it while each case sets it.
    std::atomic<int> status{412};
    FakeHttpServer server([&](const Request&) {
        Reply r = json("{\"odata.error\":{\"code\":\"X\"}}");
        r.status = status;
        r.reason = "Refused";
        return r;
    });
    auto dm = module(server);
    // Maps each status to a save result: 412 to Conflict, 404 to Missing, 500 and 503 to
    // NoService, and 409 and 403 to Refused. Updates and deletes of cards and users must all
    // agree.
    const struct {
        int status;
        TSaveResult result;
    } cases[] = {{412, TSaveResult::Conflict}, {404, TSaveResult::Missing}, {409, TSaveResult::Refused},
                 {500, TSaveResult::NoService}, {503, TSaveResult::NoService}, {403, TSaveResult::Refused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        status = c.status;
        // stored starts equal to untouched, so the later comparison shows a refused write leaves
        // the caller's version as it was.
        const TRecordVersion untouched{QStringLiteral("W/\"v\""), QDateTime()};
        TRecordVersion stored = untouched;
        TToDo card;
        card.Id = 1;
        EXPECT_EQ(dm->ToDoUpdateIf(card, QStringLiteral("W/\"v\""), &stored), c.result);
        EXPECT_EQ(stored, untouched);
        EXPECT_EQ(dm->ToDoDeleteIf(1, QStringLiteral("W/\"v\"")), c.result);
        TUpra user;
        user.Id = 1;
        EXPECT_EQ(dm->UpraUpdateIf(user, QStringLiteral("W/\"v\""), &stored), c.result);
        EXPECT_EQ(stored, untouched);
        EXPECT_EQ(dm->UpraDeleteIf(1, QStringLiteral("W/\"v\"")), c.result);
    }
}
