// The office hand-outs: the PDF report of a card (read back with poppler's pdftotext and
// pdfimages) and the card list as a CSV file (read back with Python's csv module).
#include "ui_fixture.h"

#include "AzureClient.h"
#include "OpenWith.h"
#include "ReportActions.h"

#include <QBuffer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
// Returns real image bytes: a 640×480 picture of one colour saved in the given format into memory,
// so the photo decodes as that format whatever extension its blob name carries.
QByteArray encoded(const char* format, QColor colour)
{
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return bytes;
}

// Runs an external program to completion and returns its standard output as UTF-8. A timeout after
// 30 s or a nonzero exit code is recorded as a failed expectation, and the caller still gets
// whatever output there was.
QString run(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, args);
    p.write(input);
    // Closing the write channel gives the program end of input, so one that reads standard input
    // does not wait for more.
    p.closeWriteChannel();
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only compile in functions
    // returning void.
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

class ReportTest : public UiTest {
protected:
    // Each test writes into its own temporary downloads folder and talks to the attachment
    // container. The container is created only when absent, so reruns against the same storage do
    // not fail on it.
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(downloads.isValid());
        platform.folders.FDownloads = downloads.path();
        blobs = std::make_unique<TAzureClient>(conn, apHTTP, 10000);
        TAzureResponseInfo info;
        if (!blobs->ExistsContainer(KontenerZalacznikow())) {
            ASSERT_TRUE(blobs->CreateContainer(KontenerZalacznikow(), bpaBlob, info)) << info.StatusMsg.toStdString();
        }
    }
    // Uploads the bytes under a unique name (prefix R plus the extension) so tests never share a
    // blob. It returns that name even when the upload failed; the failure is only recorded.
    QString upload(const QString& extension, const QByteArray& data)
    {
        const QString name = TestSupport::UniqueName(QStringLiteral("R")) + extension;
        QBuffer b;
        b.setData(data);
        b.open(QIODevice::ReadOnly);
        TAzureResponseInfo info;
        EXPECT_TRUE(blobs->UploadBlob(KontenerZalacznikow(), b, name, info)) << info.StatusMsg.toStdString();
        return name;
    }
    // Opens the card, presses "Raport PDF" and waits for the report's message.
    QString report(int id)
    {
        form->Obszar<TCardList>()->LstvwToDosItemClick(id);
        idle();
        EXPECT_EQ(form->ActivePage(), form->Strona(TStrona::TbiEdit));
        form->Obszar<TReportActions>()->SpdbtnRaportPdf->click();
        idle();
        QElapsedTimer t;
        t.start();
        // Polls every 20 ms, for up to 20 s, until the report is no longer running and at least
        // one dialog has been shown. Either condition alone could stop the wait before the
        // report's message arrives.
        while ((form->Obszar<TReportActions>()->Trwa() || dialogs.shown.isEmpty()) && t.elapsed() < 20000)
            QTest::qWait(20);
        EXPECT_FALSE(dialogs.shown.isEmpty());
        // The path is built, not read back: the caller checks that it exists. Its date is the same
        // 2025-03-05 that the printed footer is expected to show.
        return downloads.path() + QStringLiteral("/RAPORTY/Karta_%1_2025-03-05.pdf").arg(id);
    }

    QTemporaryDir downloads;
    std::unique_ptr<TAzureClient> blobs;
    // opener is declared before openerInstalled, so it is built first and destroyed last,
    // outliving the installer that points at it.
    TFakeOpenWith opener;
    TOpenWithInstaller openerInstalled{&opener};
};

TEST_F(ReportTest, ReportHoldsTheCardTheBridgeBothPhotosAndTheDocuments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing (scripts/setup.sh installs it)";
    // A bridge record with the card's Jni, so the report can print the bridge's name and year of
    // building.
    TZRM most;
    most.Jni = QStringLiteral("JNI-777");
    most.NazObiekt = QStringLiteral("Most na Wiśle");
    most.RokBud = QStringLiteral("1978");
    ASSERT_GT(dm->ZRMCreate(most), 0);

    TToDo c;
    c.Temat = QStringLiteral("Przegląd podpór");
    c.Jni = QStringLiteral("JNI-777");
    c.Droga = QStringLiteral("DK74");
    c.Km = QStringLiteral("12,5");
    c.Miejsc = QStringLiteral("Łódź");
    // Decimal degrees with a comma: 50,5 is 50° plus 0.5×60 = 30 minutes, printed as 50°30'0.00";
    // likewise 20,25 gives 20°15'.
    c.Szerok = QStringLiteral("50,5");
    c.Dlug = QStringLiteral("20,25");
    c.Memo1 = QStringLiteral("Pierwsza linia\r\nDruga linia");
    c.Foto1 = upload(QStringLiteral(".jpg"), encoded("JPG", Qt::red));
    // Foto2 holds PNG bytes under a .JPG name and Foto3 holds bytes that are no image. So only two
    // pictures end up embedded, while Foto3 appears in the text by name.
    c.Foto2 = upload(QStringLiteral(".JPG"), encoded("PNG", Qt::blue));  // a PNG under a photo's name
    c.Foto3 = upload(QStringLiteral(".pdf"), QByteArrayLiteral("%PDF-1.4 nie całkiem"));
    const int id = card(c);
    startSignedIn();

    const QString path = report(id);
    ASSERT_TRUE(QFile::exists(path)) << dialogs.shown.last().Text.toStdString();
    EXPECT_TRUE(dialogs.shown.last().Text.contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(opener.FOpened, QStringList{path});

    // -layout keeps the columns of a line together, and "-" sends the text to standard output.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const QString& expected :
         {QStringLiteral("Karta przeglądu nr %1").arg(id), QStringLiteral("Przegląd podpór"), QStringLiteral("DK74, km 12,5"),
          QStringLiteral("Łódź"), QStringLiteral("50,5 (50°30'0.00\")"), QStringLiteral("20,25 (20°15'0.00\")"),
          QStringLiteral("Jan Kowalski"), QStringLiteral("Pierwsza linia"), QStringLiteral("Druga linia"),
          QStringLiteral("Most na Wiśle"), QStringLiteral("1978"), QStringLiteral("Foto 1 – ") + c.Foto1,
          QStringLiteral("Foto 2 – ") + c.Foto2, c.Foto3, QStringLiteral("Strona 1 z"),
          QStringLiteral("Wydrukowano: 05.03.2025")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("niedostępne")));

    // Two pictures embedded: the header line, the ruler, then one line per image.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // pdfimages -list prints two heading lines before its rows, and SkipEmptyParts drops the empty
    // part after the last newline, so size minus 2 is the number of images.
    EXPECT_EQ(images.size() - 2, 2) << images.join(QLatin1Char('\n')).toStdString();
}

// A photo name absent from the container does not stop the report: the file is written, the
// message counts one failed photo, and the text names the photo with a 404.
TEST_F(ReportTest, AMissingPhotoIsNamedAndTheReportStillWritten)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils missing (scripts/setup.sh installs it)";
    TToDo c;
    c.Temat = QStringLiteral("Bez zdjęcia");
    c.Foto1 = QStringLiteral("nie-ma-takiego.jpg");
    const int id = card(c);
    startSignedIn();

    const QString path = report(id);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(dialogs.shown.last().Text.contains(QStringLiteral("Nie udało się pobrać zdjęć: 1")));
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Foto 1 – nie-ma-takiego.jpg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zdjęcie niedostępne (404"))) << text.toStdString();
}

// Add opens a new, unsaved card. The report is refused with exactly one message, nothing stays
// running, and no file for id -1 appears.
TEST_F(ReportTest, AnUnsavedCardHasNoReport)
{
    startSignedIn();
    form->Obszar<TCardList>()->SpdbtnAdd->click();
    idle();
    form->Obszar<TReportActions>()->SpdbtnRaportPdf->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].Text, QStringLiteral("Najpierw zapisz kartę, potem utwórz jej raport."));
    EXPECT_FALSE(form->Obszar<TReportActions>()->Trwa());
    EXPECT_FALSE(QDir(downloads.path() + QStringLiteral("/RAPORTY")).exists(QStringLiteral("Karta_-1_2025-03-05.pdf")));
}

TEST_F(ReportTest, CsvHoldsTheFilteredCardsInTheShownOrder)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 to read the file back";
    TToDo a;
    // The title mixes the separator ';', typographic quotes and straight quotes, and Memo1 holds a
    // CRLF, so the writer must quote these fields for them to come back whole.
    a.Temat = QStringLiteral("Źródło; „cytat” \"w cudzysłowie\"");
    a.Miejsc = QStringLiteral("Łęczyca");
    a.Memo1 = QStringLiteral("linia 1\r\nlinia 2");
    const int ida = card(a);
    TToDo b;
    b.Miejsc = QStringLiteral("Kraków");
    card(b);
    TToDo d;
    d.Temat = QStringLiteral("Zwykła");
    d.Miejsc = QStringLiteral("Łęczyca Wielka");
    const int idd = card(d);
    startSignedIn();
    // The filter "Łęczyca" matches a, and d because "Łęczyca Wielka" contains it, but not b in
    // Kraków; hence two shown cards.
    form->Obszar<TCardList>()->EdtFiltrMiejsc->setText(QStringLiteral("Łęczyca"));
    form->Obszar<TCardList>()->WypelnijListeKartFiltr();
    idle();
    const TToDoList shown = form->Obszar<TCardList>()->PokazaneKarty();
    ASSERT_EQ(shown.size(), 2);

    form->Obszar<TReportActions>()->SpdbtnEksportCsv->click();
    idle();
    ASSERT_EQ(dialogs.shown.size(), 1);
    const QStringList files = QDir(downloads.path() + QStringLiteral("/RAPORTY")).entryList({QStringLiteral("Karty_*.csv")});
    ASSERT_EQ(files, QStringList{QStringLiteral("Karty_2025-03-05_070809.csv")});
    const QString path = downloads.path() + QStringLiteral("/RAPORTY/") + files.first();
    EXPECT_EQ(dialogs.shown[0].Text,
              QStringLiteral("Zapisano listę kart (liczba kart: 2) w pliku %1.").arg(QDir::toNativeSeparators(path)));
    const QByteArray raw = TestSupport::ReadFile(path);
    ASSERT_TRUE(raw.startsWith("\xEF\xBB\xBFId;Temat;"));
    EXPECT_TRUE(raw.contains("\r\n"));

    // Python's reader gives back every field of every shown card, in order, as JSON.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n");
    // utf-8-sig strips the byte order mark, and newline='' lets the csv reader keep a CRLF inside
    // a quoted field as part of the value.
    const QJsonArray rows = QJsonDocument::fromJson(run(python, {QStringLiteral("-c"), script, path}).toUtf8()).array();
    // A header plus two cards; a row count above 3 would mean the CRLF inside Memo1 split a
    // record.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toArray().size(), 21);
    for (int i = 0; i < 2; ++i) {
        const QJsonArray r = rows[i + 1].toArray();
        const TToDo& s = shown[i];
        // Columns 0, 1, 10 and 14 hold Id, Temat, Miejsc and Memo1. Each row is compared with the
        // card shown at the same place in the list.
        EXPECT_EQ(r[0].toString(), QString::number(s.Id));
        EXPECT_EQ(r[1].toString(), s.Temat);
        EXPECT_EQ(r[10].toString(), s.Miejsc);
        EXPECT_EQ(r[14].toString(), s.Memo1);
    }
    // The sum of the ids ties the two rows to cards a and d, not just to whatever the list showed.
    EXPECT_EQ(rows[1].toArray()[0].toString().toInt() + rows[2].toArray()[0].toString().toInt(), ida + idd);
}

TEST_F(ReportTest, StorageAwayWritesTheReportWithThePhotosNotAvailable)
{
    TToDo c;
    c.Temat = QStringLiteral("Magazyn niedostępny");
    c.Foto1 = QStringLiteral("zdjecie.jpg");
    const int id = card(c);
    // The blob endpoint points at a closed loopback port before the window starts. Every photo
    // download then fails, while the report is still expected to be written.
    config.Storage.BlobEndpoint =
        QStringLiteral("http://127.0.0.1:%1/%2").arg(TestSupport::ClosedPort()).arg(conn.AccountName);
    startSignedIn();

    const QString path = report(id);
    ASSERT_TRUE(QFile::exists(path)) << dialogs.shown.last().Text.toStdString();
    EXPECT_TRUE(dialogs.shown.last().Text.contains(QStringLiteral("Nie udało się pobrać zdjęć: 1")));
}
