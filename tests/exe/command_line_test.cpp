// The program's command line: what it answers by itself, what it hands to the program, and the
// wrong calls it turns away with a reason and exit code 2.
#include "CommandLine.h"
#include "Config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {
// The program name is put in front as the first argument, so each test lists only the options
// while CzytajLiniePolecen still sees a whole command line.
TLiniaPolecen czytaj(QStringList args)
{
    args.prepend(QStringLiteral("AzureZRM2"));
    return CzytajLiniePolecen(args);
}
}  // namespace

// Both spellings of each option are tried; neither starts the program, and both end with exit code
// 0. The version text is the program name, the WersjaProgramu value and a newline, and the help
// text must name every option in its listed form.
TEST(LiniaPolecen, VersionAndHelpAnswerWithoutStartingTheProgram)
{
    for (const char* v : {"--version", "-v"}) {
        const TLiniaPolecen l = czytaj({QString::fromLatin1(v)});
        EXPECT_FALSE(l.Uruchom) << v;
        EXPECT_EQ(l.KodWyjscia, 0);
        EXPECT_EQ(l.Tekst, QStringLiteral("AzureZRM2 %1\n").arg(WersjaProgramu())) << v;
    }
    for (const char* h : {"--help", "-h"}) {
        const TLiniaPolecen l = czytaj({QString::fromLatin1(h)});
        EXPECT_FALSE(l.Uruchom) << h;
        EXPECT_EQ(l.KodWyjscia, 0);
        for (const char* listed : {"-h, --help", "-v, --version", "--nmea <plik>", "--mapy <adres>"})
            EXPECT_TRUE(l.Tekst.contains(QLatin1String(listed))) << listed << "\n" << l.Tekst.toStdString();
    }
}

// With no arguments the program runs with no NMEA log. A relative name given after --nmea, and an
// absolute one given in the --nmea= form, must both give the same absolute path.
TEST(LiniaPolecen, RunsWithNothingOrWithAnExistingNmeaLog)
{
    const TLiniaPolecen nic = czytaj({});
    EXPECT_TRUE(nic.Uruchom);
    EXPECT_TRUE(nic.PlikNmea.isEmpty());

    QTemporaryDir dir;
    // The file name holds a space and a Polish letter, so the path has to pass through unchanged.
    QFile f(dir.filePath(QStringLiteral("trasa ł.nmea")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString wd = QDir::currentPath();
    // The relative name in the next call resolves only against this folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const TLiniaPolecen wzgledna = czytaj({QStringLiteral("--nmea"), QStringLiteral("trasa ł.nmea")});
    const TLiniaPolecen zRownym = czytaj({QStringLiteral("--nmea=") + f.fileName()});
    // The old folder is restored before the checks, so the run does not stay in the temporary
    // folder that is removed when the test ends.
    QDir::setCurrent(wd);
    // Kept absolute, so it does not depend on the working folder the program reads later.
    EXPECT_TRUE(wzgledna.Uruchom) << wzgledna.Tekst.toStdString();
    EXPECT_EQ(wzgledna.PlikNmea, QFileInfo(f.fileName()).absoluteFilePath());
    EXPECT_TRUE(zRownym.Uruchom);
    EXPECT_EQ(zRownym.PlikNmea, wzgledna.PlikNmea);
}

TEST(LiniaPolecen, MapsAddressIsASchemeAndAHostOnly)
{
    const struct {
        const char* given;
        // The trailing slash in the second case is dropped, so "kept" is the exact value stored.
        const char* kept;
    } good[] = {{"http://127.0.0.1:10080", "http://127.0.0.1:10080"},
                {"http://127.0.0.1:10080/", "http://127.0.0.1:10080"},
                {"https://mapy.example.pl", "https://mapy.example.pl"}};
    for (const auto& g : good) {
        const TLiniaPolecen l = czytaj({QStringLiteral("--mapy"), QLatin1String(g.given)});
        EXPECT_TRUE(l.Uruchom) << g.given << " " << l.Tekst.toStdString();
        EXPECT_EQ(l.AdresMap, QLatin1String(g.kept));
    }
    // Without --mapy the address stays empty.
    EXPECT_TRUE(czytaj({}).AdresMap.isEmpty());
    // Anything that could carry a path, a query or another scheme into the map pages is refused.
    for (const char* bad : {"ftp://host", "127.0.0.1:10080", "http://host/maps", "http://host?x=1", "http://a@host",
                            "file:///etc/passwd", "", "http://127.0.0.1:0", "https://host:0/", "http://127.0.0.1:00"}) {
        // Each bad value goes in through the --mapy= form. The list covers a missing or other
        // scheme, a path, a query, a user part, an empty value and a zero port written as 0 or 00.
        // Each one is refused with exit code 2.
        const TLiniaPolecen l = czytaj({QStringLiteral("--mapy=") + QLatin1String(bad)});
        EXPECT_FALSE(l.Uruchom) << bad;
        EXPECT_EQ(l.KodWyjscia, 2) << bad;
    }
}

#ifndef _WIN32
// A named pipe in a folder of this run, made once.
static QString fifo()
{
    // The static folder lives for the whole run, so the path stays valid between calls. The exists
    // check means the pipe is made only on the first call.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gps.fifo"));
    if (!QFileInfo::exists(path))
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
}
#endif

TEST(LiniaPolecen, WrongCallsEndWithAReason)
{
    const struct {
        QStringList args;
        const char* reason;
    } cases[] = {
        {{QStringLiteral("--start")}, "nieznana opcja: --start"},
        {{QStringLiteral("-x")}, "nieznana opcja: -x"},
        {{QStringLiteral("--nmea")}, "opcja --nmea wymaga nazwy pliku"},
        {{QStringLiteral("--nmea=")}, "opcja --nmea wymaga nazwy pliku"},
        {{QStringLiteral("--mapy")}, "opcja --mapy wymaga adresu"},
        {{QStringLiteral("--nmea"), QStringLiteral("/nie/ma/trasy.nmea")}, "nie ma pliku NMEA: /nie/ma/trasy.nmea"},
        {{QStringLiteral("--nmea"), QDir::tempPath()}, "%1 jest folderem, a nie plikiem NMEA"},
#ifndef _WIN32
        {{QStringLiteral("--nmea"), fifo()}, "%1 nie jest zwykłym plikiem"},
#endif
        {{QStringLiteral("setup.ini")}, "nieoczekiwany argument: setup.ini"},
        {{QStringLiteral("--version=2")}, "opcja --version nie przyjmuje wartości"},
    };
    // Every wrong call must give exit code 2, with text that starts with the program name and the
    // reason and that points to --help.
    for (const auto& c : cases) {
        const TLiniaPolecen l = czytaj(c.args);
        const std::string call = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(l.Uruchom) << call;
        EXPECT_EQ(l.KodWyjscia, 2) << call;
        QString reason = QString::fromUtf8(c.reason);
        // Only the folder and pipe reasons hold %1, and it is filled with the path given after
        // --nmea.
        if (reason.contains(QLatin1String("%1")))
            reason = reason.arg(c.args.value(1));
        EXPECT_TRUE(l.Tekst.startsWith(QStringLiteral("AzureZRM2: ") + reason)) << call << ": " << l.Tekst.toStdString();
        EXPECT_TRUE(l.Tekst.contains(QLatin1String("--help"))) << call;
    }
}
