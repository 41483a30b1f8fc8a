/*
 * Turns the program's arguments into a TLiniaPolecen. The arguments are read as UTF-16 on Windows
 * and in the local 8-bit encoding elsewhere, then checked against one option table. The result
 * either lets the program run, with an optional absolute NMEA file path and map base address, or
 * carries a text to print and an exit code. Wrong calls end with code 2 and a hint to use --help,
 * while help and version end with 0. WypiszOdpowiedz then sends the text to standard output for 0
 * and to the error stream otherwise.
 */
#include "CommandLine.h"

#include "Config.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <cstdio>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

const QString kProgram = QStringLiteral("AzureZRM2");

// One option: its names (a one-letter name is written with "-", others with "--"), the value's
// name for a value option, and the description the help shows.
struct TOpcja {
    QStringList Nazwy;
    QString Wartosc;  // the value's name in the help; empty = a switch
    QString Opis;
};

// One table for the parser and the help, so the help lists exactly the options that exist.
const QList<TOpcja>& opcje()
{
    // Built once; the order here is the order of the help lines.
    static const QList<TOpcja> o = {
        {{QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("pokazuje tę pomoc")},
        {{QStringLiteral("v"), QStringLiteral("version")}, {}, QStringLiteral("pokazuje wersję programu")},
        {{QStringLiteral("nmea")}, QStringLiteral("plik"),
         QStringLiteral("położenie z zapisu NMEA (odtwarzanego w jego tempie) zamiast odbiornika GPS")},
        {{QStringLiteral("mapy")}, QStringLiteral("adres"),
         QStringLiteral("adres serwisu map (http:// lub https:// i host) zamiast wkompilowanego")},
    };
    return o;
}

// "h" gives "-h", "nmea" gives "--nmea".
QString nazwaOpcji(const QString& n) { return (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n; }

// Left column from the table, padded to the widest entry plus two: "--mapy <adres>" has 14
// characters, the widest, so every entry is padded to 16 before its description.
QString pomoc()
{
    QStringList kolumna;
    for (const TOpcja& o : opcje()) {
        QStringList nazwy;
        for (const QString& n : o.Nazwy)
            nazwy << nazwaOpcji(n);
        kolumna << nazwy.join(QStringLiteral(", ")) + (o.Wartosc.isEmpty() ? QString() : QStringLiteral(" <%1>").arg(o.Wartosc));
    }
    qsizetype szer = 0;
    for (const QString& k : kolumna)
        szer = std::max(szer, k.size());
    QString t = QStringLiteral("Użycie: %1 [opcje]\n"
                               "Azure-ZRM %2: karty przeglądów drogowych obiektów mostowych.\n\n"
                               "Opcje:\n")
                    .arg(kProgram, WersjaProgramu());
    // kolumna was filled from opcje() in the same order, so index i names the same option in both.
    for (qsizetype i = 0; i < kolumna.size(); ++i)
        t += QStringLiteral("  ") + kolumna[i].leftJustified(szer + 2) + opcje()[i].Opis + QLatin1Char('\n');
    t += QStringLiteral("\nUstawienia program czyta z katalogu roboczego (setup.ini, drogi.txt, mosty.db)\n"
                        "i z wartości użytkownika; konto magazynu jest wkompilowane.\n");
    return t;
}

// A refusal to run: exit code 2, and the text names the program and points to --help.
TLiniaPolecen blad(const QString& tekst)
{
    TLiniaPolecen l;
    l.Uruchom = false;
    l.KodWyjscia = 2;
    l.Tekst = QStringLiteral("%1: %2\nSpróbuj: %1 --help\n").arg(kProgram, tekst);
    return l;
}

// KodWyjscia stays 0, so the text goes to standard output.
TLiniaPolecen odpowiedz(const QString& tekst)
{
    TLiniaPolecen l;
    l.Uruchom = false;
    l.Tekst = tekst;
    return l;
}

}  // namespace

// On Windows argc and argv are ignored; if CommandLineToArgvW fails, the list stays empty and
// CzytajLiniePolecen puts the program name in its place.
QStringList ArgumentyProgramu(int argc, char** argv)
{
    QStringList a;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there; the wide command line keeps every character.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    int n = 0;
    if (LPWSTR* w = CommandLineToArgvW(GetCommandLineW(), &n)) {
        for (int i = 0; i < n; ++i)
            a << QString::fromWCharArray(w[i]);
        // Frees the array CommandLineToArgvW allocated.
        LocalFree(w);
    }
#else
    for (int i = 0; i < argc; ++i)
        a << QString::fromLocal8Bit(argv[i]);
#endif
    return a;
}

// Checks come in a fixed order: parse errors, then positional arguments, then help, then version,
// and only then the two value options. So "-h --nmea missing.log" prints the help, and the file is
// never looked at.
TLiniaPolecen CzytajLiniePolecen(const QStringList& argumenty)
{
    QCommandLineParser p;
    for (const TOpcja& o : opcje())
        p.addOption(QCommandLineOption(o.Nazwy, o.Opis, o.Wartosc));
    // parse() takes the first element as the program name.
    const QStringList args = argumenty.isEmpty() ? QStringList{kProgram} : argumenty;
    // More specific messages are tried before the parser's own text: an unknown option, a value
    // option left without its value at the end, or a switch given "=value".
    if (!p.parse(args)) {
        if (!p.unknownOptionNames().isEmpty())
            return blad(QStringLiteral("nieznana opcja: %1").arg(nazwaOpcji(p.unknownOptionNames().first())));
        // Only a value option that is the very last argument is caught here, e.g. "--nmea" with
        // nothing after it.
        if (args.last() == QLatin1String("--nmea"))
            return blad(QStringLiteral("opcja --nmea wymaga nazwy pliku"));
        if (args.last() == QLatin1String("--mapy"))
            return blad(QStringLiteral("opcja --mapy wymaga adresu"));
        // section() keeps the text before the first '=': "--help=x" gives "--help", which takes no
        // value and is refused.
        for (const QString& a : args) {
            const QString nazwa = a.section(QLatin1Char('='), 0, 0);
            if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('=')) && nazwa != QLatin1String("--nmea") &&
                nazwa != QLatin1String("--mapy"))
                return blad(QStringLiteral("opcja %1 nie przyjmuje wartości").arg(nazwa));
        }
        return blad(QStringLiteral("niepoprawne wywołanie (%1)").arg(p.errorText()));
    }
    if (!p.positionalArguments().isEmpty())
        return blad(QStringLiteral("nieoczekiwany argument: %1").arg(p.positionalArguments().first()));
    if (p.isSet(QStringLiteral("help")))
        return odpowiedz(pomoc());
    if (p.isSet(QStringLiteral("version")))
        return odpowiedz(QStringLiteral("%1 %2\n").arg(kProgram, WersjaProgramu()));

    TLiniaPolecen l;
    if (p.isSet(QStringLiteral("nmea"))) {
        const QString plik = p.value(QStringLiteral("nmea"));
        // "--nmea=" sets the option with an empty value.
        if (plik.isEmpty())
            return blad(QStringLiteral("opcja --nmea wymaga nazwy pliku"));
        const QFileInfo f(plik);
        // Only a regular file: a folder or a pipe is there, but is no recording to play.
        if (!f.exists() && !f.isSymLink())
            return blad(QStringLiteral("nie ma pliku NMEA: %1").arg(plik));
        if (f.isDir())
            return blad(QStringLiteral("%1 jest folderem, a nie plikiem NMEA").arg(plik));
        if (!f.isFile())
            return blad(QStringLiteral("%1 nie jest zwykłym plikiem (np. jest potokiem lub urządzeniem), a zapis NMEA "
                                       "musi być plikiem")
                            .arg(plik));
        // Resolved against the working directory at the time of parsing.
        l.PlikNmea = f.absoluteFilePath();
    }
    if (p.isSet(QStringLiteral("mapy"))) {
        // Only a scheme and a host (with a port other than 0, which no server listens on): the
        // map pages append their own paths.
        const QUrl adres(p.value(QStringLiteral("mapy")), QUrl::StrictMode);
        if (!adres.isValid() || (adres.scheme() != QLatin1String("http") && adres.scheme() != QLatin1String("https")) ||
            adres.host().isEmpty() || !(adres.path().isEmpty() || adres.path() == QLatin1String("/")) ||
            adres.hasQuery() || adres.hasFragment() || !adres.userInfo().isEmpty() || adres.port() == 0)
            return blad(QStringLiteral("niepoprawny adres serwisu map: %1").arg(p.value(QStringLiteral("mapy"))));
        // RemovePath drops a lone "/", so the stored base address never ends in a slash.
        l.AdresMap = adres.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    }
    return l;
}

// The text is written as UTF-8.
void WypiszOdpowiedz(const TLiniaPolecen& linia)
{
#ifdef Q_OS_WIN
    // A windowed program has no console of its own: answer in the one of the shell that started it.
    if (GetConsoleWindow() == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    // Lets the console show the UTF-8 bytes written below as Polish letters.
    SetConsoleOutputCP(CP_UTF8);
#endif
    FILE* out = linia.KodWyjscia == 0 ? stdout : stderr;
    std::fputs(linia.Tekst.toUtf8().constData(), out);
    // Flushed here because the caller returns from main right after.
    std::fflush(out);
}
