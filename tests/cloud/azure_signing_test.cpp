// Shared Key signing and addressing, checked against requests the emulator accepted.
#include "AzureClient.h"
#include "AzureRequest.h"
#include "AzureSigning.h"
#include "PlatformError.h"

#include <QBuffer>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Every signature in the vectors below depends on this exact account key.
const char* const EmulatorKey =
    "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==";

// Uses port 20000 to match the URLs in the vectors; the vector test builds requests but never
// sends them.
TStorageConnection vectorConnection()
{
    TStorageConnection c;
    c.AccountName = QStringLiteral("devstoreaccount1");
    c.AccountKey = QString::fromLatin1(EmulatorKey);
    c.Protocol = QStringLiteral("http");
    c.BlobEndpoint = QStringLiteral("http://127.0.0.1:20000/devstoreaccount1");
    return c;
}

// A fixed UTC moment makes x-ms-date, and with it every signature, reproducible.
QDateTime vectorDate()
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
}

// Returns the first header whose name matches without regard to case, or an empty array if there
// is none.
QByteArray header(const THttpRequest& r, const QByteArray& name)
{
    for (const auto& h : r.headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

// A timeout of 0 adds no timeout query parameter, as the URLs of B1 and B7 show.
struct BlobVector {
    const char* id;
    TAzureCall call;
    int timeout;
    const char* url;
    const char* stringToSign;
    const char* signature;
};

QList<BlobVector> blobVectors()
{
    QList<BlobVector> v;
    {
        TAzureCall c;
        c.Method = "PUT";
        c.Path = "/vec-cont";
        c.Query = {{"restype", QStringLiteral("container")}};
        c.Headers = {{"x-ms-blob-public-access", "blob"}};
        // The twelve newlines are the empty standard header slots. The account name appears twice
        // because the path already includes the endpoint's account segment, and each query
        // parameter follows as name:value.
        v.append({"B1", c, 0, "http://127.0.0.1:20000/devstoreaccount1/vec-cont?restype=container",
                  "PUT\n\n\n\n\n\n\n\n\n\n\n\nx-ms-blob-public-access:blob\nx-ms-date:Mon, 01 Jan 2024 00:00:00 "
                  "GMT\nx-ms-version:2021-08-06\n/devstoreaccount1/devstoreaccount1/vec-cont\nrestype:container",
                  "ooc3pn042YPOwOAEZHZwgfU6LbaamoOjsM+ORoK6BBU="});
    }
    {
        TAzureCall c;
        c.Method = "PUT";
        // Each path segment is encoded as UTF-8 while the slashes stay, and the same encoded path
        // is signed.
        c.Path = "/vec-cont/" + AzureEncodePath(QStringLiteral("zdjęcia/most 1/łuk ó.txt"));
        c.Headers = {{"x-ms-blob-type", "BlockBlob"},
                     {"Content-Type", "text/plain; charset=utf-8"},
                     {"Content-Length", "11"}};
        // Content-Length 11 and Content-Type fill their own slots among the standard headers
        // instead of being left empty.
        v.append({"B2", c, 0,
                  "http://127.0.0.1:20000/devstoreaccount1/vec-cont/zdj%C4%99cia/most%201/%C5%82uk%20%C3%B3.txt",
                  "PUT\n\n\n11\n\ntext/plain; charset=utf-8\n\n\n\n\n\n\nx-ms-blob-type:BlockBlob\nx-ms-date:Mon, 01 "
                  "Jan 2024 00:00:00 GMT\nx-ms-version:2021-08-06\n/devstoreaccount1/devstoreaccount1/vec-cont/"
                  "zdj%C4%99cia/most%201/%C5%82uk%20%C3%B3.txt",
                  "O7pIhxh80m73zM9N3B7AKW1w32We3K0xdP6cTqZFCx4="});
    }
    {
        // No Method is set, so the call is signed as GET.
        TAzureCall c;
        c.Path = "/vec-cont";
        c.Query = {{"restype", QStringLiteral("container")},
                   {"comp", QStringLiteral("list")},
                   {"prefix", QStringLiteral("zdjęcia/")},
                   {"delimiter", QStringLiteral("/")},
                   {"maxresults", QStringLiteral("100")}};
        // Query values are percent-encoded in the URL but signed raw, sorted by name: comp,
        // delimiter, maxresults, prefix, restype, timeout.
        v.append({"B3", c, 30,
                  "http://127.0.0.1:20000/devstoreaccount1/"
                  "vec-cont?restype=container&comp=list&prefix=zdj%C4%99cia%2F&delimiter=%2F&maxresults=100&timeout=30",
                  "GET\n\n\n\n\n\n\n\n\n\n\n\nx-ms-date:Mon, 01 Jan 2024 00:00:00 GMT\nx-ms-version:2021-08-06\n/"
                  "devstoreaccount1/devstoreaccount1/vec-cont\ncomp:list\ndelimiter:/\nmaxresults:100\nprefix:zdjęcia/"
                  "\nrestype:container\ntimeout:30",
                  "RuItF2C/mh5uKkKFpt1696Dv0wOxtRuhetwf44OFjlk="});
    }
    {
        TAzureCall c;
        c.Query = {{"comp", QStringLiteral("list")}, {"maxresults", QStringLiteral("100")}};
        // With an empty path, nothing separates the custom endpoint from "?"; compare the "/"
        // added for the standard endpoint further down.
        v.append({"B7", c, 0, "http://127.0.0.1:20000/devstoreaccount1?comp=list&maxresults=100",
                  "GET\n\n\n\n\n\n\n\n\n\n\n\nx-ms-date:Mon, 01 Jan 2024 00:00:00 GMT\nx-ms-version:2021-08-06\n/"
                  "devstoreaccount1/devstoreaccount1\ncomp:list\nmaxresults:100",
                  "4BHvYlz9g2VjkTWEZXDp4ukpEP/5nfPzHOGIJAXZJy0="});
    }
    return v;
}

}  // namespace

TEST(AzureSigning, KnownVectorsFromStringToSignToAuthorization)
{
    const TStorageConnection conn = vectorConnection();
    const QByteArray key = AzureDecodeKey(conn.AccountKey);
    for (const BlobVector& v : blobVectors()) {
        SCOPED_TRACE(v.id);
        const THttpRequest req = AzureBuildRequest(conn, v.timeout, v.call, vectorDate());
        EXPECT_EQ(req.url.toStdString(), std::string(v.url));

        // Removes Authorization so the string-to-sign is rebuilt from the headers that were
        // actually signed.
        THeaderList sent = req.headers;
        sent.removeIf([](const auto& h) { return h.first == "Authorization"; });
        // Keeps the URL from the account segment up to any "?", which gives the path that is
        // signed.
        QByteArray path = req.url.mid(req.url.indexOf("/devstoreaccount1"));
        path = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        // AzureBuildRequest puts timeout into the URL, so it has to be added back to the signed
        // query.
        TQueryList query = v.call.Query;
        if (v.timeout > 0)
            query.append({"timeout", QString::number(v.timeout)});
        const QByteArray sts = AzureBlobStringToSign(req.method, sent, conn.AccountName, path, query);
        EXPECT_EQ(QString::fromUtf8(sts).toStdString(), std::string(v.stringToSign));
        EXPECT_EQ(AzureSignature(key, sts).toStdString(), std::string(v.signature));
        EXPECT_EQ(header(req, "Authorization").toStdString(),
                  std::string("SharedKey devstoreaccount1:") + v.signature);
    }
}

// A Content-Length of "0" leaves its slot empty, so twelve newlines come before x-ms-date.
TEST(AzureSigning, ZeroContentLengthIsSignedEmpty)
{
    const THeaderList h = {{"Content-Length", "0"}, {"x-ms-date", "D"}};
    const QByteArray sts = AzureBlobStringToSign("PUT", h, QStringLiteral("a"), "/c/b", {});
    EXPECT_EQ(sts.toStdString(), std::string("PUT\n\n\n\n\n\n\n\n\n\n\n\nx-ms-date:D\n/a/c/b"));
}

TEST(AzureSigning, DateIsEnglishWhateverTheLocale)
{
    const QLocale previous;
    // A Polish default locale would give Polish day and month names if the formatter followed the
    // locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(AzureHttpDate(vectorDate()).toStdString(), "Mon, 01 Jan 2024 00:00:00 GMT");
    // A local moment is stated in GMT.
    const QDateTime warsaw(QDate(2024, 7, 14), QTime(1, 30, 5), Qt::OffsetFromUTC, 2 * 3600);
    // 01:30:05 at a +2 hour offset becomes 23:30:05 of the previous day in GMT.
    EXPECT_EQ(AzureHttpDate(warsaw).toStdString(), "Sat, 13 Jul 2024 23:30:05 GMT");
    // EXPECT failures do not return early, so the default locale is restored even when a check
    // fails.
    QLocale::setDefault(previous);
}

TEST(AzureSigning, BlobNamesAreEncodedPerPathSegment)
{
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"most 1/łuk ó+&=#?.jpg", "most%201/%C5%82uk%20%C3%B3%2B%26%3D%23%3F.jpg"},
        {"100% pewne.pdf", "100%25%20pewne.pdf"},
        {"a/./b/../c", "a/./b/../c"},
        {"Zażółć(1)!~*'.txt", "Za%C5%BC%C3%B3%C5%82%C4%87(1)!~*'.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AzureEncodePath(QString::fromUtf8(c.name)).toStdString(), std::string(c.path)) << c.name;
}

TEST(AzureSigning, StandardEndpointFollowsProtocolAndAccountListingHasARootPath)
{
    TAzureClient https(QStringLiteral("konto"), QString::fromLatin1(EmulatorKey), apHTTPS, 30);
    EXPECT_EQ(https.Connection().Protocol.toStdString(), "HTTPS");
    // Without an explicit endpoint, the base is built from the account name, with the scheme
    // following the protocol.
    EXPECT_EQ(AzureBlobBase(https.Connection()).toStdString(), "https://konto.blob.core.windows.net");

    TAzureClient http(QStringLiteral("konto"), QString::fromLatin1(EmulatorKey), apHTTP, 30);
    EXPECT_EQ(http.Connection().Protocol.toStdString(), "http");
    EXPECT_EQ(AzureBlobBase(http.Connection()).toStdString(), "http://konto.blob.core.windows.net");

    TAzureCall list;
    list.Query = {{"comp", QStringLiteral("list")}};
    const THttpRequest req = AzureBuildRequest(https.Connection(), 30, list, vectorDate());
    // An account-level call on the standard endpoint gets "/" before the query.
    EXPECT_EQ(req.url.toStdString(), "https://konto.blob.core.windows.net/?comp=list&timeout=30");
}

TEST(AzureSigning, PropertySettersMirrorIntoTheConnection)
{
    // A client built without an account starts with an empty name; the setters write through to
    // Connection().
    TAzureClient c(apHTTP, 30);
    EXPECT_TRUE(c.AccountName().isEmpty());
    c.SetAccountName(QStringLiteral("abc"));
    c.SetProtocol(apHTTPS);
    // The last SetProtocol wins.
    c.SetProtocol(apHTTP);
    EXPECT_EQ(c.Connection().AccountName.toStdString(), "abc");
    EXPECT_EQ(c.Connection().Protocol.toStdString(), "HTTP");
    c.SetConnectionTimeOut(7);
    EXPECT_EQ(c.ConnectionTimeOut(), 7);
}

TEST(AzureSigning, BadKeyIsAnErrorThatStreamUploadsReportAs500)
{
    // Text that is not base64, and an empty key, both throw TAppError.
    EXPECT_THROW(AzureDecodeKey(QStringLiteral("not base64 !")), TAppError);
    EXPECT_THROW(AzureDecodeKey(QString()), TAppError);

    TStorageConnection conn = vectorConnection();
    conn.AccountKey = QStringLiteral("***");
    TAzureClient client(conn, apHTTP, 30);
    QBuffer data;
    data.setData("abc");
    TAzureResponseInfo info;
    // The key error does not escape UploadBlobNew; the call returns false and reports 500 with a
    // message.
    EXPECT_FALSE(client.UploadBlobNew(QStringLiteral("c"), data, QStringLiteral("b"), info));
    EXPECT_EQ(info.StatusCode, 500);
    EXPECT_FALSE(info.StatusMsg.isEmpty());
}
