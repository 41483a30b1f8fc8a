// azrm-admin: provisions the tables, the container, permission records, the public files, the
// dictionary database and users' working folders, against the compiled-in account or one given
// on the command line.
#include "Admin.h"
#include "Ansi.h"
#include "DemoData.h"
#include "FileUtil.h"
#include "PlatformError.h"
#include "SystemPlatform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>

namespace {

// Appended to the parser's description, so it is printed both by --help and in the full help text.
const char* kHelp = R"(Polecenia:
  init TABELA                 tworzy tabelę kart TABELA, tabelę Uprawnienia i kontener
                              "dedidudazozavod" (publiczny odczyt plików); powtórzenie nic nie psuje
  user-set --id N [...]       dodaje lub zmienia uprawnienia użytkownika N
                              (--imie --nazw --haslo --kto A|N|U --limit --typ --blokada T|N --komun
                               --ilewejsc)
  user-list                   wypisuje uprawnienia (hasła ukryte) i wpisy tabeli, które nimi nie są
  card-check TABELA           liczy karty tabeli TABELA i wymienia wpisy, których program nie
                              odczyta jako kart
  upload PLIK...              wysyła pliki (np. wersja.txt, opisZRM2.pdf) do kontenera
  build-dictionary ZRM KAT    buduje KAT/mosty.db z pliku ZRM (format zrm.txt)
  user-config --dir KAT --table TABELA --id N [--haslo --imie --nazwisko --email --drogi PLIK]
                              zapisuje setup.ini i drogi.txt w KAT oraz wartości użytkownika
                              (--store PLIK: plik wartości użytkownika, --exe-name NAZWA)
  demo --dir KAT [--table TABELA]
                              kompletna instalacja pokazowa: tabele, kontener, trzech użytkowników,
                              karty, słownik, drogi, wersja.txt i instrukcja

Kody wyjścia: 0 powodzenie, 1 błąd, 2 niepoprawne wywołanie.)";

// All options are registered together in run, whatever the command, so the parser accepts each
// option with each command; each command reads only the ones it uses.
struct Opt {
    QCommandLineOption account{QStringLiteral("account"), QStringLiteral("Nazwa konta magazynu."), QStringLiteral("nazwa")};
    QCommandLineOption keyFile{QStringLiteral("key-file"), QStringLiteral("Plik z kluczem konta (Base64)."), QStringLiteral("plik")};
    QCommandLineOption protocol{QStringLiteral("protocol"), QStringLiteral("http lub https."), QStringLiteral("p")};
    QCommandLineOption tableEndpoint{QStringLiteral("table-endpoint"), QStringLiteral("Adres usługi tabel."), QStringLiteral("url")};
    QCommandLineOption blobEndpoint{QStringLiteral("blob-endpoint"), QStringLiteral("Adres usługi plików."), QStringLiteral("url")};
    QCommandLineOption id{QStringLiteral("id"), QStringLiteral("ID użytkownika."), QStringLiteral("n")};
    QCommandLineOption imie{QStringLiteral("imie"), QStringLiteral("Imię."), QStringLiteral("tekst")};
    QCommandLineOption nazw{QStringLiteral("nazw"), QStringLiteral("Nazwisko (uprawnienia)."), QStringLiteral("tekst")};
    QCommandLineOption nazwisko{QStringLiteral("nazwisko"), QStringLiteral("Nazwisko (setup.ini)."), QStringLiteral("tekst")};
    QCommandLineOption haslo{QStringLiteral("haslo"), QStringLiteral("Hasło."), QStringLiteral("tekst")};
    QCommandLineOption kto{QStringLiteral("kto"), QStringLiteral("Rola: A, N lub U."), QStringLiteral("rola")};
    QCommandLineOption limit{QStringLiteral("limit"), QStringLiteral("Limit wierszy."), QStringLiteral("n")};
    QCommandLineOption typ{QStringLiteral("typ"), QStringLiteral("Zestaw ekranów."), QStringLiteral("n")};
    QCommandLineOption blokada{QStringLiteral("blokada"), QStringLiteral("T blokuje."), QStringLiteral("T|N")};
    QCommandLineOption komun{QStringLiteral("komun"), QStringLiteral("Komunikat dla użytkownika."), QStringLiteral("tekst")};
    QCommandLineOption ilewejsc{QStringLiteral("ilewejsc"), QStringLiteral("Liczba wejść."), QStringLiteral("n")};
    QCommandLineOption dir{QStringLiteral("dir"), QStringLiteral("Katalog roboczy."), QStringLiteral("katalog")};
    QCommandLineOption table{QStringLiteral("table"), QStringLiteral("Tabela kart."), QStringLiteral("nazwa")};
    QCommandLineOption email{QStringLiteral("email"), QStringLiteral("Adres e-mail powiadomień."), QStringLiteral("adres")};
    QCommandLineOption drogi{QStringLiteral("drogi"), QStringLiteral("Plik z numerami dróg."), QStringLiteral("plik")};
    QCommandLineOption store{QStringLiteral("store"), QStringLiteral("Plik wartości użytkownika."), QStringLiteral("plik")};
    QCommandLineOption exeName{QStringLiteral("exe-name"), QStringLiteral("Nazwa pliku programu."), QStringLiteral("nazwa")};
};

// Thrown for a wrong invocation; main turns it into exit code 2 and a hint to use --help, unlike
// the runtime errors, which give 1.
class TUsage : public std::runtime_error {
public:
    explicit TUsage(const QString& m) : std::runtime_error(m.toStdString()) {}
};

TStorageConnection connectionFrom(const QCommandLineParser& p, const Opt& o)
{
    // Starts from the compiled-in storage settings, and each option given below overrides one
    // piece of them.
    TStorageConnection c = CompiledConfig().Storage;
    if (p.isSet(o.account)) {
        // Another account: its endpoints are the standard ones unless given.
        c.AccountName = p.value(o.account);
        c.TableEndpoint.clear();
        c.BlobEndpoint.clear();
        c.Protocol = QStringLiteral("https");
    }
    if (p.isSet(o.keyFile)) {
        QFile f(p.value(o.keyFile));
        if (!f.open(QIODevice::ReadOnly))
            throw TAppError(QStringLiteral("Nie można odczytać pliku klucza %1").arg(f.fileName()));
        // Only the key is read from the file. trimmed drops a trailing newline that would
        // otherwise become part of the Base64 key.
        c.AccountKey = QString::fromLatin1(f.readAll().trimmed());
    }
    if (p.isSet(o.protocol))
        c.Protocol = p.value(o.protocol);
    if (p.isSet(o.tableEndpoint))
        c.TableEndpoint = p.value(o.tableEndpoint);
    if (p.isSet(o.blobEndpoint))
        c.BlobEndpoint = p.value(o.blobEndpoint);
    return c;
}

QString need(const QCommandLineParser& p, const QCommandLineOption& o)
{
    // An option given with an empty value counts as missing, so --dir "" fails the same way as
    // leaving out --dir.
    if (!p.isSet(o) || p.value(o).isEmpty())
        throw TUsage(QStringLiteral("brak wymaganej opcji --%1").arg(o.names().first()));
    return p.value(o);
}

int parseId(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    // Text that is not a number, such as "abc", and values like "0" or "-3" are all usage errors
    // with exit code 2.
    if (!ok || id <= 0)
        throw TUsage(QStringLiteral("ID musi być liczbą większą od zera: %1").arg(text));
    return id;
}

QStringList readRoads(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Nie można odczytać pliku %1").arg(path));
    // Splitting on '\n' and then removing '\r' lets files with either line ending give the same
    // road list.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).replaceInStrings(QStringLiteral("\r"), QString());
}

void demo(TAdmin& admin, const QCommandLineParser& p, const Opt& o, QTextStream& out)
{
    const QString dir = QDir(need(p, o.dir)).absolutePath();
    // Without --table the demo uses the table "KartyDemo".
    const QString table = p.isSet(o.table) ? p.value(o.table) : QStringLiteral("KartyDemo");
    // Init runs first so that the tables and the container exist before users, cards and files are
    // written to them.
    admin.Init(table);

    struct U {
        int id;
        const char16_t* imie;
        const char16_t* nazw;
        const char16_t* kto;
        const char16_t* limit;
        const char16_t* komun;
    };
    const U users[] = {
        {1, u"Jan", u"Kowalski", u"A", u"1000", u""},
        {2, u"Ewa", u"Nowak", u"N", u"100", u""},
        {3, u"Piotr", u"Wiśniewski", u"U", u"10", u"Proszę uzupełniać zdjęcia przy każdej karcie."},
    };
    // Collects the IDs of the users already stored, so that a repeated demo run adds only the
    // missing users out of 1 to 3.
    QSet<int> present;
    for (const TUpra& e : admin.ListUsers())
        present.insert(e.Id);
    for (const U& u : users) {
        if (present.contains(u.id))
            continue;  // a second run keeps the users' counters and changes
        TUpra r;
        r.Id = u.id;
        r.Imie = QString::fromUtf16(u.imie);
        r.Nazw = QString::fromUtf16(u.nazw);
        r.Blokada = QStringLiteral("N");
        r.Ilewejsc = QStringLiteral("0");
        r.Komun = QString::fromUtf16(u.komun);
        r.Kto = QString::fromUtf16(u.kto);
        r.Limit = QString::fromUtf16(u.limit);
        r.Typ = QStringLiteral("1");
        admin.SetUser(r);
    }
    // The cards are stored under the initials "JK", which match the first demo user, Jan Kowalski.
    admin.SeedCards(table, DemoData::Cards(), QStringLiteral("JK"));

    QDir().mkpath(dir);
    const QString zrm = dir + QStringLiteral("/zrm.txt");
    // 400 dictionary lines joined with CRLF and ending in one, then written in windows-1250
    // through Ansi::encode.
    QString text = DemoData::ZrmLines(400).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    WriteFileAtomic(zrm, Ansi::encode(text));
    // zrm.txt is rewritten on every run, but mosty.db is built only when it is absent, so an
    // existing dictionary is left untouched.
    if (!QFile::exists(dir + QStringLiteral("/mosty.db")))
        admin.BuildDictionary(zrm, dir);
    else
        out << "słownik mosty.db już jest, pominięto" << Qt::endl;

    // The public files are first written into KAT/publiczne and then uploaded from there, so local
    // copies stay in the working folder.
    const QString files = dir + QStringLiteral("/publiczne");
    QDir().mkpath(files);
    WriteFileAtomic(files + QStringLiteral("/wersja.txt"), DemoData::VersionFile());
    WriteFileAtomic(files + QStringLiteral("/opisZRM2.pdf"), DemoData::InstructionsPdf());
    admin.UploadPublic({files + QStringLiteral("/wersja.txt"), files + QStringLiteral("/opisZRM2.pdf")});
    QStringList attachments, names;
    for (const DemoData::TZalacznikDemo& z : DemoData::Zalaczniki()) {
        WriteFileAtomic(files + QLatin1Char('/') + z.Blob, z.Dane);
        attachments << files + QLatin1Char('/') + z.Blob;
        names << z.Blob;
    }
    admin.UploadPublic(attachments);
    // The card is found by the Temat of the first entry of DemoData::Cards(); names holds the bare
    // blob names, not the local paths.
    admin.AttachToCard(table, DemoData::Cards().first().Temat, names);

    TUserSetup s;
    s.Dir = dir;
    // p.value gives an empty string when --store is not given, so StorePath is empty then.
    s.StorePath = p.value(o.store);
    if (p.isSet(o.exeName))
        s.ExeName = p.value(o.exeName);
    s.Values.Tablica = table;
    // The working folder is set up for user 1, the A-role user created above; no password is set
    // here.
    s.Values.IdUzytkownika = QStringLiteral("1");
    s.Values.Imie = QStringLiteral("Jan");
    s.Values.Nazwisko = QStringLiteral("Kowalski");
    s.Values.Email = p.value(o.email);
    s.Values.Drogi = DemoData::Drogi();
    WriteUserSetup(s);
    out << "instalacja pokazowa gotowa w " << dir << Qt::endl;
}

int run(QCoreApplication& app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Administracja instalacji Azure-ZRM.\n\n") + QString::fromUtf8(kHelp));
    p.addHelpOption();
    Opt o;
    p.addOptions({o.account, o.keyFile, o.protocol, o.tableEndpoint, o.blobEndpoint, o.id, o.imie, o.nazw, o.nazwisko,
                  o.haslo, o.kto, o.limit, o.typ, o.blokada, o.komun, o.ilewejsc, o.dir, o.table, o.email, o.drogi,
                  o.store, o.exeName});
    p.addPositionalArgument(QStringLiteral("polecenie"), QStringLiteral("init, user-set, user-list, card-check, upload, build-dictionary, user-config, demo"));
    // parse is used rather than process, so a parse error becomes a TUsage with exit code 2
    // instead of ending the program inside Qt.
    if (!p.parse(app.arguments()))
        throw TUsage(p.errorText());
    // With parse, Qt does not act on --help by itself, so the help is printed here and the program
    // exits with 0.
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << p.helpText();
        return 0;
    }
    const QStringList args = p.positionalArguments();
    if (args.isEmpty())
        throw TUsage(QStringLiteral("brak polecenia"));
    const QString cmd = args.first();
    QTextStream out(stdout);
    TSystemPlatform platform;
    // The connection is built before the command is chosen, so a bad --key-file stops every
    // command, user-config included.
    TAdmin admin(connectionFrom(p, o), out);

    if (cmd == QStringLiteral("init")) {
        if (args.size() != 2)
            throw TUsage(QStringLiteral("init wymaga nazwy tabeli kart"));
        admin.Init(args[1]);
    } else if (cmd == QStringLiteral("user-set")) {
        TUpra r;
        // Starts from the stored record of this ID, when there is one, so options left out keep
        // their current values.
        r.Id = parseId(need(p, o.id));
        for (const TUpra& existing : admin.ListUsers())
            if (existing.Id == r.Id)
                r = existing;
        r.Id = parseId(need(p, o.id));
        // A given option always wins. Otherwise an existing value stays, and an empty one gets the
        // default; for example, a new user given only --id 5 gets Kto U, Limit 10, Typ 1, Blokada
        // N and Ilewejsc 0.
        auto take = [&](const QCommandLineOption& opt, QString& field, const QString& def) {
            if (p.isSet(opt))
                field = p.value(opt);
            else if (field.isEmpty())
                field = def;
        };
        take(o.imie, r.Imie, QString());
        take(o.nazw, r.Nazw, QString());
        take(o.haslo, r.Haslo, QString());
        take(o.kto, r.Kto, QStringLiteral("U"));
        take(o.limit, r.Limit, QStringLiteral("10"));
        take(o.typ, r.Typ, QStringLiteral("1"));
        take(o.blokada, r.Blokada, QStringLiteral("N"));
        take(o.komun, r.Komun, QString());
        take(o.ilewejsc, r.Ilewejsc, QStringLiteral("0"));
        // The check runs after merging, so a role stored earlier outside A, N and U is also
        // refused unless --kto replaces it.
        if (r.Kto != QStringLiteral("A") && r.Kto != QStringLiteral("N") && r.Kto != QStringLiteral("U"))
            throw TUsage(QStringLiteral("--kto przyjmuje A, N lub U"));
        admin.SetUser(r);
        out << "zapisano uprawnienia użytkownika " << r.Id << Qt::endl;
    } else if (cmd == QStringLiteral("user-list")) {
        QStringList skipped;
        // skipped receives the table entries that were not read as permission records. Passwords
        // are never printed, only whether one is set.
        for (const TUpra& u : admin.ListUsers(&skipped))
            out << u.Id << '\t' << u.Imie << ' ' << u.Nazw << "\tkto=" << u.Kto << " limit=" << u.Limit
                << " typ=" << u.Typ << " blokada=" << u.Blokada << " wejść=" << u.Ilewejsc
                << " hasło=" << (u.Haslo.isEmpty() ? "brak" : "***") << Qt::endl;
        for (const QString& s : skipped)
            out << "pominięto " << s << Qt::endl;
    } else if (cmd == QStringLiteral("card-check")) {
        if (args.size() != 2)
            throw TUsage(QStringLiteral("card-check wymaga nazwy tabeli kart"));
        admin.CheckCards(args[1]);
    } else if (cmd == QStringLiteral("upload")) {
        if (args.size() < 2)
            throw TUsage(QStringLiteral("upload wymaga co najmniej jednego pliku"));
        // Every positional argument after the command is a file to upload.
        admin.UploadPublic(args.mid(1));
    } else if (cmd == QStringLiteral("build-dictionary")) {
        if (args.size() != 3)
            throw TUsage(QStringLiteral("build-dictionary wymaga pliku zrm.txt i katalogu"));
        admin.BuildDictionary(args[1], args[2]);
    } else if (cmd == QStringLiteral("user-config")) {
        TUserSetup s;
        s.Dir = need(p, o.dir);
        s.Values.Tablica = need(p, o.table);
        // The ID is written back from the parsed number, so "007" is stored as "7".
        s.Values.IdUzytkownika = QString::number(parseId(need(p, o.id)));
        s.Values.Haslo = p.value(o.haslo);
        s.Values.Imie = p.value(o.imie);
        s.Values.Nazwisko = p.value(o.nazwisko);
        s.Values.Email = p.value(o.email);
        s.StorePath = p.value(o.store);
        if (p.isSet(o.exeName))
            s.ExeName = p.value(o.exeName);
        // The road list is changed only when --drogi is given.
        if (p.isSet(o.drogi))
            s.Values.Drogi = readRoads(p.value(o.drogi));
        WriteUserSetup(s);
        out << "zapisano ustawienia użytkownika " << s.Values.IdUzytkownika << " w " << s.Dir << Qt::endl;
    } else if (cmd == QStringLiteral("demo")) {
        demo(admin, p, o, out);
    } else {
        throw TUsage(QStringLiteral("nieznane polecenie: %1").arg(cmd));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    try {
        return run(app);
    } catch (const TUsage& e) {
        err << "azrm-admin: " << QString::fromStdString(e.what()) << "\n(azrm-admin --help pokazuje polecenia)" << Qt::endl;
        return 2;
    } catch (const TAppError& e) {
        err << "azrm-admin: " << e.message() << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        err << "azrm-admin: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
