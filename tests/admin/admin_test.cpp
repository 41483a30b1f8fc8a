/*
 * Tests the administration tool against the storage emulator, both in process through TAdmin and
 * as the separate executable started with QProcess. Tables get unique names, so tests and repeated
 * runs on one emulator do not meet. Most tests run an operation twice to show that repeating it is
 * harmless. Data the tool writes is read back through the program's own store, TDMToDo, so the two
 * sides must agree on the format. The remaining tests check exit codes, refused line breaks, an
 * unreachable service and a file-size limit, all from outside the process.
 */
#include "Admin.h"
#include "DMToDo.h"
#include "DemoData.h"
#include "Geo.h"
#include "PhotoGps.h"
#include "FakePlatform.h"
#include "HttpClient.h"
#include "Settings.h"
#include "TableClient.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace TestSupport;

namespace {
class AdminTest : public ::testing::Test {
protected:
    TFakePlatform platform;
    QString outText;
    // Members are built in declaration order, so the text and its stream exist before `admin`
    // receives the stream; checks then search `outText` for what the tool reported.
    QTextStream out{&outText};
    TAdmin admin{Azurite(), out};
};

// Runs the command-line tool against this run's emulator.
int runTool(const QStringList& args, QByteArray* output = nullptr)
{
    // Output channels are merged, so `output` holds what the tool printed to stdout and stderr
    // together.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const TStorageConnection c = Azurite();
    p.start(QStringLiteral(AZRM_ADMIN_EXE),
            QStringList{QStringLiteral("--table-endpoint"), c.TableEndpoint, QStringLiteral("--blob-endpoint"), c.BlobEndpoint} + args);
    p.waitForFinished(60000);
    if (output)
        *output = p.readAll();
    return p.exitCode();
}
}  // namespace

TEST_F(AdminTest, InitTwiceIsHarmless)
{
    const QString table = UniqueName(QStringLiteral("Adm"));
    admin.Init(table);
    // The second Init finds the table and reports it instead of failing; a name with a space and a
    // non-ASCII letter is refused with TAppError.
    admin.Init(table);
    EXPECT_TRUE(outText.contains(QStringLiteral("tabela istnieje: ") + table));
    EXPECT_THROW(admin.Init(QStringLiteral("zła nazwa")), TAppError);
}

TEST_F(AdminTest, UserSetIsReadBackByTheProgramsStore)
{
    admin.Init(UniqueName(QStringLiteral("Adm")));
    TUpra u;
    // The process id modulo 50 gives an Id from 900 to 949, so two runs of the suite on one
    // emulator seldom write the same user record.
    u.Id = 900 + QCoreApplication::applicationPid() % 50;
    u.Imie = QStringLiteral("Zofia");
    u.Nazw = QStringLiteral("Łęcka");
    u.Haslo = QStringLiteral("tajne");
    u.Kto = QStringLiteral("N");
    u.Limit = QStringLiteral("25");
    u.Typ = QStringLiteral("2");
    u.Blokada = QStringLiteral("N");
    // A multi-line message is stored and read back intact, unlike the single-line fields refused
    // further down.
    u.Komun = QStringLiteral("Witaj\r\nw programie");
    admin.SetUser(u);
    u.Limit = QStringLiteral("30");
    admin.SetUser(u);  // replaces

    TDMToDo data(Azurite());
    TUpra back;
    ASSERT_TRUE(data.UpraRead(u.Id, back));
    // Id is copied in before the comparison, so the equality covers the other fields whatever the
    // read leaves in Id.
    back.Id = u.Id;
    EXPECT_EQ(back, u);
}

TEST_F(AdminTest, PublicFilesReadableWithoutKey)
{
    admin.Init(UniqueName(QStringLiteral("Adm")));
    QTemporaryDir d;
    WriteFile(d.path() + QStringLiteral("/wersja.txt"), DemoData::VersionFile());
    admin.UploadPublic({d.path() + QStringLiteral("/wersja.txt")});
    THttpRequest req;
    // A plain GET with no key on the blob's address: status 200 and the same body show the file is
    // publicly readable.
    req.url = Azurite().BlobEndpoint.toUtf8() + "/dedidudazozavod/wersja.txt";
    const THttpResponse r = HttpPerform(req);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, DemoData::VersionFile());
    EXPECT_THROW(admin.UploadPublic({d.path() + QStringLiteral("/brak.txt")}), TAppError);
}

TEST(DemoDictionary, EachDemoCardsBridgeIsWhereTheCardStandsButTheFirstIsFar)
{
    const QList<TToDo> cards = DemoData::Cards();
    // The dictionary has 400 lines; each card's bridge code must be the first ';'-separated field
    // of exactly one line.
    const QStringList lines = DemoData::ZrmLines(400);
    for (qsizetype k = 0; k < cards.size(); ++k) {
        SCOPED_TRACE(cards[k].Jni.toStdString());
        QStringList found;
        for (const QString& l : lines)
            if (l.section(QLatin1Char(';'), 0, 0) == cards[k].Jni)
                found << l;
        ASSERT_EQ(found.size(), 1);
        // Fields 17 and 18 of the found line are passed as the bridge's latitude and longitude;
        // only card 0 (k == 0) must get the distance warning.
        const auto o = OdlegloscOdObiektu(cards[k].Szerok, cards[k].Dlug, cards[k].Jni,
                                          found[0].section(QLatin1Char(';'), 17, 17), found[0].section(QLatin1Char(';'), 18, 18));
        ASSERT_TRUE(o);
        EXPECT_EQ(o->Ostrzezenie, k == 0) << o->Tekst.toStdString();
    }
}

TEST_F(AdminTest, DictionaryAndUserFolder)
{
    QTemporaryDir d;
    const QString zrm = d.path() + QStringLiteral("/in.txt");
    // The dictionary source is written in the program's ANSI encoding with CRLF line ends; all 30
    // lines must become entries of mosty.db.
    WriteFile(zrm, Ansi::encode(DemoData::ZrmLines(30).join(QStringLiteral("\r\n"))));
    EXPECT_EQ(admin.BuildDictionary(zrm, d.path() + QStringLiteral("/work")), 30);
    EXPECT_TRUE(QFile::exists(d.path() + QStringLiteral("/work/mosty.db")));

    TUserSetup s;
    s.Dir = d.path() + QStringLiteral("/work");
    s.StorePath = d.path() + QStringLiteral("/registry.json");
    s.Values.Tablica = QStringLiteral("KartyX");
    s.Values.IdUzytkownika = QStringLiteral("3");
    s.Values.Imie = QStringLiteral("Łucja");
    s.Values.Nazwisko = QStringLiteral("Nowak");
    s.Values.Drogi = {QStringLiteral("DK7"), QStringLiteral("S7")};
    WriteUserSetup(s);
    // Each road ends with CRLF, the last one included: two roads give "DK7\r\nS7\r\n".
    EXPECT_EQ(ReadFile(s.Dir + QStringLiteral("/drogi.txt")), QByteArray("DK7\r\nS7\r\n"));
    // setup.ini is written in the ANSI encoding, not UTF-8, so the name is matched as raw encoded
    // bytes.
    EXPECT_TRUE(ReadFile(s.Dir + QStringLiteral("/setup.ini")).contains("imie=\xa3ucja\r\n"));
    TFilePerUserStore store(s.StorePath);
    EXPECT_EQ(store.read(QStringLiteral("AzureZRM2_Tab")).value_or(QString()), QStringLiteral("KartyX"));
    EXPECT_EQ(store.read(QStringLiteral("AzureZRM2_Id")).value_or(QString()), QStringLiteral("3"));
    // The fallback "?" separates a missing key from an empty one: the key must be present and
    // empty.
    EXPECT_EQ(store.read(QStringLiteral("AzureZRM2")).value_or(QStringLiteral("?")), QString());
}

TEST_F(AdminTest, SeedingStoresCardsOnce)
{
    const QString table = UniqueName(QStringLiteral("Adm"));
    admin.Init(table);
    const QList<TToDo> cards = DemoData::Cards();
    EXPECT_EQ(admin.SeedCards(table, cards, QStringLiteral("JK")), cards.size());
    // A second seeding stores nothing and returns 0, because every card is already in the table.
    EXPECT_EQ(admin.SeedCards(table, cards, QStringLiteral("JK")), 0);
    // The table name goes into the fake per-user store under the executable's value name plus
    // "_Tab", so the program's store opens this table.
    platform.store.FValues.insert(ExeValueName() + QStringLiteral("_Tab"), table);
    TDMToDo data(Azurite(), &platform.store);
    TToDoList list;
    data.ToDoList(&list);
    ASSERT_EQ(list.size(), cards.size());
    EXPECT_EQ(list[0].Temat, cards[0].Temat);
    EXPECT_EQ(list[0].Szerok, cards[0].Szerok);
    EXPECT_EQ(list[0].Inicjal, QStringLiteral("JK"));
}

TEST_F(AdminTest, DemoAttachmentsGoIntoTheFirstCardOnlyWhileItHasNone)
{
    const QString table = UniqueName(QStringLiteral("Zal"));
    admin.Init(table);
    const QList<TToDo> cards = DemoData::Cards();
    admin.SeedCards(table, cards, QStringLiteral("JK"));
    QStringList names;
    for (const DemoData::TZalacznikDemo& z : DemoData::Zalaczniki())
        names << z.Blob;
    // The demo set has two attachments: a photo and a PDF, told apart by their file endings and
    // their leading bytes.
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].endsWith(QLatin1String(".jpg")) && names[1].endsWith(QLatin1String(".pdf")));
    // The photo is a JPEG carrying its place, close to the first card's coordinates.
    EXPECT_TRUE(DemoData::Zalaczniki()[0].Dane.startsWith("\xFF\xD8\xFF"));
    const auto miejsce = OdczytajGpsZDanych(DemoData::Zalaczniki()[0].Dane);
    ASSERT_TRUE(miejsce);
    // The photo's embedded position must lie within 100 m of the first card's coordinates.
    EXPECT_LT(OdlegloscMetry(*miejsce, *PozycjaZTekstow(cards[0].Szerok, cards[0].Dlug)), 100.0);
    EXPECT_TRUE(DemoData::Zalaczniki()[1].Dane.startsWith("%PDF"));
    admin.AttachToCard(table, cards[0].Temat, names);
    // The first card already has attachments after the call above, so this name must not replace
    // Foto1.
    admin.AttachToCard(table, cards[0].Temat, {QStringLiteral("inny.jpg")});  // a second run changes nothing
    platform.store.FValues.insert(ExeValueName() + QStringLiteral("_Tab"), table);
    TDMToDo data(Azurite(), &platform.store);
    TToDoList list;
    data.ToDoList(&list);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list[0].Foto1, names[0]);
    EXPECT_EQ(list[0].Foto2, names[1]);
    // The second card's first slot stays empty: attachments go only to the first card.
    EXPECT_TRUE(list[1].Foto1.isEmpty());
}

TEST(AdminTool, ExitCodesAndProvisioningTwice)
{
    QByteArray out;
    // Help exits with 0. An unknown command, or a known one without its required option, exits
    // with 2, and the message names the missing --id.
    EXPECT_EQ(runTool({QStringLiteral("--help")}, &out), 0);
    EXPECT_TRUE(out.contains("user-set"));
    EXPECT_EQ(runTool({QStringLiteral("nic")}, &out), 2);
    EXPECT_EQ(runTool({QStringLiteral("user-set")}, &out), 2);
    EXPECT_TRUE(out.contains("--id"));

    QTemporaryDir d;
    const QString table = UniqueName(QStringLiteral("Demo"));
    const QStringList demo{QStringLiteral("demo"), QStringLiteral("--dir"), d.path(), QStringLiteral("--table"), table,
                           QStringLiteral("--store"), d.path() + QStringLiteral("/registry.json")};
    ASSERT_EQ(runTool(demo, &out), 0) << out.toStdString();
    // The second demo run also succeeds and reports the parts it skipped; the four files must then
    // be in the folder.
    ASSERT_EQ(runTool(demo, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("pominięto"));
    for (const char* f : {"mosty.db", "setup.ini", "drogi.txt", "zrm.txt"})
        EXPECT_TRUE(QFile::exists(d.path() + QLatin1Char('/') + QLatin1String(f))) << f;

    // A dead service is an error exit with a message, not a hang or a crash.
    QProcess p;
    // ClosedPort gives an endpoint where nothing listens; the tool must end with exit code 1 and a
    // message on stderr, which is read apart because channels are not merged here.
    p.start(QStringLiteral(AZRM_ADMIN_EXE),
            {QStringLiteral("--table-endpoint"), QStringLiteral("http://127.0.0.1:%1/devstoreaccount1").arg(ClosedPort()),
             QStringLiteral("user-list")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(p.readAllStandardError().isEmpty());
}

// A pasted line break would start keys or sections of their own in the user's files or record.
TEST_F(AdminTest, LineBreaksInSingleLineValuesAreRefused)
{
    TUpra u;
    u.Id = 5;
    // A CR LF followed by a bracketed name would begin a section of its own in an ini file, so
    // SetUser must refuse it.
    u.Imie = QStringLiteral("Jan\r\n[Inne]");
    EXPECT_THROW(admin.SetUser(u), TAppError);
    u.Imie = QStringLiteral("Jan");
    u.Kto = QStringLiteral("A\nU");
    EXPECT_THROW(admin.SetUser(u), TAppError);

    QTemporaryDir d;
    QByteArray out;
    // The command line refuses the value with exit code 1 before writing, so no setup.ini appears.
    EXPECT_EQ(runTool({QStringLiteral("user-config"), QStringLiteral("--dir"), d.path(), QStringLiteral("--table"),
                       QStringLiteral("Karty"), QStringLiteral("--id"), QStringLiteral("3"), QStringLiteral("--imie"),
                       QStringLiteral("Jan\nseparat=2"), QStringLiteral("--store"), d.filePath(QStringLiteral("r.json"))},
                      &out),
              1);
    EXPECT_TRUE(out.contains("podziału wiersza")) << out.toStdString();
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("setup.ini"))));
}

// Under a file-size limit the tool reports a write error instead of being killed by the signal.
TEST(AdminTool, FileSizeLimitIsAReportedError)
{
    QTemporaryDir d;
    const QString roads = d.filePath(QStringLiteral("drogi-src.txt"));
    // 2000 lines of 10 bytes make 20000 bytes, well over the 4096-byte limit set below.
    WriteFile(roads, QByteArray("DK 12345\r\n").repeated(2000));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The modifier runs in the child before the tool starts. With SIGXFSZ at its default,
    // exceeding the limit would kill the tool unless it handles the signal itself, so NormalExit
    // shows that it does.
    p.setChildProcessModifier([] {
        rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, SIG_DFL);  // as a fresh process starts
    });
    p.start(QStringLiteral(AZRM_ADMIN_EXE),
            {QStringLiteral("user-config"), QStringLiteral("--dir"), d.path(), QStringLiteral("--table"), QStringLiteral("Karty"),
             QStringLiteral("--id"), QStringLiteral("3"), QStringLiteral("--drogi"), roads, QStringLiteral("--store"),
             d.filePath(QStringLiteral("r.json"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QByteArray out = p.readAll();
    EXPECT_TRUE(out.contains("drogi.txt") && out.contains("rozmiar pliku")) << out.toStdString();
    // The message names the file and the size limit, and the partly written drogi.txt is not left
    // behind.
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("drogi.txt"))));
}

// The tool names what the program's list leaves out: cards of another key spelling and
// permission entities that are no record.
TEST(AdminTool, CardCheckAndUserListNameEntitiesThatAreNoRecords)
{
    const QString table = UniqueName(QStringLiteral("Chk"));
    TTableClient tables(Azurite());
    ASSERT_TRUE(tables.CreateTable(table).ok());
    // The result is not checked, since the permission table may already exist.
    tables.CreateTable(QStringLiteral("Uprawnienia"));  // there already when another test made it
    // Of the keys "0001", "12" and "+016", only "0001" counts as a card on the list; the other two
    // must be named as skipped entries.
    for (const char* k : {"0001", "12", "+016"}) {
        TTableRow row;
        row.SetColumn(QStringLiteral("PartitionKey"), QString::fromLatin1(k));
        row.SetColumn(QStringLiteral("RowKey"), QString::fromLatin1(k));
        ASSERT_TRUE(tables.InsertEntity(table, row).ok()) << k;
    }
    // A key starting with a space and a zero, made unique per run from the clock, is not a
    // permission record, so user-list must name it as skipped.
    const QString stray = QStringLiteral(" 0%1").arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
    TTableRow row;
    row.SetColumn(QStringLiteral("PartitionKey"), stray);
    row.SetColumn(QStringLiteral("RowKey"), stray);
    tables.InsertEntity(QStringLiteral("Uprawnienia"), row);

    QByteArray out;
    ASSERT_EQ(runTool({QStringLiteral("card-check"), table}, &out), 0) << out.toStdString();
    const QString text = QString::fromUtf8(out);
    EXPECT_TRUE(text.contains(QStringLiteral("kart na liście 1, pominiętych wpisów 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("„12”"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("„+016”"))) << text.toStdString();

    ASSERT_EQ(runTool({QStringLiteral("user-list")}, &out), 0) << out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(out).contains(QStringLiteral("pominięto „%1”").arg(stray))) << out.toStdString();
    // Both the stray entity and the table are removed, so the shared emulator does not collect
    // them across runs.
    tables.DeleteEntity(QStringLiteral("Uprawnienia"), stray, stray);
    tables.DeleteTable(table);
}
