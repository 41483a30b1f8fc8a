// Public downloads against a scripted loopback peer: each kind has its size cap and its content
// check, a failed write names the writer's reason, and a refused body replaces nothing.
#include "DiskFull.h"
#include "FakeHttpServer.h"
#include "PublicDownload.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Reply = FakeHttpServer::Reply;
using Request = FakeHttpServer::Request;

// A chunked reply that streams 64 KiB chunks until `send` fails, i.e. until the client stops
// reading. Only the client's size cap can end such a download.
Reply endless()
{
    Reply r;
    r.headers = {{"Transfer-Encoding", "chunked"}};
    r.stream = [](FakeHttpServer::Stream& s) {
        const QByteArray piece = FakeHttpServer::Chunk(QByteArray(64 * 1024, 'x'));
        while (s.send(piece)) {
        }
    };
    return r;
}

// A reply with the given body and Reply's default status and headers.
Reply body(const QByteArray& b)
{
    Reply r;
    r.body = b;
    return r;
}

// A 404 stands for a digest file that is absent beside the installer.
Reply notFound()
{
    Reply r;
    r.status = 404;
    r.reason = "Not Found";
    return r;
}

// Lists the files in the directory, including hidden and system ones, sorted by name, so a
// leftover temporary file would show up.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

TEST(PublicDownload, EndlessBodiesStopAtTheirKindsCap)
{
    EXPECT_LE(LimitPlikuWersji, 16 * 1024);
    EXPECT_LE(LimitPobrania, 1024LL * 1024 * 1024) << "a few hundred MiB";
    FakeHttpServer server([](const Request&) { return endless(); });
    QTemporaryDir dir;
    const QString url = QStringLiteral("http://127.0.0.1:%1/plik").arg(server.port());
    // Each case pairs download options with the size its refusal must name: the version-file
    // options stop at 4 KiB, and the explicit `MaksBajtow` at 2 MiB.
    struct Case {
        const char* name;
        TOpcjePobrania options;
        QString says;
    } cases[] = {
        {"version file", OpcjePlikuWersji(), QStringLiteral("ponad 4 KiB")},
        {"capped 2 MiB", [] { TOpcjePobrania o; o.MaksBajtow = 2 * 1024 * 1024; return o; }(), QStringLiteral("ponad 2 MiB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier version file is rewritten each round, so the checks below prove that a
        // capped download left it as it was.
        TestSupport::WriteFile(dir.filePath(QStringLiteral("wersja.txt")), "1.87\r\n");
        const TPobranie p = PobierzDoPliku(url, dir.filePath(QStringLiteral("wersja.txt")), {}, c.options);
        EXPECT_FALSE(p.Ok);
        EXPECT_TRUE(p.Komunikat.contains(c.says)) << p.Komunikat.toStdString();
        EXPECT_EQ(TestSupport::ReadFile(dir.filePath(QStringLiteral("wersja.txt"))), "1.87\r\n");
        // Only the original file remains, so no partial or temporary file is left behind.
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("wersja.txt")});
    }
}

TEST(PublicDownload, AFailedWriteNamesTheWritersReason)
{
    FakeHttpServer server([](const Request&) { return body(QByteArray(1024 * 1024, 'x')); });
    QTemporaryDir dir;
    TPobranie p;
    {
        // While this scoped limit is alive, writes past 64 KiB fail, and the 1 MiB body is bound
        // to hit it. The limit ends with the block, before the assertions run.
        TestSupport::TFileSizeLimit limit(64 * 1024);
        p = PobierzDoPliku(QStringLiteral("http://127.0.0.1:%1/opisZRM2.pdf").arg(server.port()),
                           dir.filePath(QStringLiteral("opisZRM2.pdf")));
    }
    EXPECT_FALSE(p.Ok);
    // The message must include the writer's own reason text, not just a generic failure. The
    // target must not exist afterwards either.
    EXPECT_TRUE(p.Komunikat.contains(QStringLiteral("przekroczony dopuszczalny rozmiar pliku"))) << p.Komunikat.toStdString();
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(PublicDownload, ContentNotOfItsKindReplacesNothing)
{
    const QByteArray portal = "<!DOCTYPE html><html><body>Zaloguj się do sieci</body></html>";
    // The digest is the lowercase hex SHA-256 of the installer bytes. One case serves it in
    // uppercase followed by a file name, and that case is still accepted.
    const QByteArray exe = "MZ\x90\x00\x03" + QByteArray(5000, 'e');
    const QByteArray digest = QCryptographicHash::hash(exe, QCryptographicHash::Sha256).toHex();
    // A 404 for the digest means no check, and the installer is accepted. A served digest must
    // match: case is ignored and trailing text after the hex is allowed. An HTML page, or an empty
    // version file, is refused by content.
    struct Case {
        const char* name;
        bool installer;
        Reply file;
        Reply sha;  // beside the installer
        bool ok;
        QString says;
    } cases[] = {
        {"version", false, body("1.88\r\n1.87\r\n"), notFound(), true, {}},
        {"version with v.", false, body("v.2.0.1\n"), notFound(), true, {}},
        {"portal as version", false, body(portal), notFound(), false, QStringLiteral("„<!DOCTYPE html>")},
        {"empty version", false, body(""), notFound(), false, QStringLiteral("nie zawiera numeru wersji")},
        {"installer without digest", true, body(exe), notFound(), true, {}},
        {"installer with its digest", true, body(exe), body(digest.toUpper() + "  AzureZRM2.exe\n"), true, {}},
        {"installer with another digest", true, body(exe), body(QByteArray(64, 'a') + "\n"), false,
         QStringLiteral("SHA-256 nie zgadza się")},
        {"portal as installer", true, body(portal), notFound(), false, QStringLiteral("nie jest program instalacyjny")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests ending in ".sha256" get the case's digest reply and all others get the file.
        // The lambda captures `c` by reference, so the server must not outlive this iteration.
        FakeHttpServer server([&](const Request& r) { return r.target.endsWith(".sha256") ? c.sha : c.file; });
        QTemporaryDir dir;
        const QString target = dir.filePath(c.installer ? QStringLiteral("AzureZRM2.exe") : QStringLiteral("wersja.txt"));
        // The target already exists, so a refusal can be checked by the old content still being
        // there.
        TestSupport::WriteFile(target, "earlier");
        const QString url = QStringLiteral("http://127.0.0.1:%1/VELTOR/%2").arg(server.port()).arg(QFileInfo(target).fileName());
        const TPobranie p = PobierzDoPliku(url, target, {}, c.installer ? OpcjeInstalatora(url) : OpcjePlikuWersji());
        EXPECT_EQ(p.Ok, c.ok) << p.Komunikat.toStdString();
        // On success the target holds exactly the served body; on refusal it still holds
        // "earlier".
        EXPECT_EQ(TestSupport::ReadFile(target), c.ok ? c.file.body : QByteArray("earlier"));
        if (!c.ok) {
            EXPECT_TRUE(p.Komunikat.contains(c.says)) << p.Komunikat.toStdString();
            EXPECT_TRUE(p.Komunikat.contains(QFileInfo(target).fileName())) << p.Komunikat.toStdString();
        }
        // Success or not, exactly one file is left: the target.
        EXPECT_EQ(entries(dir.path()).size(), 1);
    }
}

// Only the first line counts. A leading byte-order mark and a "v." prefix are dropped and
// surrounding spaces trimmed, e.g. " 3 \n" → "3". Extra words, markup, an empty first line or no
// bytes give an empty number.
TEST(PublicDownload, VersionNumberIsTheFirstLinesNumberOnly)
{
    const struct {
        QByteArray bytes;
        QString number;
    } cases[] = {{"1.88\r\nx", QStringLiteral("1.88")},       {"\xEF\xBB\xBF" "2.0", QStringLiteral("2.0")},
                 {"v.1.90", QStringLiteral("1.90")},           {" 3 \n", QStringLiteral("3")},
                 {"<html>1.88</html>", QString()},            {"\r\n1.90", QString()},
                 {"1.88 beta", QString()},                     {"", QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(NumerWersji(c.bytes), c.number) << c.bytes.toStdString();
}
