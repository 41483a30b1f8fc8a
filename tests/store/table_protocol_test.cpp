// Request signing, addresses and entity bodies, checked against vectors verified on the emulator.
#include "TableClient.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace TableProtocol;

namespace {
// Sign takes the account key as raw bytes, so the emulator's base64 key is decoded here once.
const QByteArray kEmulatorKey = QByteArray::fromBase64(
    "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==");
// A fixed date keeps each string to sign, and so each expected signature, constant.
const QByteArray kDate = "Mon, 01 Jan 2024 00:00:00 GMT";
}  // namespace

TEST(TableSigning, MatchesVerifiedVectors)
{
    // Each case pairs an input with the exact string to sign and the base64 signature expected for
    // it; `lite` picks the shorter form.
    struct Case {
        const char* name;
        QByteArray verb, contentType, path;
        bool lite;
        QByteArray sts, sig;
    };
    // The full form has one line each for the verb, an empty second field, the content type, the
    // date and the canonical resource; the lite form keeps only the date and the resource.
    const Case cases[] = {
        {"T1 get", "GET", "", "/devstoreaccount1/Vec1(PartitionKey='p1',RowKey='r1')", false,
         "GET\n\n\nMon, 01 Jan 2024 00:00:00 GMT\n/devstoreaccount1/devstoreaccount1/Vec1(PartitionKey='p1',RowKey='r1')",
         "9SDFdalBqBjLfUn0kUyQHBuQWhA9jZ9HVEx5qBOlJfY="},
        {"T2 lite", "GET", "", "/devstoreaccount1/Vec1(PartitionKey='p1',RowKey='r1')", true,
         "Mon, 01 Jan 2024 00:00:00 GMT\n/devstoreaccount1/devstoreaccount1/Vec1(PartitionKey='p1',RowKey='r1')",
         "n6BtoDnTQKuldgO+zViF8t+e1sma79WaYx2aWvpYpV0="},
        {"T3 insert", "POST", "application/json", "/devstoreaccount1/Vec1", false,
         "POST\n\napplication/json\nMon, 01 Jan 2024 00:00:00 GMT\n/devstoreaccount1/devstoreaccount1/Vec1",
         "U23XMs+0oFCyWO028oDy0WJnIzdat60NYIKVRd8CGAs="},
        {"T4 quoted keys", "GET", "",
         "/devstoreaccount1/" + EntityPath(QStringLiteral("Ops"), QStringLiteral("O'Brien ł"), QStringLiteral("a'b")),
         false,
         "GET\n\n\nMon, 01 Jan 2024 00:00:00 GMT\n/devstoreaccount1/devstoreaccount1/"
         "Ops(PartitionKey='O''Brien%20%C5%82',RowKey='a''b')",
         "udzNYYdRzqIDGZ1Q9iWWCblPexhCf0Nnfz7vThd8c0M="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The account name is put before the path, so a path-style emulator address names the
        // account twice.
        const QByteArray resource = CanonicalResource(QStringLiteral("devstoreaccount1"), c.path);
        const QByteArray sts = c.lite ? StringToSignLite(kDate, resource)
                                      : StringToSign(c.verb, QByteArray(), c.contentType, kDate, resource);
        EXPECT_EQ(sts, c.sts);
        EXPECT_EQ(Sign(kEmulatorKey, sts), c.sig);
    }
}

TEST(TableSigning, DateIsEnglishWhateverTheLocale)
{
    // QLocale::setDefault affects the whole test process, so the previous default is restored at
    // the end; under a Polish default, the header must still use English day and month names.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(Rfc1123Date(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), Qt::UTC)), kDate);
    EXPECT_EQ(Rfc1123Date(QDateTime(QDate(2025, 12, 7), QTime(23, 5, 9), Qt::UTC)),
              QByteArray("Sun, 07 Dec 2025 23:05:09 GMT"));
    // A local time is converted, not relabelled.
    const QDateTime utc(QDate(2025, 6, 30), QTime(22, 30, 0), Qt::UTC);
    // 22:30 UTC on 30 June is 00:30 on 1 July in Warsaw (UTC+2 in summer); the header must still
    // read 30 Jun 22:30 GMT.
    EXPECT_EQ(Rfc1123Date(utc.toTimeZone(QTimeZone("Europe/Warsaw"))), QByteArray("Mon, 30 Jun 2025 22:30:00 GMT"));
    QLocale::setDefault(previous);
}

TEST(TableAddresses, PathStyleForTheEmulatorHostStyleForAnAccount)
{
    TStorageConnection emu;
    emu.AccountName = QStringLiteral("devstoreaccount1");
    emu.TableEndpoint = QStringLiteral("http://127.0.0.1:10002/devstoreaccount1/");
    // The emulator endpoint's path, with its trailing slash dropped, gives the account as the
    // first segment, and the table follows after a single slash.
    const QByteArray emuPath = EndpointPath(emu.tableBase()) + "/Vec1";
    EXPECT_EQ(emuPath, QByteArray("/devstoreaccount1/Vec1"));
    EXPECT_EQ(CanonicalResource(emu.AccountName, emuPath), QByteArray("/devstoreaccount1/devstoreaccount1/Vec1"));

    TStorageConnection real;
    real.AccountName = QStringLiteral("mostykonto");
    // Without an endpoint, the base is the account's host on the public table domain; the path
    // then starts at the table, and the canonical resource adds the account only once.
    EXPECT_EQ(real.tableBase(), QStringLiteral("https://mostykonto.table.core.windows.net"));
    const QByteArray realPath = EndpointPath(real.tableBase()) + "/Vec1";
    EXPECT_EQ(realPath, QByteArray("/Vec1"));
    EXPECT_EQ(CanonicalResource(real.AccountName, realPath), QByteArray("/mostykonto/Vec1"));
}

TEST(TableAddresses, KeysCannotBreakOutOfTheirQuotes)
{
    EXPECT_EQ(QuoteKey(QStringLiteral("0001")), QByteArray("'0001'"));
    EXPECT_EQ(QuoteKey(QStringLiteral("O'Brien ł")), QByteArray("'O''Brien%20%C5%82'"));
    // Each apostrophe is doubled inside the outer quotes, so a lone quote becomes four: the
    // opening one, the doubled one and the closing one.
    EXPECT_EQ(QuoteKey(QStringLiteral("'")), QByteArray("''''"));
    // Characters that would end the path or start a query are encoded.
    EXPECT_EQ(QuoteKey(QStringLiteral("a#b?c&d/e")), QByteArray("'a%23b%3Fc%26d%2Fe'"));
    EXPECT_EQ(EntityPath(QStringLiteral("Karty"), QStringLiteral("12345"), QStringLiteral("12345")),
              QByteArray("Karty(PartitionKey='12345',RowKey='12345')"));
}

TEST(TableAddresses, OnlyPlainTableNamesAreSent)
{
    // Plain ASCII letters and digits are accepted, down to a single character.
    for (const char* ok : {"Uprawnienia", "Karty2025", "abc", "A"})
        EXPECT_TRUE(ValidTableName(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"", "Kar ty", "K(1)", "a/b", "x'y", "Tab?l", "Łódź"})
        EXPECT_FALSE(ValidTableName(QString::fromUtf8(bad))) << bad;
    // Every character here is a plain letter, so 64 of them are refused on length alone.
    EXPECT_FALSE(ValidTableName(QString(64, QLatin1Char('a'))));
}

TEST(EntityBody, PlainStringsRoundTripThroughJson)
{
    TTableRow row;
    const QString awkward = QStringLiteral("Zażółć \"gęślą\" \\ jaźń\r\nline\ttab \x01 😀 </script>");
    row.SetColumn(QStringLiteral("RowKey"), QStringLiteral("0001"));
    row.SetColumn(QStringLiteral("Temat"), awkward);
    row.SetColumn(QStringLiteral("Memo1"), QString());
    // Setting an existing column again replaces its value in place, so "Temat" stays second, after
    // RowKey.
    row.SetColumn(QStringLiteral("Temat"), awkward + QLatin1Char('!'));  // replaces, keeps position

    const QByteArray json = EntityJson(row);
    // Values go out as plain JSON strings with no type annotation.
    EXPECT_FALSE(json.contains("odata.type")) << json.constData();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << json.constData();
    const QJsonObject o = doc.object();
    // RowKey, a single Temat and the empty Memo1, which is sent as an empty string rather than
    // left out.
    EXPECT_EQ(o.size(), 3);
    EXPECT_EQ(o.value(QLatin1StringView("Temat")).toString(), awkward + QLatin1Char('!'));
    EXPECT_TRUE(o.value(QLatin1StringView("Memo1")).isString());
    EXPECT_EQ(row.Columns().at(1).first, QStringLiteral("Temat"));
    // A column the row lacks reads as empty text.
    EXPECT_EQ(row.Column(QStringLiteral("Brak")), QString());
}

TEST(EntityBody, TypedValuesFromOtherToolsReadAsText)
{
    const QJsonObject o = QJsonDocument::fromJson(
                              R"({"s":"x","i":42,"neg":-7,"d":2.5,"b":true,"n":null,"a":[1],"o":{},)"
                              R"("big":1e20,"edge":9223372036854775808,"tenth":0.1,"lat":52.123456789})")
                              .object();
    // Null, arrays, objects and absent members read as empty text; other numbers and booleans read
    // as their JSON text.
    const std::pair<const char*, const char*> cases[] = {
        {"s", "x"}, {"i", "42"}, {"neg", "-7"}, {"d", "2.5"}, {"b", "true"}, {"n", ""}, {"a", ""}, {"o", ""}, {"brak", ""},
        // Beyond a 64-bit integer, and fractions: the shortest text that reads back the same.
        {"big", "1e+20"}, {"edge", "9223372036854776000"}, {"tenth", "0.1"}, {"lat", "52.123456789"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_EQ(ValueText(o.value(QLatin1StringView(name))), QString::fromLatin1(text)) << name;
}

TEST(EntityVersion, ServiceTimesReadAsUtcToTheMillisecond)
{
    const QDateTime t0(QDate(2025, 3, 5), QTime(7, 8, 9), Qt::UTC);
    const struct {
        const char* text;
        QDateTime expected;  // invalid: not a time of the service
    } cases[] = {
        {"2025-03-05T07:08:09.1234567Z", t0.addMSecs(123)},
        {"2025-03-05T07:08:09.9999999Z", t0.addMSecs(999)},  // cut, never rounded into the next second
        {"2025-03-05T07:08:09.5Z", t0.addMSecs(500)},
        {"2025-03-05T07:08:09Z", t0},
        {"2025-03-05T07:08:09.1234567", {}},  // no zone: local to whom?
        {"2025-03-05T07:08:09+01:00", {}},
        {"2025-13-05T07:08:09Z", {}},
        {"2025-03-05 07:08:09Z", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime t = ServiceTime(QString::fromLatin1(c.text));
        EXPECT_EQ(t.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(t, c.expected);
            EXPECT_EQ(t.timeSpec(), Qt::UTC);
        }
    }
}

TEST(EntityVersion, TheTimeInsideAWeakETag)
{
    // Like ServiceTime, the time inside the ETag is cut to milliseconds.
    const QDateTime t(QDate(2025, 3, 5), QTime(7, 8, 9, 123), Qt::UTC);
    const struct {
        const char* etag;
        QDateTime expected;
    } cases[] = {
        {"W/\"datetime'2025-03-05T07%3A08%3A09.1234567Z'\"", t},  // as the service encodes it
        {"W/\"datetime'2025-03-05T07:08:09.1234567Z'\"", t},
        {"\"0x8DC1234567890AB\"", {}},  // a blob's strong ETag carries no time
        {"W/\"datetime'nie-data'\"", {}},
        {"W/\"datetime'\"", {}},
        {"W/\"datetime''\"", {}},
        {"*", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.etag);
        const QDateTime got = ETagTime(QString::fromLatin1(c.etag));
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected);
        }
    }
}
