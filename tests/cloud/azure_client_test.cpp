// The blob client against the storage emulator. Every container here is private, so each
// request is checked for a valid signature (the emulator lets public ones through unsigned).
#include "AzureClient.h"
#include "AzureRequest.h"
#include "HttpClient.h"
#include "PlatformError.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// Builds a QString from a UTF-8 literal, since many blob names here contain Polish letters.
QString qs(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Each test gets a client for the local emulator and a fresh private container with a unique name.
// TearDown deletes that container.
class AzureClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TStorageConnection conn = TestSupport::Azurite();
        // The endpoint must be plain http on loopback, matching apHTTP, so the requests go to the
        // local emulator.
        ASSERT_TRUE(conn.BlobEndpoint.startsWith(QStringLiteral("http://127.0.0.1:")));
        client = std::make_unique<TAzureClient>(conn, apHTTP, 30);
        container = TestSupport::UniqueName(QStringLiteral("it"));
        TAzureResponseInfo info;
        ASSERT_TRUE(client->CreateContainer(container, bpaPrivate, info)) << info.StatusMsg.toStdString();
        // Status 201 confirms the container was newly created for this test.
        ASSERT_EQ(info.StatusCode, 201);
    }
    void TearDown() override
    {
        TAzureResponseInfo info;
        // The result is ignored, so a failed cleanup does not add errors to a test that has
        // already reported its own.
        client->DeleteContainer(container, info);
    }

    // A null in means the fixture container. An empty but non-null string is passed on unchanged,
    // which the root test relies on. On failure this records a non-fatal expectation with the
    // status and returns false, so callers can ASSERT on it.
    bool put(const QString& name, const QByteArray& data, const QString& in = {})
    {
        QBuffer b;
        b.setData(data);
        TAzureResponseInfo info;
        const bool ok = client->UploadBlobNew(in.isNull() ? container : in, b, name, info);
        EXPECT_TRUE(ok) << name.toStdString() << ": " << info.StatusCode << " " << info.StatusMsg.toStdString();
        return ok;
    }
    QByteArray get(const QString& name, const QString& in = {})
    {
        TAzureResponseInfo info;
        auto s = client->DownloadBlob(in.isNull() ? container : in, name, info);
        // Returns the body on status 200 and "<status>" otherwise, for example "<404>". An error
        // reply can then never compare equal to expected content, and its status shows in the
        // failure text.
        return info.StatusCode == 200 ? s->data() : QByteArray("<" + QByteArray::number(info.StatusCode) + ">");
    }
    QStringList all()
    {
        TAzureResponseInfo info;
        // A recursive listing with no prefix returns every blob name in the container.
        QStringList names = client->ListBlobsNames(container, QString(), true, info);
        EXPECT_EQ(info.StatusCode, 200);
        return names;
    }

    std::unique_ptr<TAzureClient> client;
    QString container;
};

TStorageConnection deadConnection()
{
    TStorageConnection c = TestSupport::Azurite();
    // Same account and key as the emulator, but on a port where nothing listens, so every request
    // fails in transport rather than with an HTTP status.
    c.BlobEndpoint = QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(TestSupport::ClosedPort());
    return c;
}

}  // namespace

TEST_F(AzureClientTest, AwkwardNamesRoundTripEveryWay)
{
    // These names carry spaces, a percent sign, URL-reserved characters, Polish letters and dot
    // segments. Each must be sent literally, so "a/./b/../c.txt" is listed under that name and not
    // collapsed.
    const QString names[] = {qs("zdjęcia/most 1/łuk ó.txt"), qs("100% pewne.pdf"), qs("a+b&c=d#e?f;g,h.txt"),
                             qs("x%20y.jpg"), qs("Zażółć gęślą jaźń.docx"), qs("a/./b/../c.txt")};
    QTemporaryDir dir;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The content includes the name, so a download that returns the wrong blob shows as a
        // mismatch.
        const QByteArray data = "treść " + name.toUtf8();
        ASSERT_TRUE(put(name, data));
        EXPECT_TRUE(client->ExistsObject(container, name));
        EXPECT_EQ(get(name), data);

        TAzureResponseInfo info;
        const QString file = dir.filePath(QStringLiteral("out.bin"));
        EXPECT_TRUE(client->DownloadBlob(container, name, file, info));
        EXPECT_EQ(ReadFile(file), data);

        QBuffer into;
        into.open(QIODevice::WriteOnly);
        into.write("head:");
        // The buffer already holds "head:", so the download must append at the current position
        // instead of overwriting it.
        EXPECT_TRUE(client->DownloadBlob(container, name, info, static_cast<QIODevice&>(into)));
        EXPECT_EQ(into.data(), "head:" + data);
    }
    QStringList listed = all();
    QStringList expected(std::begin(names), std::end(names));
    // Both lists are sorted because the comparison is about which names exist, not the order the
    // service returns them in.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);

    for (const QString& name : names) {
        TAzureResponseInfo info;
        EXPECT_TRUE(client->DeleteBlob(container, name, info)) << name.toStdString();
        // 202 Accepted is the status a successful blob delete reports.
        EXPECT_EQ(info.StatusCode, 202);
    }
    EXPECT_TRUE(all().isEmpty());
}

TEST_F(AzureClientTest, WrongKeyIsRefusedOnAPrivateContainer)
{
    ASSERT_TRUE(put(qs("tajne.txt"), "x"));
    TStorageConnection wrong = TestSupport::Azurite();
    // A well-formed Base64 key that is not the account's key, so every request is signed but fails
    // verification.
    wrong.AccountKey = QString::fromLatin1(QByteArray(64, 'k').toBase64());
    TAzureClient intruder(wrong, apHTTP, 30);

    TAzureResponseInfo info;
    QBuffer b;
    b.setData("y");
    EXPECT_FALSE(intruder.UploadBlobNew(container, b, qs("tajne.txt"), info));
    EXPECT_EQ(info.StatusCode, 403);
    EXPECT_FALSE(intruder.DownloadBlob(container, qs("tajne.txt"), info, b));
    EXPECT_EQ(info.StatusCode, 403);
    // ListBlobs reports the refusal as an empty list with the status in info; it does not throw.
    EXPECT_TRUE(intruder.ListBlobs(container, QString(), true, info).isEmpty());
    EXPECT_EQ(info.StatusCode, 403);
    EXPECT_FALSE(intruder.DeleteBlob(container, qs("tajne.txt"), info));
    // Read with the right key, the blob is unchanged after the refused upload and delete.
    EXPECT_EQ(get(qs("tajne.txt")), "x");

    // Without credentials at all the private blob stays closed.
    THttpRequest anon;
    anon.url = AzureBlobBase(TestSupport::Azurite()) + '/' + container.toUtf8() + "/tajne.txt";
    // A GET with no authorization on a blob in a private container must be refused with 403.
    EXPECT_EQ(HttpPerform(anon).status, 403);
}

TEST_F(AzureClientTest, EmptyContainerNameMeansRootButNotForCreateOrDelete)
{
    TAzureResponseInfo info;
    // The emulator may already hold $root, so 409 Conflict is accepted as well as 201.
    client->CreateContainer(QStringLiteral("$root"), bpaPrivate, info);  // 201, or 409 when there already
    ASSERT_TRUE(info.StatusCode == 201 || info.StatusCode == 409) << info.StatusMsg.toStdString();

    const QString name = TestSupport::UniqueName(QStringLiteral("root"));
    // For put, an empty string is passed on as the container name and reaches $root. A null string
    // would have meant the fixture container.
    ASSERT_TRUE(put(name, "korzeń", QStringLiteral("")));  // empty, not null: the root
    EXPECT_EQ(get(name, QStringLiteral("$root")), "korzeń");
    // Passed straight to the client, a null container name also means the root container.
    EXPECT_TRUE(client->ExistsObject(QString(), name));
    EXPECT_TRUE(client->ListBlobsNames(QString(), name, false, info).contains(name));
    EXPECT_TRUE(client->CopyBlob(QString(), name, QString(), name + QStringLiteral(".kopia"), info));
    EXPECT_EQ(get(name + QStringLiteral(".kopia"), QStringLiteral("$root")), "korzeń");
    EXPECT_TRUE(client->DeleteBlob(QString(), name, info));
    EXPECT_TRUE(client->DeleteBlob(QString(), name + QStringLiteral(".kopia"), info));
    EXPECT_FALSE(client->ExistsObject(QStringLiteral("$root"), name));

    // Creating or deleting "" sends nothing and leaves the status code alone.
    info.StatusCode = 777;
    EXPECT_FALSE(client->CreateContainer(QString(), bpaBlob, info));
    EXPECT_EQ(info.StatusCode, 777);
    EXPECT_FALSE(client->DeleteContainer(QString(), info));
    EXPECT_EQ(info.StatusCode, 777);
    EXPECT_FALSE(info.StatusMsg.isEmpty());
    // The refused delete of "" must not have removed $root.
    EXPECT_TRUE(client->ExistsContainer(QStringLiteral("$root")));
}

TEST_F(AzureClientTest, OneLeadingSlashIsDropped)
{
    // One leading slash is dropped: "/photos/a.jpg" is stored as "photos/a.jpg", and "//b.jpg"
    // becomes "/b.jpg". Reads apply the same rule, so the name with or without its slash finds the
    // same blob.
    ASSERT_TRUE(put(qs("/photos/a.jpg"), "A"));
    ASSERT_TRUE(put(qs("//b.jpg"), "B"));
    EXPECT_EQ(all(), QStringList({qs("/b.jpg"), qs("photos/a.jpg")}));
    EXPECT_EQ(get(qs("photos/a.jpg")), "A");
    EXPECT_EQ(get(qs("/photos/a.jpg")), "A");
    EXPECT_EQ(get(qs("//b.jpg")), "B");

    TAzureResponseInfo info;
    // The rule applies to both copy names: "/c.jpg" is written as "c.jpg".
    EXPECT_TRUE(client->CopyBlob(container, qs("/photos/a.jpg"), container, qs("/c.jpg"), info));
    EXPECT_EQ(get(qs("c.jpg")), "A");
    EXPECT_TRUE(client->DeleteBlob(container, qs("/photos/a.jpg"), info));
    EXPECT_EQ(all(), QStringList({qs("/b.jpg"), qs("c.jpg")}));
}

TEST_F(AzureClientTest, FileUploadsIncludingEmptyOnesAndAPathAsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(qs("pusty plik.txt"));
    // A zero-byte file is accepted through the path upload, unlike an empty stream below.
    WriteFile(path, QByteArray());
    TAzureResponseInfo info;
    ASSERT_TRUE(client->UploadBlob(container, path, qs("pusty.txt"), info)) << info.StatusMsg.toStdString();
    EXPECT_EQ(info.StatusCode, 201);
    // The non-recursive prefix "pusty" matches only this blob, whose reported size is 0.
    const QList<TAzureBlobObject> listed = client->ListBlobs(container, qs("pusty"), false, info);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].Size, 0);
    EXPECT_EQ(get(qs("pusty.txt")), QByteArray());

    // No blob name: the whole source path, less its leading "/", names the blob.
    WriteFile(path, "zawartość");
    // With a null blob name, a source such as "/tmp/abc/pusty plik.txt" is stored as
    // "tmp/abc/pusty plik.txt".
    ASSERT_TRUE(client->UploadBlob(container, path, QString(), info));
    EXPECT_EQ(get(path.mid(1)), "zawartość");
    EXPECT_TRUE(all().contains(path.mid(1)));

    // A missing source file raises TAppError instead of returning false.
    EXPECT_THROW(client->UploadBlob(container, dir.filePath(qs("brak.txt")), qs("x"), info), TAppError);
}

TEST_F(AzureClientTest, AnEmptyStreamIsRefusedBeforeAnyRequest)
{
    QBuffer empty;
    TAzureResponseInfo info;
    info.StatusMsg = qs("stare");
    // The buffer is empty and was never opened. The upload is refused with 500 and this exact
    // message, which replaces the old "stare".
    EXPECT_FALSE(client->UploadBlob(container, empty, qs("nic.txt"), info));
    EXPECT_EQ(info.StatusCode, 500);
    EXPECT_EQ(info.StatusMsg.toStdString(), "Stream is empty");
    EXPECT_FALSE(client->UploadBlobNew(container, empty, qs("nic.txt"), info));
    EXPECT_EQ(info.StatusMsg.toStdString(), "Stream is empty");
    EXPECT_TRUE(all().isEmpty());

    // A stream is sent whole from its start and left at its end.
    QBuffer data;
    data.setData("0123456789");
    data.open(QIODevice::ReadOnly);
    // The position is 4 before the upload. The client sends all ten bytes from offset 0 and leaves
    // the position at the end, 10.
    data.seek(4);
    ASSERT_TRUE(client->UploadBlob(container, data, qs("liczby.txt"), info));
    EXPECT_EQ(data.pos(), 10);
    EXPECT_EQ(get(qs("liczby.txt")), "0123456789");

    // With no blob name the request addresses no blob: refused, nothing sent.
    EXPECT_FALSE(client->UploadBlobNew(container, data, QString(), info));
    EXPECT_EQ(info.StatusCode, 500);
    EXPECT_FALSE(info.StatusMsg.isEmpty());
}

TEST_F(AzureClientTest, AFailedDownloadIntoAFileChangesNothing)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(qs("ważny.pdf"));
    const QString absent = dir.filePath(qs("nowy.pdf"));
    WriteFile(existing, "stara treść");
    TAzureResponseInfo info;

    // A 404 from the service must leave the existing file untouched and set a message.
    EXPECT_FALSE(client->DownloadBlob(container, qs("brak.pdf"), existing, info));
    EXPECT_EQ(info.StatusCode, 404);
    EXPECT_FALSE(info.StatusMsg.isEmpty());
    EXPECT_FALSE(client->DownloadBlob(container, qs("brak.pdf"), absent, info));

    // The dead endpoint fails in transport, which this file download reports as 500 instead of
    // throwing.
    TAzureClient dead(deadConnection(), apHTTP, 5);
    EXPECT_FALSE(dead.DownloadBlob(container, qs("brak.pdf"), existing, info));
    EXPECT_EQ(info.StatusCode, 500);
    EXPECT_FALSE(info.StatusMsg.isEmpty());

    EXPECT_EQ(ReadFile(existing), "stara treść");
    // Hidden files are included, so a leftover temporary or partial file would show here, even one
    // whose name starts with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({qs("ważny.pdf")}));

    // Success replaces the file whole.
    ASSERT_TRUE(put(qs("nowa.pdf"), "nowa"));
    EXPECT_TRUE(client->DownloadBlob(container, qs("nowa.pdf"), existing, info));
    // "nowa" is shorter than "stara treść", so any remaining tail of the old content would break
    // the equality.
    EXPECT_EQ(ReadFile(existing), "nowa");

    // A target folder that does not exist raises TAppError, unlike an HTTP failure, which returns
    // false.
    EXPECT_THROW(client->DownloadBlob(container, qs("nowa.pdf"), dir.filePath(qs("brak/x.pdf")), info), TAppError);
}

TEST_F(AzureClientTest, RenameTouchesOnlyTheBlobNamed)
{
    TAzureResponseInfo info;
    ASSERT_TRUE(put(qs("a b.jpg"), "AB"));
    // A successful rename reports 202 and leaves only the new name in the listing.
    EXPECT_TRUE(client->RenameBlob(container, qs("a b.jpg"), qs("c d.jpg"), info)) << info.StatusMsg.toStdString();
    EXPECT_EQ(info.StatusCode, 202);
    EXPECT_EQ(all(), QStringList({qs("c d.jpg")}));
    EXPECT_EQ(get(qs("c d.jpg")), "AB");

    // Names are literal: a "%" in a name never stands for another blob, which stays as it was.
    ASSERT_TRUE(put(qs("a/b.txt"), "slash"));
    ASSERT_TRUE(put(qs("a%2Fb.txt"), "literal"));
    ASSERT_TRUE(put(qs("100%.txt"), "percent"));
    // "a%2Fb.txt" must not be decoded to "a/b.txt". The rename moves the literal blob, and the
    // slash blob keeps "slash".
    EXPECT_TRUE(client->RenameBlob(container, qs("a%2Fb.txt"), qs("x.txt"), info)) << info.StatusMsg.toStdString();
    // A bare "%" in the source and "%25" in the target must both stay literal characters.
    EXPECT_TRUE(client->RenameBlob(container, qs("100%.txt"), qs("sto%25.txt"), info)) << info.StatusMsg.toStdString();
    EXPECT_EQ(get(qs("x.txt")), "literal");
    EXPECT_EQ(get(qs("a/b.txt")), "slash");
    EXPECT_EQ(get(qs("sto%25.txt")), "percent");
    EXPECT_FALSE(client->ExistsObject(container, qs("a%2Fb.txt")));
    EXPECT_FALSE(client->ExistsObject(container, qs("100%.txt")));

    ASSERT_TRUE(put(qs("łódź 1.jpg"), "L"));
    // A leading slash is dropped from both the source and the target name.
    EXPECT_TRUE(client->RenameBlob(container, qs("/łódź 1.jpg"), qs("/łódź 2.jpg"), info));
    EXPECT_EQ(get(qs("łódź 2.jpg")), "L");
    EXPECT_FALSE(client->ExistsObject(container, qs("łódź 1.jpg")));

    // A failed copy deletes nothing.
    EXPECT_FALSE(client->RenameBlob(container, qs("nie ma.jpg"), qs("c d.jpg"), info));
    EXPECT_EQ(info.StatusCode, 404);
    EXPECT_EQ(get(qs("c d.jpg")), "AB");
}

TEST_F(AzureClientTest, NamesWithControlCharactersAreRefusedBeforeSending)
{
    TAzureResponseInfo info;
    ASSERT_TRUE(put(qs("zwykły.txt"), "ok"));
    // Tab, newline, DEL (0x7F) and the C1 control 0x85 must each be refused.
    for (const QString& name : {qs("a\tb.txt"), qs("nowa\nlinia.txt"), QStringLiteral("x") + QChar(0x7F),
                                QStringLiteral("c1") + QChar(0x85)}) {
        QBuffer data;
        data.setData("abc");
        EXPECT_FALSE(client->UploadBlob(container, data, name, info));
        // The refusal is reported as 500 with a Polish message, and the listing below shows that
        // nothing was stored.
        EXPECT_EQ(info.StatusCode, 500);
        EXPECT_TRUE(info.StatusMsg.contains(QStringLiteral("znak sterujący"))) << info.StatusMsg.toStdString();
    }
    // The container still lists.
    EXPECT_EQ(all(), QStringList({qs("zwykły.txt")}));
}

TEST_F(AzureClientTest, ListingIsPagedWithFoldersFirstOnEachPage)
{
    // 228 blobs and two folders at the top level: 230 entries, three pages of at most 100.
    QStringList flat;
    // Zero-padding to three digits (f000 to f227) makes string order match numeric order.
    for (int i = 0; i < 228; ++i)
        flat.append(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    for (const QString& n : flat)
        ASSERT_TRUE(put(n, n.toUtf8()));
    ASSERT_TRUE(put(qs("docs/x.txt"), "d"));
    // "f150x/" sorts after "f150.txt" because '.' comes before 'x'. Sorted, "docs/" is at index 0,
    // f000 to f150 at 1 to 151, and "f150x/" at 152. That puts the folder on the second page
    // (indices 100 to 199), moved to its front.
    ASSERT_TRUE(put(qs("f150x/a/b.txt"), "nested"));

    // The service's order, cut into pages of 100 with each page's folders moved to its front.
    QStringList order = flat;
    order.append({qs("docs/"), qs("f150x/")});
    std::sort(order.begin(), order.end());
    QStringList expected;
    // Folders are emitted first within each page of 100, with their trailing slash removed by
    // RemoveLastChar; blobs follow in order.
    for (qsizetype page = 0; page < order.size(); page += 100) {
        const QStringList items = order.mid(page, 100);
        for (const QString& i : items)
            if (i.endsWith(QLatin1Char('/')))
                expected.append(TAzureClient::RemoveLastChar(i));
        for (const QString& i : items)
            if (!i.endsWith(QLatin1Char('/')))
                expected.append(i);
    }
    ASSERT_EQ(expected.indexOf(qs("f150x")), 100);  // the second page starts with the folder

    TAzureResponseInfo info;
    const QList<TAzureBlobObject> list = client->ListBlobs(container, QString(), false, info);
    EXPECT_EQ(info.StatusCode, 200);
    // 230 entries: 228 blobs and the two folders, each listed once. The blobs inside the folders
    // are not listed.
    ASSERT_EQ(list.size(), 230);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList names;
    for (const TAzureBlobObject& o : list) {
        names.append(o.Name);
        const bool folder = o.Name == qs("docs") || o.Name == qs("f150x");
        EXPECT_EQ(o.IsDir, folder) << o.Name.toStdString();
        // Folders have size 0 and no valid time. Blobs have a size equal to their content length,
        // since each blob's content is its own name, and a UTC time within ten minutes of now.
        if (folder) {
            EXPECT_EQ(o.Size, 0);
            EXPECT_FALSE(o.LastModified.isValid());
        } else {
            EXPECT_EQ(o.Size, o.Name.toUtf8().size());
            EXPECT_EQ(o.LastModified.timeSpec(), Qt::UTC);
            EXPECT_LE(qAbs(o.LastModified.secsTo(now)), 600) << o.Name.toStdString();
        }
    }
    EXPECT_EQ(names, expected);
    // ListBlobsNames must return the same names in the same paged order.
    EXPECT_EQ(client->ListBlobsNames(container, QString(), false, info), expected);

    // Recursive: every blob by its full name, no folders.
    const QStringList deep = client->ListBlobsNames(container, QString(), true, info);
    // 230 entries: the 228 flat blobs plus "docs/x.txt" and "f150x/a/b.txt".
    EXPECT_EQ(deep.size(), 230);
    EXPECT_TRUE(deep.contains(qs("f150x/a/b.txt")));
}

TEST_F(AzureClientTest, FoldersAreNamedByTheirLastSegment)
{
    ASSERT_TRUE(put(qs("a/b/c.jpg"), "1"));
    ASSERT_TRUE(put(qs("a/d.jpg"), "2"));
    ASSERT_TRUE(put(qs("docs/e.pdf"), "3"));
    TAzureResponseInfo info;
    const QList<TAzureBlobObject> top = client->ListBlobs(container, QString(), false, info);
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0].Name.toStdString(), "a");
    EXPECT_EQ(top[1].Name.toStdString(), "docs");
    EXPECT_TRUE(top[0].IsDir && top[1].IsDir);
    // Under the prefix "a/", the folder "a/b/" is named "b", while the blob keeps its full name
    // "a/d.jpg". The folder comes first.
    EXPECT_EQ(client->ListBlobsNames(container, qs("a/"), false, info), QStringList({qs("b"), qs("a/d.jpg")}));
}

TEST_F(AzureClientTest, ExistsChecksAreExactAndCaseSensitive)
{
    ASSERT_TRUE(put(qs("a.jpg"), "1"));
    ASSERT_TRUE(put(qs("a.jpg.bak"), "2"));
    ASSERT_TRUE(put(qs("x/y.jpg"), "3"));
    ASSERT_TRUE(put(qs("only/sub/z.jpg"), "4"));
    ASSERT_TRUE(put(qs("plik"), "5"));

    EXPECT_TRUE(client->ExistsObject(container, qs("a.jpg")));
    EXPECT_FALSE(client->ExistsObject(container, qs("A.jpg")));
    EXPECT_FALSE(client->ExistsObject(container, qs("a.jp")));
    EXPECT_TRUE(client->ExistsObject(container, qs("x/y.jpg")));
    EXPECT_FALSE(client->ExistsObject(container, qs("x")));  // a folder is not an object

    EXPECT_TRUE(client->ExistsFolder(container, qs("x")));
    // A trailing slash on the folder name is accepted.
    EXPECT_TRUE(client->ExistsFolder(container, qs("x/")));
    EXPECT_FALSE(client->ExistsFolder(container, qs("X")));
    EXPECT_TRUE(client->ExistsFolder(container, qs("only")));  // holds only a sub-folder
    EXPECT_FALSE(client->ExistsFolder(container, qs("plik")));  // a blob, not a folder
    EXPECT_FALSE(client->ExistsFolder(container, qs("brak")));

    EXPECT_TRUE(client->ExistsContainer(container));
    // Container names are matched exactly: an upper-cased name or one missing its last character
    // is not found.
    EXPECT_FALSE(client->ExistsContainer(container.toUpper()));
    EXPECT_FALSE(client->ExistsContainer(container.left(container.size() - 1)));
    // An object in a container that does not exist yields false rather than an exception.
    EXPECT_FALSE(client->ExistsObject(container + QStringLiteral("brak"), qs("a.jpg")));
}

TEST_F(AzureClientTest, CopyAcrossContainersAndContainerListing)
{
    // Adding "b" keeps the name unique and, as the listing below shows, keeps it under the fixture
    // container's prefix.
    const QString other = container + QStringLiteral("b");
    TAzureResponseInfo info;
    ASSERT_TRUE(client->CreateContainer(other, bpaPrivate, info));
    // Creating the same container again returns false with 409 Conflict.
    EXPECT_FALSE(client->CreateContainer(other, bpaPrivate, info));
    EXPECT_EQ(info.StatusCode, 409);

    ASSERT_TRUE(put(qs("50% rabatu/ó.txt"), "R"));
    // The source name has a percent sign, a space and a Polish letter inside a folder, and is
    // copied to another container.
    EXPECT_TRUE(client->CopyBlob(container, qs("50% rabatu/ó.txt"), other, qs("kopia ó.txt"), info));
    EXPECT_EQ(info.StatusCode, 202);
    EXPECT_EQ(get(qs("kopia ó.txt"), other), "R");
    EXPECT_FALSE(client->CopyBlob(container, qs("brak.txt"), other, qs("k.txt"), info));
    EXPECT_EQ(info.StatusCode, 404);

    QStringList names{qs("poprzednia")};
    // Names are appended, so "poprzednia" stays first. The first argument acts as a prefix, which
    // matches both the fixture container and other.
    client->ListContainers(container, info, names);
    EXPECT_EQ(info.StatusCode, 200);
    EXPECT_EQ(names, QStringList({qs("poprzednia"), container, other}));

    EXPECT_TRUE(client->DeleteContainer(other, info));
    EXPECT_EQ(info.StatusCode, 202);
    EXPECT_FALSE(client->ExistsContainer(other));
    // A second delete of the same container fails with 404.
    EXPECT_FALSE(client->DeleteContainer(other, info));
    EXPECT_EQ(info.StatusCode, 404);
}

TEST_F(AzureClientTest, PublicAccessLevels)
{
    const struct {
        TBlobPublicAccess level;
        int anonymousRead;
        bool anonymousList;
    } cases[] = {{bpaPrivate, 403, false}, {bpaBlob, 200, false}, {bpaContainer, 200, true}};
    const QByteArray base = AzureBlobBase(TestSupport::Azurite());
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.level));
        const QString name = TestSupport::UniqueName(QStringLiteral("pub"));
        TAzureResponseInfo info;
        ASSERT_TRUE(client->CreateContainer(name, c.level, info));
        ASSERT_TRUE(put(qs("wersja.txt"), "1.87", name));
        THttpRequest read;
        read.url = base + '/' + name.toUtf8() + "/wersja.txt";
        const THttpResponse r = HttpPerform(read);
        EXPECT_EQ(r.status, c.anonymousRead);
        if (r.status == 200) {
            EXPECT_EQ(r.body, "1.87");
        }
        THttpRequest list;
        list.url = base + '/' + name.toUtf8() + "?restype=container&comp=list";
        // Only success or failure of the anonymous listing is checked, not the exact status of a
        // refusal.
        EXPECT_EQ(HttpPerform(list).status == 200, c.anonymousList);
        client->DeleteContainer(name, info);
    }
}

TEST(AzureClientTransport, CaughtByStreamUploadCopyAndFileDownloadRaisedElsewhere)
{
    // Against the dead endpoint, stream upload, copy and rename catch the transport failure and
    // report 500. Every other call here raises TAppError.
    TAzureClient dead(deadConnection(), apHTTP, 5);
    TAzureResponseInfo info;
    QBuffer data;
    data.setData("abc");

    EXPECT_FALSE(dead.UploadBlobNew(QStringLiteral("c"), data, QStringLiteral("b"), info));
    EXPECT_EQ(info.StatusCode, 500);
    EXPECT_FALSE(info.StatusMsg.isEmpty());
    // info is reset before each call, so each 500 comes from that call.
    info = {};
    EXPECT_FALSE(dead.CopyBlob(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b"), info));
    EXPECT_EQ(info.StatusCode, 500);
    info = {};
    EXPECT_FALSE(dead.RenameBlob(QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), info));
    EXPECT_EQ(info.StatusCode, 500);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    WriteFile(file, "x");
    EXPECT_THROW(dead.UploadBlob(QStringLiteral("c"), file, QStringLiteral("b"), info), TAppError);
    EXPECT_THROW(dead.DownloadBlob(QStringLiteral("c"), QStringLiteral("b"), info), TAppError);
    EXPECT_THROW(dead.DownloadBlob(QStringLiteral("c"), QStringLiteral("b"), info, data), TAppError);
    EXPECT_THROW(dead.DeleteBlob(QStringLiteral("c"), QStringLiteral("b"), info), TAppError);
    EXPECT_THROW(dead.ListBlobs(QStringLiteral("c"), QString(), false, info), TAppError);
    EXPECT_THROW(dead.ListBlobsNames(QStringLiteral("c"), QString(), false, info), TAppError);
    EXPECT_THROW(dead.ExistsObject(QStringLiteral("c"), QStringLiteral("b")), TAppError);
    EXPECT_THROW(dead.ExistsFolder(QStringLiteral("c"), QStringLiteral("b")), TAppError);
    EXPECT_THROW(dead.ExistsContainer(QStringLiteral("c")), TAppError);
    EXPECT_THROW(dead.CreateContainer(QStringLiteral("c"), bpaPrivate, info), TAppError);
    EXPECT_THROW(dead.DeleteContainer(QStringLiteral("c"), info), TAppError);
    QStringList names;
    EXPECT_THROW(dead.ListContainers(QString(), info, names), TAppError);
}

// A file past one block goes up in blocks and reads back whole, from a path and from a stream.
TEST_F(AzureClientTest, LargeFilesGoUpInBlocksAndReadBackWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(qs("duzy.bin"));
    // 9 MiB plus 123 bytes.
    QByteArray data(9 * 1024 * 1024 + 123, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 131) ^ (i >> 12));
    WriteFile(path, data);
    TAzureResponseInfo info;
    ASSERT_TRUE(client->UploadBlob(container, path, qs("duzy.bin"), info)) << info.StatusMsg.toStdString();
    // EXPECT_TRUE on == is used instead of EXPECT_EQ, so a failure does not print 9 MiB of data.
    EXPECT_TRUE(get(qs("duzy.bin")) == data);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same data is uploaded as a stream from an open file, through UploadBlobNew.
    ASSERT_TRUE(client->UploadBlobNew(container, file, qs("duzy2.bin"), info)) << info.StatusMsg.toStdString();
    EXPECT_TRUE(get(qs("duzy2.bin")) == data);
}
