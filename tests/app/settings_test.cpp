#include "FakePlatform.h"
#include "Globals.h"
#include "IniFile.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {
// Each test works in its own current directory with fake per-user values.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
    TFakePlatform platform;
};
}  // namespace

TEST(Inicjaly, FromFirstCharactersTrimmed)
{
    struct Case {
        const char16_t* imie;
        const char16_t* nazwisko;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Jan", u"Kowalski", u"JK"}, {u"", u"Kowalski", u"K"}, {u"", u"", u""},
        {u" Jan", u"Kowalski", u"K"}, {u"Łukasz", u"Żak", u"ŁŻ"}, {u"Jan", u"", u"J"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObliczInicjaly(QString::fromUtf16(c.imie), QString::fromUtf16(c.nazwisko)),
                  QString::fromUtf16(c.expected));
}

TEST_F(SettingsTest, PathsFollowTheCurrentDirectory)
{
    const QString here = QDir::currentPath();
    EXPECT_EQ(SciezkaPliku(QStringLiteral("S")), here + QStringLiteral("/setup.ini"));
    EXPECT_EQ(SciezkaPliku(QStringLiteral("M")), here + QStringLiteral("/zrm.txt"));
    EXPECT_EQ(SciezkaPliku(QStringLiteral("D")), here + QStringLiteral("/drogi.txt"));
    EXPECT_EQ(SciezkaPliku(QStringLiteral("X")), here + QStringLiteral("/mosty.db"));
    EXPECT_EQ(SciezkaPliku(QStringLiteral("Q")), QString());
    QDir().mkdir(QStringLiteral("sub"));
    QDir::setCurrent(QStringLiteral("sub"));
    EXPECT_EQ(SciezkaPliku(QStringLiteral("S")), here + QStringLiteral("/sub/setup.ini"));
}

TEST_F(SettingsTest, EverythingMissingReadsEmpty)
{
    Inicjaly = QStringLiteral("XX");
    const TUstawienia s = WczytajUstawienia();
    EXPECT_EQ(s, TUstawienia{});
    EXPECT_EQ(Inicjaly, QString());
}

TEST_F(SettingsTest, SaveWritesCodePageBytesAndReadsBack)
{
    TUstawienia s;
    s.Haslo = QStringLiteral(" tajne ");
    s.Tablica = QStringLiteral("Karty2024");
    s.IdUzytkownika = QStringLiteral("7");
    s.Imie = QStringLiteral("Łukasz");
    s.Nazwisko = QStringLiteral("Żółć");
    s.Jakosc = QStringLiteral("2");
    s.Separat = QStringLiteral("1");
    s.Email = QString();
    s.Drogi = {QStringLiteral("DK7"), QStringLiteral("S7 Gdańsk"), QString(), QStringLiteral("DW 961")};
    ZapiszUstawienia(s);

    EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")),
              QByteArray("[Ogolne]\r\nimie=\xa3ukasz\r\nnazwisko=\xaf\xf3\xb3\xe6\r\njakosc=2\r\n"
                         "separat=1\r\nemail=\r\n"));
    EXPECT_EQ(ReadFile(QStringLiteral("drogi.txt")), QByteArray("DK7\r\nS7 Gda\xf1sk\r\n\r\nDW 961\r\n"));
    EXPECT_EQ(platform.store.FValues.value(QStringLiteral("AzureZRM2.exe")), QStringLiteral(" tajne "));
    EXPECT_EQ(platform.store.FValues.value(QStringLiteral("AzureZRM2.exe_Tab")), QStringLiteral("Karty2024"));
    EXPECT_EQ(platform.store.FValues.value(QStringLiteral("AzureZRM2.exe_Id")), QStringLiteral("7"));

    const TUstawienia back = WczytajUstawienia();
    EXPECT_EQ(back, s);
    EXPECT_EQ(Inicjaly, QStringLiteral("ŁŻ"));
}

TEST_F(SettingsTest, IniWriteKeepsUnrelatedContent)
{
    WriteFile(QStringLiteral("setup.ini"),
              "; komentarz\r\n[Inne]\r\nklucz=warto\x9c\xe6\r\n\r\n[OGOLNE]\r\nImie=Stare\r\nobcy=1\r\n\r\n"
              "[Ostatnia]\r\nx=y\r\n");
    TUstawienia s;
    s.Imie = QStringLiteral("Jan");
    s.Email = QStringLiteral("jan@example.pl");
    ZapiszUstawienia(s);
    EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")),
              QByteArray("; komentarz\r\n[Inne]\r\nklucz=warto\x9c\xe6\r\n\r\n[OGOLNE]\r\nimie=Jan\r\nobcy=1\r\n"
                         "nazwisko=\r\njakosc=\r\nseparat=\r\nemail=jan@example.pl\r\n\r\n[Ostatnia]\r\nx=y\r\n"));
    TIniFile ini(QStringLiteral("setup.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Inne"), QStringLiteral("klucz")), QStringLiteral("wartość"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ogolne"), QStringLiteral("brak"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(SettingsTest, RoadFileWithoutFinalBreakAndWithLfOnly)
{
    WriteFile(QStringLiteral("drogi.txt"), "DK1\nDK2\r\nDK3");
    EXPECT_EQ(CzytajDrogi(QStringLiteral("drogi.txt")),
              (QStringList{QStringLiteral("DK1"), QStringLiteral("DK2"), QStringLiteral("DK3")}));
}

TEST_F(SettingsTest, FailedWriteLeavesEarlierFilesIntact)
{
    TUstawienia s;
    s.Imie = QStringLiteral("Jan");
    s.Drogi = {QStringLiteral("DK1")};
    ZapiszUstawienia(s);
    const QByteArray ini = ReadFile(QStringLiteral("setup.ini"));
    const QByteArray roads = ReadFile(QStringLiteral("drogi.txt"));

    // A file-size limit makes every longer write fail, as a full disk would.
    s.Imie = QString(4000, QLatin1Char('x'));
    s.Drogi = QStringList(500, QStringLiteral("DK 12345"));
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        ZapiszUstawienia(s);
    } catch (const TAppError& e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(message.contains(QStringLiteral("setup.ini"))) << message.toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")), ini);
    EXPECT_EQ(ReadFile(QStringLiteral("drogi.txt")), roads);
    EXPECT_EQ(QDir().entryList(QDir::Files).size(), 2) << "no temporary file left behind";

    s.Imie = QStringLiteral("Ewa");
    s.Drogi = QStringList(500, QStringLiteral("DK 12345"));
    setrlimit(RLIMIT_FSIZE, &small);
    message.clear();
    try {
        ZapiszUstawienia(s);
    } catch (const TAppError& e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(message.contains(QStringLiteral("drogi.txt"))) << message.toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("drogi.txt")), roads);
}

TEST(SystemLocale, PolishFormats)
{
    TLocaleFormats pl(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(pl.shortDate(QDate(2025, 3, 5)), QStringLiteral("5.03.2025"));
    EXPECT_EQ(pl.longTime(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
    EXPECT_EQ(pl.decimalSeparator(), QLatin1Char(','));
}

TEST(FilePerUserStore, KeepsValuesAcrossInstances)
{
    QTemporaryDir d;
    const QString path = d.path() + QStringLiteral("/Azure/registry.json");
    TFilePerUserStore a(path);
    EXPECT_FALSE(a.read(QStringLiteral("x")).has_value());
    a.write(QStringLiteral("AzureZRM2_Tab"), QStringLiteral("Karty \"ł\"\n"));
    TFilePerUserStore b(path);
    EXPECT_EQ(b.read(QStringLiteral("AzureZRM2_Tab")).value_or(QString()), QStringLiteral("Karty \"ł\"\n"));
}
