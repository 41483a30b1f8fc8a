#include "ShareText.h"

#include "Ansi.h"
#include "Geo.h"
#include "PlatformError.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace Udostepnianie {

namespace {
const QString kCR = QStringLiteral("\r");

// A field's lines as a memo gives them: split at CR LF, CR or LF; a final line break ends the
// last line instead of opening an empty one.
QStringList linie(const QString& field)
{
    if (field.isEmpty())
        return {};
    static const QRegularExpression lamanie(QStringLiteral("\r\n|\r|\n"));
    QStringList l = field.split(lamanie);
    if (l.size() > 1 && l.last().isEmpty())
        l.removeLast();
    return l;
}

bool wymagaCudzyslowu(const QString& line)
{
    for (const QChar c : line)
        if (c.unicode() <= 0x20 || c == QLatin1Char(',') || c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return true;
    return false;
}
}  // namespace

QString Kreska() { return QString(55, QLatin1Char('-')); }

QString PostacPrzecinkowa(const QString& field)
{
    const QStringList lines = linie(field);
    if (lines.size() == 1 && lines[0].isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    for (QString line : lines) {
        if (wymagaCudzyslowu(line))
            line = QLatin1Char('"') + line.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out << line;
    }
    return out.join(QLatin1Char(','));
}

double CzytajStopnie(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = !t.isEmpty();
    // Digits, one point, a sign and an exponent only: no "inf", "nan" or hex forms.
    for (const QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            ok = false;
    const double v = ok ? t.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v))
        throw TAppError(QStringLiteral("„%1” nie jest poprawną wartością liczbową.").arg(text));
    return v;
}

QStringList LinieWspolrzednych(const QString& szerokosc, const QString& dlugosc)
{
    const double szer = CzytajStopnie(szerokosc);
    const double dl = CzytajStopnie(dlugosc);
    return {QStringLiteral("[Szer.geogr] ") + FormatujDMS(szer) + QStringLiteral(" N") + kCR,
            QStringLiteral("[Dług.geogr] ") + FormatujDMS(dl) + QStringLiteral(" E") + kCR,
            QStringLiteral("[Szer.geogr] ") + szerokosc + QStringLiteral(" N"),
            QStringLiteral("[Dług.geogr] ") + dlugosc + QStringLiteral(" E")};
}

QString Polacz(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

QString TekstKarty(const TKartaDoUdostepnienia& k)
{
    // A card not saved yet has no coordinates at all (a saved one without a position holds "0").
    if (k.Szerok.trimmed().isEmpty() || k.Dlug.trimmed().isEmpty())
        throw TAppError(QStringLiteral("Karta nie ma jeszcze współrzędnych: zapisz ją, zanim ją udostępnisz."));
    QStringList l{Kreska(),
                  QStringLiteral("[Temat   ] ") + PostacPrzecinkowa(k.Temat),
                  Kreska(),
                  QStringLiteral("[Data    ] ") + k.Kiedy,
                  QStringLiteral("[Godzina ] ") + k.Czas,
                  QStringLiteral("[JNI     ] ") + k.Jni,
                  QStringLiteral("[Rodzaj  ] ") + k.Rodzaj,
                  QStringLiteral("[Droga   ] ") + k.Droga,
                  QStringLiteral("[Km      ] ") + k.Km,
                  QStringLiteral("[DrogaLok] ") + k.DrogaLok,
                  QStringLiteral("[KmLok   ] ") + k.KmLok,
                  QStringLiteral("[Miejsc. ] ") + k.Miejsc,
                  QStringLiteral("[Inicjały] ") + k.Inicjal};
    l << LinieWspolrzednych(k.Szerok, k.Dlug);
    l << Kreska();
    return Polacz(l);
}

QString TekstOpisu(const QString& opis)
{
    return Polacz({Kreska(), QStringLiteral("[Opis   ] ") + PostacPrzecinkowa(opis), Kreska()});
}

QString TekstZRM(const TZRMDoUdostepnienia& z)
{
    QString przeszkoda = z.Przeszkoda;
    // The obstacle goes in whole; its line breaks become the text's own CR LF.
    static const QRegularExpression lamanie(QStringLiteral("\r\n|\r|\n"));
    przeszkoda.replace(lamanie, QStringLiteral("\r\n"));
    QStringList l{QStringLiteral("[JNI     ] ") + z.Jni,
                  QStringLiteral("[Droga   ] ") + z.Droga,
                  QStringLiteral("[Km      ] ") + z.Km,
                  QStringLiteral("[DrogaLok] ") + z.DrogaLok,
                  QStringLiteral("[KmLok   ] ") + z.KmLok,
                  QStringLiteral("[Miejsc. ] ") + z.Miejsc,
                  QStringLiteral("[Rodzaj  ] ") + z.Rodzaj,
                  QStringLiteral("[Most dług.] ") + z.MostDlug,
                  QStringLiteral("[Most szer.] ") + z.MostSzer,
                  QStringLiteral("[Rok bud ] ") + z.RokBud,
                  Kreska(),
                  QStringLiteral("[Konstrukcja] ") + PostacPrzecinkowa(z.Konstrukcja),
                  Kreska(),
                  QStringLiteral("[Materiał] ") + z.Material,
                  QStringLiteral("[Otwory  ] ") + z.Otwory,
                  QStringLiteral("[Światło poz.] ") + z.SwiatloPoz,
                  QStringLiteral("[Światło pio.] ") + z.SwiatloPio,
                  QStringLiteral("[Przeszkoda  ] ") + przeszkoda,
                  Kreska(),
                  QStringLiteral("[Nazwa obiekt] ") + PostacPrzecinkowa(z.NazObiekt),
                  Kreska()};
    if (!z.SzerGeogr.isEmpty() && !z.DlugGeogr.isEmpty()) {
        l << LinieWspolrzednych(z.SzerGeogr, z.DlugGeogr);
        l << Kreska();
    }
    return Polacz(l);
}

QByteArray TekstDoPliku(const QString& text)
{
    QString t;
    t.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            t += QLatin1Char('\r');
        t += text[i];
    }
    return Ansi::encode(t);
}

QString AdresMailto(const QString& text)
{
    return QStringLiteral("mailto:?body=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace Udostepnianie
