// The settings page's maintenance actions against a scripted loopback HTTP peer (container and
// update server) and a fake shared downloads folder.
#include "Ansi.h"
#include "BackgroundDownload.h"
#include "ScriptedHttpServer.h"
#include "ui_fixture.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {
using TOdp = TScriptedHttpServer::TOdpowiedz;

// Request paths the scripted server answers. SetUp points the container address at /kontener and
// the update address at the root, so the window asks for exactly these.
const QByteArray kWersja = "/kontener/wersja.txt";
const QByteArray kInstrukcja = "/kontener/opisZRM2.pdf";
const QByteArray kInstalator = "/VELTOR/AzureZRM2.exe";

// n bytes from a fixed formula. i*7 runs through every byte value in each run of 256, and the
// i/251 term shifts that run every 251 bytes. The content therefore has no short period, and a
// chunk lost, repeated or moved shows up in the equality checks.
QByteArray bajty(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(i * 7 + i / 251);
    return b;
}
}  // namespace

class SettingsMaintenanceTest : public UiTest {
protected:
    // Both addresses are on the scripted loopback server, and the downloads folder lies under the
    // fixture's work folder. folder is its INSTRUKCJA subfolder, where the tests expect downloads
    // to land.
    void SetUp() override
    {
        UiTest::SetUp();
        config.ContainerUrl = QString::fromLatin1(server.base()) + QStringLiteral("/kontener");
        config.UpdateUrl = QString::fromLatin1(server.base()) + QStringLiteral("/");
        platform.folders.FDownloads = work.filePath(QStringLiteral("Pobrane"));
        folder = platform.folders.FDownloads + QStringLiteral("/INSTRUKCJA");
    }

    // Starts signed in and opens the settings page, stopping the test unless that page is active.
    void openSettings()
    {
        startSignedIn();
        form->Obszar<TSettingsPage>()->SpdbtnTechClick();
        idle();
        ASSERT_EQ(form->ActivePage(), form->Strona(TStrona::TbiTech));
    }
    TSettingsPage& page() { return *form->Obszar<TSettingsPage>(); }

    // Waits until the page has no transfer left and returns the dialogs shown meanwhile.
    void waitForDownloads()
    {
        // Polls until the page counts no running transfer, and fails the test after 10 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page().TrwajacePobierania() == 0; }, 10000));
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // Files of the work folder, temporary ones included.
    QStringList folderEntries() const
    {
        // Hidden and system files are listed too, so a leftover temporary file fails the
        // comparisons. Sorting by name makes the list comparable with a fixed expected list.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    TScriptedHttpServer server;
    QString folder;
};

TEST_F(SettingsMaintenanceTest, UnlockNeedsTheCodeTrimmedAndSaysNothing)
{
    openSettings();
    struct Case {
        const char* typed;
        bool unlocks;
    } cases[] = {{"  4321\t", true}, {"4320", false}, {"43 21", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        form->Obszar<TSettingsPage>()->SpdbtnTechClick();  // entering from the card list locks again
        page().edtOdblokuj->setText(QString::fromLatin1(c.typed));
        page().Button21->click();
        idle();
        // Unlocked means the table name is shown in plain text and both it and the ID can be
        // edited; locked means the reverse for each.
        EXPECT_EQ(page().EdtNazTablica->echoMode() == QLineEdit::Normal, c.unlocks);
        EXPECT_EQ(!page().EdtNazTablica->isReadOnly(), c.unlocks);
        EXPECT_EQ(!page().edtID->isReadOnly(), c.unlocks);
        // The typed code stays in the field, and no case shows a dialog.
        EXPECT_EQ(page().edtOdblokuj->text(), QString::fromLatin1(c.typed));
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SettingsMaintenanceTest, VersionCheckShowsTheFirstLineOrSaysWhyNot)
{
    openSettings();
    QDir().mkpath(folder);
    struct Case {
        const char* name;
        TOdp reply;
        TShownDialog::TKind kind;
        QString text;  // whole message, or a part of it for errors
        QByteArray keptFile;
    } cases[] = {
        {"newer version", {200, "1.88\r\n1.87\r\n"}, TShownDialog::Message,
         QStringLiteral("Dostępna jest wersja programu v.1.88\r\n\r\nwersja Twojego programu to v.1.87"), "1.88\r\n1.87\r\n"},
        {"marked UTF-8", {200, "\xEF\xBB\xBF" "2.0"}, TShownDialog::Message,
         QStringLiteral("Dostępna jest wersja programu v.2.0\r\n\r\nwersja Twojego programu to v.1.87"), "\xEF\xBB\xBF" "2.0"},
        {"missing file", {404, "<Error>BlobNotFound</Error>"}, TShownDialog::Error, QStringLiteral("404"), "earlier"},
        // What is no version number replaces nothing and says why.
        {"empty file", {200, ""}, TShownDialog::Error, QStringLiteral("nie zawiera numeru wersji"), "earlier"},
        {"empty first line", {200, "\r\n1.90\r\n"}, TShownDialog::Error, QStringLiteral("nie zawiera numeru wersji"),
         "earlier"},
        {"captive portal", {200, "<!DOCTYPE html><html>Zaloguj</html>"}, TShownDialog::Error,
         QStringLiteral("[wersja.txt]"), "earlier"},
        {"endless", {200, QByteArray(1024 * 1024, '1'), false}, TShownDialog::Error, QStringLiteral("4 KiB"), "earlier"},
    };
    // A valid reply must show its first line after "v." in a message compared whole. An error is
    // only required to contain a part of its text, such as the status code, the file name or the 4
    // KiB limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stale "earlier" file. A valid reply replaces it with the bytes
        // received, byte order mark included, while any error keeps it.
        TestSupport::WriteFile(file(QStringLiteral("wersja.txt")), "earlier");
        server.ustaw(kWersja, c.reply);
        dialogs.clear();
        page().Button27->click();
        idle();
        waitForDownloads();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].Kind, c.kind);
        // Only the two success cases start with "Dostępna", so only they need the full text
        // compared.
        if (c.kind == TShownDialog::Message && c.text.startsWith(QStringLiteral("Dostępna")))
            EXPECT_EQ(dialogs.shown[0].Text, c.text);
        else
            EXPECT_TRUE(dialogs.shown[0].Text.contains(c.text)) << dialogs.shown[0].Text.toStdString();
        EXPECT_EQ(TestSupport::ReadFile(file(QStringLiteral("wersja.txt"))), c.keptFile);
        // The folder holds wersja.txt alone: no temporary file outlives the check, whatever its
        // outcome.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("wersja.txt")});
    }
}

TEST_F(SettingsMaintenanceTest, WithoutNetworkTheCheckAndDownloadsDoNothing)
{
    // The port probed for a network is closed, so start-up finds none. The three buttons then show
    // nothing, start no transfer and send the server no request.
    config.ProbePort = TestSupport::ClosedPort();
    storeUser(user(7));
    settings(QStringLiteral("7"));
    start();
    dialogs.clear();
    for (QPushButton* b : {page().Button27, page().Button26, page().Button28})
        b->click();
    idle();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.value(0).Text.toStdString();
    EXPECT_EQ(page().TrwajacePobierania(), 0);
    EXPECT_TRUE(server.zadania().isEmpty());
}

TEST_F(SettingsMaintenanceTest, InstructionsDownloadMovesOnlyItsBarWhileTheWindowRuns)
{
    openSettings();
    // 400 KiB, so the pause point falls well inside the transfer.
    const QByteArray pdf = bajty(400 * 1024);
    struct Case {
        const char* name;
        bool length;
    } cases[] = {{"with length", true}, {"without length", false}};
    // Runs with and without the reply's length. Without one, the page has no total to measure
    // progress against.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOdp r{200, pdf};
        r.Dlugosc = c.length;
        // The peer holds the reply after a quarter of the body until server.wznow(), so the
        // progress can be checked mid-transfer.
        r.WstrzymajPo = pdf.size() / 4;
        server.ustaw(kInstrukcja, r);
        dialogs.clear();
        dialogs.answer(TModalResult::Yes);
        page().Button26->click();
        idle();
        ASSERT_EQ(dialogs.shown.size(), 1);
        // The confirmation is a warning whose default button is No.
        EXPECT_EQ(dialogs.shown[0].Type, TMsgDlgType::Warning);
        EXPECT_EQ(dialogs.shown[0].Default, TMsgDlgBtn::No);
        EXPECT_TRUE(dialogs.shown[0].Text.startsWith(
            QStringLiteral("Czy chcesz pobrać plik instrukcji obsługi do tego programu ?\r\n\r\n")));

        // Held half-way by the peer: the window's own loop keeps running and shows the progress.
        if (c.length) {
            // Something must have arrived, but with only a quarter of the body sent the bar must
            // not exceed 30.
            ASSERT_TRUE(QTest::qWaitFor([&] { return page().ProgressBar2->value() > 0; }, 5000));
            EXPECT_LE(page().ProgressBar2->value(), 30);
        } else {
            // With no length, the bar's maximum becomes 0, which QProgressBar shows as busy when
            // its minimum is also 0.
            ASSERT_TRUE(QTest::qWaitFor([&] { return page().ProgressBar2->maximum() == 0; }, 5000));
        }
        EXPECT_TRUE(page().ProgressBar2->isVisible());
        // Only the second bar belongs to this download, the first stays hidden, the button is
        // disabled while the transfer runs, and the kind is 'T'.
        EXPECT_FALSE(page().ProgressBar1->isVisible());
        EXPECT_FALSE(page().Button26->isEnabled());
        EXPECT_EQ(page().RodzajPobierania, QLatin1Char('T'));
        server.wznow();
        waitForDownloads();

        // After the transfer the bar is hidden and back at 0, the button works again, one success
        // message names the file, and its bytes equal the body. Comparing with == keeps a failure
        // from printing 400 KiB.
        EXPECT_FALSE(page().ProgressBar2->isVisible());
        EXPECT_FALSE(page().ProgressBar1->isVisible());
        EXPECT_EQ(page().ProgressBar2->value(), 0);
        EXPECT_TRUE(page().Button26->isEnabled());
        EXPECT_EQ(dialogs.texts(TShownDialog::Message),
                  QStringList{QStringLiteral("Pobrano plik instrukcji do programu: \r\n\r\n") + file(QStringLiteral("opisZRM2.pdf"))});
        EXPECT_TRUE(TestSupport::ReadFile(file(QStringLiteral("opisZRM2.pdf"))) == pdf);
    }
}

// Error replies and broken transfers keep the earlier file, leave no temporary file behind and
// report the failure instead of success.
TEST_F(SettingsMaintenanceTest, FailedDownloadKeepsTheEarlierFile)
{
    openSettings();
    QDir().mkpath(folder);
    const QByteArray body = bajty(300 * 1024);
    // cut breaks the connection after half the body; cutNoLength does the same with no length in
    // the reply.
    TOdp cut{200, body};
    cut.ZerwijPo = body.size() / 2;
    TOdp cutNoLength = cut;
    cutNoLength.Dlugosc = false;
    struct Case {
        const char* name;
        QPushButton* button;
        QByteArray path;
        QString fileName;
        TOdp reply;
        QString reason;
    } cases[] = {
        {"installer 500", page().Button28, kInstalator, QStringLiteral("AzureZRM2.exe"),
         {500, "<h1>Internal Server Error</h1>"}, QStringLiteral("500")},
        {"instructions 404", page().Button26, kInstrukcja, QStringLiteral("opisZRM2.pdf"), {404, "BlobNotFound"},
         QStringLiteral("404")},
        {"installer cut", page().Button28, kInstalator, QStringLiteral("AzureZRM2.exe"), cut, QString()},
        {"instructions cut without length", page().Button26, kInstrukcja, QStringLiteral("opisZRM2.pdf"), cutNoLength,
         QString()},
    };
    // The cut cases have an empty reason, and any text contains the empty string, so for them only
    // the file name must appear in the error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an earlier copy in place. That copy must survive byte for byte and
        // be the folder's only file afterwards.
        TestSupport::WriteFile(file(c.fileName), "earlier copy");
        server.ustaw(c.path, c.reply);
        dialogs.clear();
        dialogs.answer(TModalResult::Yes);
        c.button->click();
        idle();
        waitForDownloads();
        // A failure must show no success message and exactly one error, naming the file.
        EXPECT_TRUE(dialogs.texts(TShownDialog::Message).isEmpty()) << dialogs.texts(TShownDialog::Message).join('|').toStdString();
        const QStringList errors = dialogs.texts(TShownDialog::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(c.fileName)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(c.reason)) << errors[0].toStdString();
        EXPECT_EQ(TestSupport::ReadFile(file(c.fileName)), "earlier copy");
        EXPECT_EQ(folderEntries(), QStringList{c.fileName});
        EXPECT_FALSE(page().ProgressBar1->isVisible());
        EXPECT_FALSE(page().ProgressBar2->isVisible());
        // Removed so that the next case, possibly for the other file, starts with only its own
        // earlier copy.
        QFile::remove(file(c.fileName));
    }
}

TEST_F(SettingsMaintenanceTest, InstallerComesFromTheUpdateServerIntoTheWorkFolder)
{
    openSettings();
    // "MZ" followed by 64 KiB of pattern bytes, compared byte for byte after the download.
    const QByteArray exe = "MZ" + bajty(64 * 1024);
    server.ustaw(kInstalator, TOdp{200, exe});
    dialogs.answer(TModalResult::Yes);
    page().Button28->click();
    idle();
    EXPECT_EQ(dialogs.shown.value(0).Text,
              QStringLiteral("Czy chcesz pobrać plik instalacyjny EXE do najnowszej wersji tego programu ?\r\n\r\n"
                             "jeśli tak, to plik instalacyjny o nazwie [AzureZRM2.exe] znajdzie się na dysku C:\\ "
                             "Twojego komputera w folderze [Download]/[INSTRUKCJA]"));
    // The installer download is marked 'N', the instructions download 'T'.
    EXPECT_EQ(page().RodzajPobierania, QLatin1Char('N'));
    waitForDownloads();
    EXPECT_EQ(dialogs.texts(TShownDialog::Message),
              QStringList{QStringLiteral("Pobrano plik instalacyjny do programu: \r\n\r\n") + file(QStringLiteral("AzureZRM2.exe"))});
    EXPECT_TRUE(TestSupport::ReadFile(file(QStringLiteral("AzureZRM2.exe"))) == exe);
    // The digest beside it is asked for; none is published here.
    EXPECT_EQ(server.zadania(), (QList<QByteArray>{kInstalator, kInstalator + ".sha256"}));
}

TEST_F(SettingsMaintenanceTest, CleanUpDeletesPhotosAndCopiesButKeepsTheInstructions)
{
    openSettings();
    // A directory named like a photo, to show that cleaning removes files only.
    QDir().mkpath(folder + QStringLiteral("/stare.jpg"));
    // Listed in the order QDir::Name gives, case-sensitive with capitals first, so it can be
    // compared directly with folderEntries().
    const QStringList all = {QStringLiteral("AzureZRM2.exe"), QStringLiteral("OPISZRM2.PDF"), QStringLiteral("a.jpg"),
                             QStringLiteral("b.JPG"),         QStringLiteral("opisZRM2.pdf"), QStringLiteral("raport.pdf"),
                             QStringLiteral("tabela.xlsx"),   QStringLiteral("wersja.txt")};
    for (const QString& n : all)
        TestSupport::WriteFile(file(n), "x");

    // No deletes nothing.
    dialogs.answer(TModalResult::No);
    page().Button32->click();
    idle();
    EXPECT_EQ(folderEntries(), all);

    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    page().Button32->click();
    idle();
    // Yes removes both photos whatever the case of .jpg, the report PDF, and OPISZRM2.PDF, whose
    // name differs from opisZRM2.pdf only in case. The installer, the instructions, the
    // spreadsheet and the version file stay.
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("AzureZRM2.exe"), QStringLiteral("opisZRM2.pdf"),
                                            QStringLiteral("tabela.xlsx"), QStringLiteral("wersja.txt")}));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/stare.jpg")).isDir());
    EXPECT_EQ(dialogs.texts(TShownDialog::Message),
              QStringList{QStringLiteral("Usunięto wszystkie zbędne pliki tymczasowe wykorzystywane przez ten program "
                                         "...\r\n\r\nGOOD JOB MY FRIEND ...")});
    // The question defaults to No.
    EXPECT_EQ(dialogs.shown[0].Default, TMsgDlgBtn::No);
}

// The three dictionary buttons on a small zrm.txt: reload, copy out, change, copy back in.
TEST_F(SettingsMaintenanceTest, DictionaryButtonsReloadExportAndImport)
{
    openSettings();
    const QString downloads = platform.folders.FDownloads;
    QDir().mkpath(downloads);
    const QString zrm = work.filePath(QStringLiteral("zrm.txt"));
    // Three dictionary lines written through Ansi::encode, two of them with Polish letters in the
    // place name.
    TestSupport::WriteFile(zrm, Ansi::encode(QStringLiteral("JNI1;DK7;1,2;;;most;Kielce;;;;;;;;;;;;\r\n"
                                                            "JNI2;DK7;3,4;;;wiadukt;Łódź;;;;;;;;;;;;\r\n"
                                                            "JNI3;DW762;5,6;;;przepust;Chęciny;;;;;;;;;;;;\r\n")));
    auto count = [&] {
        TZRMList l;
        dm->ZRMList(&l);
        return l.size();
    };

    // Only the author reloads from the text file.
    UpraUzytkownika.Kto = QStringLiteral("N");
    page().Button25->click();
    idle();
    EXPECT_EQ(dialogs.texts(TShownDialog::Message),
              QStringList{QStringLiteral("Funkcja ta wymaga uprawnień Autora programu ... pa,pa ...")});
    EXPECT_EQ(dialogs.texts(TShownDialog::Question).size(), 0);

    // With "A" and Yes, the reload shows the two file paths and then the new entry count: 3, one
    // per line of the file.
    UpraUzytkownika.Kto = QStringLiteral("A");
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    page().Button25->click();
    idle();
    EXPECT_EQ(dialogs.shown.value(0).Default, TMsgDlgBtn::No);
    QStringList shown = dialogs.texts(TShownDialog::Message);
    ASSERT_EQ(shown.size(), 2) << dialogs.texts(TShownDialog::Error).join('|').toStdString();
    EXPECT_EQ(shown[0], SciezkaPliku(QStringLiteral("M")) + QStringLiteral("\r\n") + SciezkaPliku(QStringLiteral("X")));
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("Liczba pozycji w słowniku: 3"))) << shown[1].toStdString();
    EXPECT_EQ(count(), 3);

    // Out to the shared downloads folder, replacing what is there.
    const QString shared = downloads + QStringLiteral("/mosty.db");
    TestSupport::WriteFile(shared, "old");
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    page().Button23->click();
    idle();
    shown = dialogs.texts(TShownDialog::Message);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], SciezkaPliku(QStringLiteral("X")) + QStringLiteral("\r\n") + shared);
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Wyeksportowano plik Twojej bazy danych [mosty.db]")));
    EXPECT_EQ(TestSupport::ReadFile(shared), TestSupport::ReadFile(SciezkaPliku(QStringLiteral("X"))));

    // The program's copy changes; the import brings the exported one back.
    TestSupport::WriteFile(zrm, "JEDEN;DK7;1\r\n");
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    page().Button25->click();
    idle();
    ASSERT_EQ(count(), 1);
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    page().Button24->click();
    idle();
    shown = dialogs.texts(TShownDialog::Message);
    ASSERT_EQ(shown.size(), 2);
    // Import messages name the shared file first and the program's file second, the reverse of
    // export.
    EXPECT_EQ(shown[0], shared + QStringLiteral("\r\n") + SciezkaPliku(QStringLiteral("X")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Zaimportowano do katalogu Twojego programu plik [mosty.db]")));
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("Liczba pozycji w słowniku: 3"))) << shown[1].toStdString();
    EXPECT_EQ(count(), 3);

    // A shared file that is no dictionary is refused and the program's copy stays.
    TestSupport::WriteFile(shared, "not a database");
    dialogs.clear();
    dialogs.answer(TModalResult::Yes);
    page().Button24->click();
    idle();
    shown = dialogs.texts(TShownDialog::Message);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Błąd importu pliku [mosty.db] ..."))) << shown[1].toStdString();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(dialogs.unscripted(), 0);
}

// A page that goes away (the window closing) while a download runs: the transfer stops, nothing
// calls back into the gone page and no temporary file stays behind.
TEST(BackgroundDownloadTest, GoingAwayMidTransferStopsWithoutCallingBack)
{
    // A 32 MiB body held after 64 KiB, so the transfer is still far from done when the download
    // object is destroyed.
    TScriptedHttpServer server;
    QTemporaryDir dir;
    const QByteArray body = bajty(32 * 1024 * 1024);
    TOdp r{200, body};
    r.WstrzymajPo = 64 * 1024;
    server.ustaw(kInstalator, r);
    auto d = std::make_unique<TPobieranieWTle>();
    // The progress and completion handlers both bump one counter, which is atomic in case they run
    // on another thread.
    std::atomic<int> calls{0};
    d->Pobierz(QString::fromLatin1(server.base() + kInstalator), dir.filePath(QStringLiteral("AzureZRM2.exe")),
               [&](qint64, qint64) { ++calls; }, [&](const TPobranie&) { ++calls; });
    // The first callback shows the transfer has started. The peer then resumes, and the download
    // object is destroyed mid-body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    server.wznow();
    d.reset();
    const int seen = calls;
    // Waits up to 10 s until no .tmp file is left in the folder.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty();
        },
        10000));
    // Delivers any callbacks still queued; the count must not have moved since the object was
    // destroyed.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, seen);
}

// A finished download leaves nothing alive: neither its task nor the handlers it was given.
TEST(BackgroundDownloadTest, AFinishedDownloadFreesItsTaskAndHandlers)
{
    TScriptedHttpServer server;
    QTemporaryDir dir;
    server.ustaw(kInstrukcja, TOdp{200, bajty(1000)});
    auto d = std::make_unique<TPobieranieWTle>();
    // held is copied into both handlers, so once the test drops its own copy only the handlers
    // keep the int alive.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    bool ended = false;
    d->Pobierz(QString::fromLatin1(server.base() + kInstrukcja), dir.filePath(QStringLiteral("opisZRM2.pdf")),
               [held](qint64, qint64) {}, [held, &ended](const TPobranie& w) { ended = w.Ok; });
    held.reset();
    // ended takes the finished transfer's Ok, so the wait ends only on a successful download.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    d.reset();
    // watch expires only when every handler copy is destroyed. Up to 3 s are allowed since that
    // may happen after d.reset() returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, 3000));
}
