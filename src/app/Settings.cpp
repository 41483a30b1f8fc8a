/*
 * Reads and writes the program's settings. Password, table name and user id go to the user store,
 * keyed by the executable's file name. Names, quality, separator, e-mail and the road list go to
 * files in the current directory. WczytajUstawienia gathers everything and sets the global
 * initials. ZapiszUstawienia first checks that no field holds a line break, then writes the INI
 * keys, the road list and the three stored values, in that order.
 */
#include "Settings.h"

#include "Ansi.h"
#include "FileUtil.h"
#include "Globals.h"
#include "IniFile.h"
#include "Platform.h"
#include "PlatformError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kSection = QStringLiteral("Ogolne");

// Stays empty until ExeValueName or SetExeValueName fills it; both share this one function-local
// static.
QString& exeName()
{
    static QString name;
    return name;
}

QString readValue(const QString& suffix)
{
    return UserStore().read(ExeValueName() + suffix).value_or(QString());
}
}  // namespace

QString ExeValueName()
{
    QString& n = exeName();
    if (n.isEmpty()) {
        // Without an application object the fixed name is used. Either way the name is cached, so
        // an application created later does not change the key.
        n = QCoreApplication::instance()
                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                : QStringLiteral("AzureZRM2");
    }
    return n;
}

void SetExeValueName(const QString& name) { exeName() = name; }

QString SciezkaPliku(const QString& code)
{
    static const QHash<QString, QString> names{{QStringLiteral("S"), QStringLiteral("/setup.ini")},
                                               {QStringLiteral("M"), QStringLiteral("/zrm.txt")},
                                               {QStringLiteral("D"), QStringLiteral("/drogi.txt")},
                                               {QStringLiteral("X"), QStringLiteral("/mosty.db")}};
    const auto it = names.constFind(code);
    // An unknown code gives an empty path. Known codes are resolved against the directory that is
    // current at the time of the call, e.g. "S" gives that directory plus /setup.ini.
    return it == names.constEnd() ? QString() : QDir::currentPath() + *it;
}

// Each value is stored under the executable name plus a suffix; a missing value reads as empty
// text.
QString CzytajHaslo() { return readValue(QString()); }
QString CzytajTablice() { return readValue(QStringLiteral("_Tab")); }
QString CzytajId() { return readValue(QStringLiteral("_Id")); }
void ZapiszHaslo(const QString& value) { UserStore().write(ExeValueName(), value); }
void ZapiszTablice(const QString& value) { UserStore().write(ExeValueName() + QStringLiteral("_Tab"), value); }
void ZapiszId(const QString& value) { UserStore().write(ExeValueName() + QStringLiteral("_Id"), value); }

QString ObliczInicjaly(const QString& imie, const QString& nazwisko)
{
    // Takes the first letter of each name and trims the pair before fitting it to two characters,
    // e.g. "Ola" and "Lis" give "OL", while an empty first name gives just the surname's letter.
    const QString pair = (imie.left(1) + nazwisko.left(1)).trimmed();
    return TShortStr<2>(pair).toString();
}

QStringList CzytajDrogi(const QString& path)
{
    QFile f;
    // A file that cannot be opened gives an empty list rather than an error.
    if (!OpenRegularFile(f, path))
        return {};
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = Ansi::decodeMarked(f.readAll()).split(eol);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the break after the last line does not start another one
    return lines;
}

void ZapiszDrogi(const QString& path, const QStringList& lines)
{
    // A road line holding a break of its own is several lines: written as CR LF each, so the
    // file reads back as the same lines.
    static const QRegularExpression eol(QStringLiteral("\r\n|\n|\r"));
    QString text;
    for (const QString& l : lines)
        text += QString(l).replace(eol, QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    WriteFileAtomic(path, Ansi::encode(text));
}

TUstawienia WczytajUstawienia()
{
    TUstawienia s;
    // A missing setup.ini reads as empty, so every key falls back to empty text.
    const TIniFile ini(SciezkaPliku(QStringLiteral("S")));
    s.Haslo = CzytajHaslo();
    s.Tablica = CzytajTablice();
    s.IdUzytkownika = CzytajId();
    s.Imie = ini.ReadString(kSection, QStringLiteral("imie"));
    s.Nazwisko = ini.ReadString(kSection, QStringLiteral("nazwisko"));
    s.Jakosc = ini.ReadString(kSection, QStringLiteral("jakosc"));
    s.Separat = ini.ReadString(kSection, QStringLiteral("separat"));
    s.Email = ini.ReadString(kSection, QStringLiteral("email"));
    // Sets the global initials here as a side effect, from the names just read.
    Inicjaly = ObliczInicjaly(s.Imie, s.Nazwisko);
    s.Drogi = CzytajDrogi(SciezkaPliku(QStringLiteral("D")));
    return s;
}

void SprawdzJednowierszowe(const QString& label, const QString& value)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        throw TAppError(QStringLiteral("Pole „%1” nie może zawierać podziału wiersza. Ustawienia nie zostały zapisane.")
                            .arg(label));
}

void SprawdzJednowierszowe(const TUstawienia& s)
{
    // Pairs each field with its label; the label is what the error message names.
    const std::pair<const char16_t*, const QString*> fields[] = {
        {u"Hasło", &s.Haslo},      {u"Nazwa tablicy", &s.Tablica}, {u"ID użytkownika", &s.IdUzytkownika},
        {u"Imię", &s.Imie},         {u"Nazwisko", &s.Nazwisko},     {u"Jakość zdjęć", &s.Jakosc},
        {u"Separator", &s.Separat}, {u"E-mail", &s.Email},
    };
    for (const auto& [label, value] : fields)
        SprawdzJednowierszowe(QString::fromUtf16(label), *value);
}

void ZapiszUstawienia(const TUstawienia& s)
{
    // This check runs before anything is written, so a rejected value leaves every store
    // unchanged.
    SprawdzJednowierszowe(s);
    TIniFile ini(SciezkaPliku(QStringLiteral("S")));
    ini.WriteString(kSection, QStringLiteral("imie"), s.Imie);
    ini.WriteString(kSection, QStringLiteral("nazwisko"), s.Nazwisko);
    ini.WriteString(kSection, QStringLiteral("jakosc"), s.Jakosc);
    ini.WriteString(kSection, QStringLiteral("separat"), s.Separat);
    ini.WriteString(kSection, QStringLiteral("email"), s.Email);
    // Throws when setup.ini could not be read, before the roads or stored values are touched. A
    // later failure leaves the earlier writes in place.
    ini.UpdateFile();
    ZapiszDrogi(SciezkaPliku(QStringLiteral("D")), s.Drogi);
    ZapiszHaslo(s.Haslo);
    ZapiszTablice(s.Tablica);
    ZapiszId(s.IdUzytkownika);
}
