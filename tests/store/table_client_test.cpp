// The table client against the emulator: the five operations, escaping and refusals.
#include "store_fixture.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Columns = QList<QPair<QString, QString>>;

// Puts PartitionKey and RowKey first, then the given columns in order; unlike the fixture's seed,
// the two keys can differ and the row is written by the client under test.
TTableRow makeRow(const QString& pk, const QString& rk, const Columns& columns)
{
    TTableRow row;
    row.SetColumn(QStringLiteral("PartitionKey"), pk);
    row.SetColumn(QStringLiteral("RowKey"), rk);
    for (const auto& c : columns)
        row.SetColumn(c.first, c.second);
    return row;
}
}  // namespace

using TableClientTest = StoreTest;

TEST_F(TableClientTest, EntityLifeCycleWithAwkwardKeysAndTexts)
{
    // An apostrophe, spaces, parentheses, an ampersand, a plus and a non-ASCII letter all exercise
    // the quoting and encoding of the entity address.
    const QString pk = QStringLiteral("O'Brien ł");
    const QString rk = QStringLiteral("a'b (c) & d+e");
    // Quotes, a backslash, CR LF, a tab, an emoji and 30000 extra characters check that JSON
    // escaping and a long value survive the round trip unchanged.
    const QString memo = QStringLiteral("Zażółć gęślą jaźń \"cudzysłów\" 'apostrof' \\ ukośnik\r\n\tdruga linia 😀 ") +
                         QString(30000, QLatin1Char('x'));
    TTableClient client(conn);

    const TTableResponse ins = client.InsertEntity(table, makeRow(pk, rk, {{QStringLiteral("Temat"), memo},
                                                                          {QStringLiteral("Pusty"), QString()}}));
    ASSERT_TRUE(ins.ok()) << ins.StatusCode << ' ' << ins.StatusMessage.toStdString();

    // A second insert with the same keys is a conflict; it comes back as status 409 with the
    // service's error code rather than as a failed call.
    const TTableResponse again = client.InsertEntity(table, makeRow(pk, rk, {}));
    EXPECT_EQ(again.StatusCode, 409);
    EXPECT_EQ(again.ErrorCode, QStringLiteral("EntityAlreadyExists"));

    // Each stored version comes back with its ETag and the service's time of the change.
    EXPECT_TRUE(ins.ETag.startsWith(QLatin1String("W/"))) << ins.ETag.toStdString();
    EXPECT_TRUE(ins.Changed.isValid());
    TTableRow got;
    // Nothing changed the entity since the insert, so the read must report the same ETag and
    // change time.
    const TTableResponse read = client.QueryEntity(table, pk, rk, got);
    ASSERT_EQ(read.StatusCode, 200);
    EXPECT_EQ(read.ETag, ins.ETag);
    EXPECT_EQ(read.Changed, ins.Changed);
    EXPECT_EQ(got.Column(QStringLiteral("PartitionKey")), pk);
    EXPECT_EQ(got.Column(QStringLiteral("RowKey")), rk);
    EXPECT_EQ(got.Column(QStringLiteral("Temat")), memo);
    // The empty column was sent and kept, not dropped.
    EXPECT_TRUE(got.HasColumn(QStringLiteral("Pusty")));

    // Replace drops what the new row lacks.
    const TTableResponse upd = client.UpdateEntity(table, makeRow(pk, rk, {{QStringLiteral("Nowe"), QStringLiteral("ą")}}));
    // A replace answers 204 with a new ETag and a change time no earlier than the insert's.
    EXPECT_EQ(upd.StatusCode, 204);
    EXPECT_NE(upd.ETag, ins.ETag);
    EXPECT_GE(upd.Changed, ins.Changed);
    ASSERT_EQ(client.QueryEntity(table, pk, rk, got).StatusCode, 200);
    EXPECT_EQ(got.Column(QStringLiteral("Nowe")), QStringLiteral("ą"));
    EXPECT_FALSE(got.HasColumn(QStringLiteral("Temat")));

    EXPECT_EQ(client.DeleteEntity(table, pk, rk).StatusCode, 204);
    // The second delete finds nothing and gets 404.
    EXPECT_EQ(client.DeleteEntity(table, pk, rk).StatusCode, 404);
    EXPECT_EQ(client.QueryEntity(table, pk, rk, got).StatusCode, 404);
    // The failed query leaves the out row empty, so no columns from the earlier read remain after
    // a 404.
    EXPECT_TRUE(got.isEmpty());
    // Replace never creates: the entity must exist.
    EXPECT_EQ(client.UpdateEntity(table, makeRow(pk, rk, {})).StatusCode, 404);
}

TEST_F(TableClientTest, AQuoteInAKeyCannotWidenTheRequest)
{
    seed(table, QStringLiteral("0001"));
    TTableClient client(conn);
    TTableRow got;
    // The key tries to close its quotes and add a condition that is always true; it must not match
    // the seeded entity, and a delete with a stray quote must not remove it, as the last query
    // confirms.
    const QString injected = QStringLiteral("0001') or ('a'='a");
    EXPECT_NE(client.QueryEntity(table, injected, injected, got).StatusCode, 200);
    EXPECT_NE(client.DeleteEntity(table, QStringLiteral("0001'"), QStringLiteral("0001")).StatusCode, 204);
    EXPECT_EQ(client.QueryEntity(table, QStringLiteral("0001"), QStringLiteral("0001"), got).StatusCode, 200);
}

TEST_F(TableClientTest, RefusalsComeBackAsStatus)
{
    TTableClient client(conn);
    QList<TTableRow> rows;
    // A missing table is a plain 404, and the out list stays empty.
    const TTableResponse missing = client.QueryEntities(QStringLiteral("Brak") + table, rows);
    EXPECT_EQ(missing.StatusCode, 404);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(client.InsertEntity(QStringLiteral("Brak") + table, makeRow(QStringLiteral("1"), QStringLiteral("1"), {}))
                  .StatusCode,
              404);

    // A name that could change the address is refused before anything is sent.
    const TTableResponse bad = client.InsertEntity(table + QStringLiteral("()"), makeRow(QStringLiteral("1"), QStringLiteral("1"), {}));
    EXPECT_EQ(bad.StatusCode, 400);
    EXPECT_TRUE(bad.StatusMessage.contains(QStringLiteral("Nieprawidłowa nazwa tabeli")));
}

TEST_F(TableClientTest, SignatureIsCheckedAndTheKeyNeverShows)
{
    TStorageConnection wrong = conn;
    // A well-formed key that is not the account's fails the signature check with 403, and the
    // message must not echo the key's text.
    wrong.AccountKey = QString::fromLatin1(QByteArray(64, 'k').toBase64());
    TTableClient client(wrong);
    TTableRow got;
    const TTableResponse r = client.QueryEntity(table, QStringLiteral("0001"), QStringLiteral("0001"), got);
    EXPECT_EQ(r.StatusCode, 403);
    EXPECT_FALSE(r.StatusMessage.contains(wrong.AccountKey));
}

TEST_F(TableClientTest, DeadServiceAnswersAtOnceWithNoStatus)
{
    TStorageConnection dead = conn;
    // Nothing listens on this port, so the connection is refused: no status, a non-empty message,
    // and an answer well within 5 seconds.
    dead.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(TestSupport::ClosedPort());
    TTableClient client(dead);
    QElapsedTimer t;
    t.start();
    QList<TTableRow> rows;
    const TTableResponse r = client.QueryEntities(table, rows);
    EXPECT_FALSE(r.answered());
    EXPECT_FALSE(r.StatusMessage.isEmpty());
    EXPECT_LT(t.elapsed(), 5000);
}

TEST_F(TableClientTest, AServiceThatNeverAnswersTimesOut)
{
    // Listens (the kernel completes the connection) but never reads or answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Port zero lets the kernel pick a free port, which getsockname then reads back for the
    // endpoint.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // With a backlog, the kernel completes the client's handshake without any accept, so the
    // client connects and then waits for a reply that never comes.
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);

    TStorageConnection silent = conn;
    silent.TableEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(ntohs(a.sin_port));
    TTableClient client(silent);
    // With these short timeouts, the query must give up without a status well inside 6 seconds.
    client.SetTimeouts(1000, 1500);
    QElapsedTimer t;
    t.start();
    TTableRow row;
    const TTableResponse r = client.QueryEntity(table, QStringLiteral("0001"), QStringLiteral("0001"), row);
    EXPECT_FALSE(r.answered());
    EXPECT_LT(t.elapsed(), 6000);
    ::close(fd);
}
