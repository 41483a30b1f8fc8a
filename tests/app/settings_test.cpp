/*
 * Settings are split across three places. setup.ini and drogi.txt are resolved against the current
 * directory, and a per-user store holds the password, table name and user id under keys built from
 * the exe value name. The fixture moves each test into a fresh directory, so WczytajUstawienia and
 * ZapiszUstawienia touch only files there and the fake platform's store. Saving writes
 * windows-1250 bytes with CR LF and keeps unrelated ini content. When a write fails under a
 * file-size limit, earlier files stay whole and no temporary file is left, and line breaks in
 * single-line values are refused before anything is written. TFilePerUserStore is also tested on
 * its own for persistence, damaged files kept aside, and a full disk.
 */
#include "DiskFull.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "IniFile.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {
// Each test works in its own current directory with fake per-user values.
class SettingsTest : public ::testing::Test {
protected:
    // The directory must be valid before changing into it. The previous directory is saved so
    // TearDown can restore it, because the current directory is process-wide and would leak into
    // later tests.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // With this name the store keys are "AzureZRM2.exe" for the password and the same name
        // with "_Tab" and "_Id" for the table and id.
        SetExeValueName(QStringLiteral("AzureZRM2.exe"));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
    // Tests read the values ZapiszUstawienia put in the per-user store through
    // platform.store.FValues.
    TFakePlatform platform;
};
}  // namespace

// Initials come from the first characters of the first name and surname. Empty parts are skipped,
// and per the " Jan" case a leading space makes the first name contribute nothing.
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

// The one-letter keys S, M, D and X map to fixed file names in the current directory, and an
// unknown key gives an empty string. Changing into sub changes the result, so the path is worked
// out on each call.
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

// With no files and an empty store, loading gives a default TUstawienia and also clears the global
// Inicjaly, which was set to "XX" beforehand.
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
    // The ini gets one [Ogolne] section with CR LF lines and Polish letters as single code-page
    // bytes. The empty road stays an empty line. Password, table and id go only to the store, the
    // password keeping its surrounding spaces.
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
    // Loading also recomputes Inicjaly from the saved first name and surname.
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
    // The existing [OGOLNE] and Imie are matched regardless of case, and imie is rewritten in
    // place. The missing keys are appended after the unrelated obcy key, before the blank line,
    // and the comment and the other sections stay byte for byte.
    ZapiszUstawienia(s);
    EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")),
              QByteArray("; komentarz\r\n[Inne]\r\nklucz=warto\x9c\xe6\r\n\r\n[OGOLNE]\r\nimie=Jan\r\nobcy=1\r\n"
                         "nazwisko=\r\njakosc=\r\nseparat=\r\nemail=jan@example.pl\r\n\r\n[Ostatnia]\r\nx=y\r\n"));
    TIniFile ini(QStringLiteral("setup.ini"));
    // TIniFile reads the code-page bytes of the Inne value back as Polish text.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Inne"), QStringLiteral("klucz")), QStringLiteral("wartość"));
    // A key that is absent returns the given default.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ogolne"), QStringLiteral("brak"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST_F(SettingsTest, RoadFileWithoutFinalBreakAndWithLfOnly)
{
    // Lines may end in LF or CR LF and the last may have none; all three roads are read without
    // their endings.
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
    // SIGXFSZ is ignored so that going over the limit makes the write call fail with an error
    // instead of killing the test process. The old limit is kept so it can be restored after each
    // attempt.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Both new files are larger than 200 bytes. The message names setup.ini and neither file
    // changes.
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        ZapiszUstawienia(s);
    } catch (const TAppError& e) {
        message = e.message();
    }
    // The limit is lifted before any check, so ReadFile and later tests are not held by it.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(message.contains(QStringLiteral("setup.ini"))) << message.toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")), ini);
    EXPECT_EQ(ReadFile(QStringLiteral("drogi.txt")), roads);
    // Only setup.ini and drogi.txt are in the directory, so the failed save left no temporary file
    // beside them.
    EXPECT_EQ(QDir().entryList(QDir::Files).size(), 2) << "no temporary file left behind";

    // A short name lets setup.ini fit under the limit, so this time the road list fails. Its
    // message names drogi.txt, and the old list stays.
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
    // The Polish locale writes a day without a leading zero, as 5.03.2025, writes times with
    // leading zeros, and uses a comma as the decimal separator.
    TLocaleFormats pl(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(pl.shortDate(QDate(2025, 3, 5)), QStringLiteral("5.03.2025"));
    EXPECT_EQ(pl.longTime(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
    EXPECT_EQ(pl.decimalSeparator(), QLatin1Char(','));
}

TEST(FilePerUserStore, KeepsValuesAcrossInstances)
{
    QTemporaryDir d;
    const QString path = d.path() + QStringLiteral("/Azure/registry.json");
    // Values written by one instance are found by another opened on the same path, including
    // quotes, a Polish letter and a newline, even though the Azure subdirectory did not exist
    // beforehand.
    TFilePerUserStore a(path);
    EXPECT_FALSE(a.read(QStringLiteral("x")).has_value());
    a.write(QStringLiteral("AzureZRM2_Tab"), QStringLiteral("Karty \"ł\"\n"));
    TFilePerUserStore b(path);
    EXPECT_EQ(b.read(QStringLiteral("AzureZRM2_Tab")).value_or(QString()), QStringLiteral("Karty \"ł\"\n"));
}

// An editor's byte-order mark names the file's encoding; saving writes one section in the code page.
TEST_F(SettingsTest, IniWithByteOrderMarkReadsInItsEncoding)
{
    const QString text = QStringLiteral("[Ogolne]\r\nimie=Łucja\r\nnazwisko=Żak\r\njakosc=3\r\nseparat=2\r\nemail=ł@x.pl\r\n");
    // The UTF-16 files are built by hand after their byte-order marks: each character splits into
    // a low and a high byte, in that order for little-endian and reversed for big-endian. Every
    // character here is in the basic plane, so each takes one unit.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text) {
        const char lo = static_cast<char>(c.unicode() & 0xFF), hi = static_cast<char>(c.unicode() >> 8);
        le.append(lo).append(hi);
        be.append(hi).append(lo);
    }
    const std::pair<const char*, QByteArray> files[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()}, {"UTF-16LE", le}, {"UTF-16BE", be}};
    for (const auto& [name, bytes] : files) {
        WriteFile(QStringLiteral("setup.ini"), bytes);
        TUstawienia s = WczytajUstawienia();
        EXPECT_EQ(s.Imie, QStringLiteral("Łucja")) << name;
        EXPECT_EQ(s.Separat, QStringLiteral("2")) << name;
        EXPECT_EQ(s.Email, QStringLiteral("ł@x.pl")) << name;
        s.Imie = QStringLiteral("Ewa");
        // Whatever encoding was read, saving writes windows-1250 with no mark, and the Polish
        // letter in the e-mail becomes one code-page byte.
        ZapiszUstawienia(s);
        EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")),
                  QByteArray("[Ogolne]\r\nimie=Ewa\r\nnazwisko=\xaf" "ak\r\njakosc=3\r\nseparat=2\r\nemail=\xb3@x.pl\r\n"))
            << name;
    }
}

// A pasted line break would start keys or sections of its own in setup.ini.
TEST_F(SettingsTest, LineBreakInASingleLineValueIsRefusedBeforeAnyWrite)
{
    // A valid save comes first, so the later comparisons of the ini, the store and the loaded
    // separator show that the refused saves wrote nothing.
    TUstawienia good;
    good.Imie = QStringLiteral("Jan");
    good.Separat = QStringLiteral("1");
    ZapiszUstawienia(good);
    const QByteArray ini = ReadFile(QStringLiteral("setup.ini"));
    const auto values = platform.store.FValues;

    // Each single-line field is paired with the form label its error message must name.
    const std::pair<QString TUstawienia::*, const char16_t*> cases[] = {
        {&TUstawienia::Imie, u"Imię"},          {&TUstawienia::Nazwisko, u"Nazwisko"},
        {&TUstawienia::Email, u"E-mail"},       {&TUstawienia::Jakosc, u"Jakość zdjęć"},
        {&TUstawienia::Separat, u"Separator"},  {&TUstawienia::Haslo, u"Hasło"},
        {&TUstawienia::Tablica, u"Nazwa tablicy"}, {&TUstawienia::IdUzytkownika, u"ID użytkownika"},
    };
    for (const auto& [field, label] : cases)
        for (const QString& pasted : {QStringLiteral("Jan\r\n[Inne]"), QStringLiteral("x\nseparat=2"), QStringLiteral("a\rb")}) {
            TUstawienia s = good;
            s.*field = pasted;
            // A road is set so that a save reaching drogi.txt would show there; at the end that
            // file is still empty, as the first save left it.
            s.Drogi = {QStringLiteral("DK1")};
            try {
                ZapiszUstawienia(s);
                ADD_FAILURE() << "saved a line break in " << QString::fromUtf16(label).toStdString();
            } catch (const TAppError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf16(label))) << e.message().toStdString();
            }
        }
    EXPECT_EQ(ReadFile(QStringLiteral("setup.ini")), ini);
    EXPECT_EQ(ReadFile(QStringLiteral("drogi.txt")), QByteArray());
    EXPECT_EQ(platform.store.FValues, values);
    // The ini still loads separator "1", so the forged "separat=2" never landed.
    EXPECT_EQ(WczytajUstawienia().Separat, QStringLiteral("1"));
}

// A store file that is not a set of values reads as empty and is reported; the next write keeps
// it aside byte for byte instead of replacing it.
TEST(FilePerUserStore, DamagedFileIsReportedAndKeptAside)
{
    // The bad contents are an unclosed object, an array, an empty file, binary bytes, and a named
    // pipe, which is not a regular file at all.
    const std::pair<const char*, QByteArray> cases[] = {
        {"missing brace", "{\"AzureZRM2\": \"tajne\", \"AzureZRM2_Tab\": \"Karty\""},
        {"array", "[\"AzureZRM2\", \"tajne\"]"},
        {"empty", ""},
        {"not JSON", QByteArray("\x00\x01garbage", 9)},
        {"pipe", {}},
    };
    for (const auto& [name, bytes] : cases) {
        QTemporaryDir d;
        const QString path = d.filePath(QStringLiteral("registry.json"));
        // For the pipe case a FIFO is made at the path instead of writing bytes, and mkfifo must
        // succeed for the case to mean anything.
        if (QByteArray(name) == "pipe")
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            WriteFile(path, bytes);
        TFilePerUserStore store(path);
        EXPECT_FALSE(store.read(QStringLiteral("AzureZRM2")).has_value()) << name;
        // Opening reports a problem that names the file's path, and no value is read.
        EXPECT_TRUE(store.problem().contains(path)) << name << ": " << store.problem().toStdString();

        // The first write succeeds and clears the problem. It also moves the damaged entry aside
        // under a "registry.json.uszkodzony-" name, and AllEntries with System lets the listing
        // include a pipe.
        store.write(QStringLiteral("AzureZRM2_Id"), QStringLiteral("7"));
        EXPECT_EQ(store.read(QStringLiteral("AzureZRM2_Id")).value_or(QString()), QStringLiteral("7")) << name;
        EXPECT_TRUE(store.problem().isEmpty()) << name;
        const QStringList aside = QDir(d.path()).entryList({QStringLiteral("registry.json.uszkodzony-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << name;
        // A pipe has no bytes to compare; in every other case the set-aside copy must match
        // exactly.
        if (QByteArray(name) != "pipe") {
            EXPECT_EQ(ReadFile(d.filePath(aside[0])), bytes) << name;
        }
    }
}

TEST(FilePerUserStore, FullDiskKeepsEveryValue)
{
    QTemporaryDir d;
    const QString path = d.filePath(QStringLiteral("registry.json"));
    TFilePerUserStore store(path);
    store.write(QStringLiteral("AzureZRM2"), QStringLiteral("tajne"));
    store.write(QStringLiteral("AzureZRM2_Tab"), QStringLiteral("Karty"));
    const QByteArray before = ReadFile(path);
    {
        // Inside this block a write with a 10,000-character value must throw TPlatformError. After
        // the block the file is byte for byte what it was, and it is the only entry in the
        // directory, hidden ones included, so the two earlier values survive and no temporary file
        // remains.
        TestSupport::TFileSizeLimit limit(4096);
        EXPECT_THROW(store.write(QStringLiteral("AzureZRM2_Id"), QString(10000, QLatin1Char('1'))), TPlatformError);
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
