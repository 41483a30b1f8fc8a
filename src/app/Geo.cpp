#include "Geo.h"

#include "Platform.h"
#include "PlatformError.h"

#include <cmath>
#include <optional>

namespace {
std::optional<QChar>& separator()
{
    static std::optional<QChar> s;
    return s;
}

// The seconds are written with a '.' whatever the program-wide separator is.
QString seconds(double s)
{
    return QString::number(s, 'f', 2).replace(QLatin1Char(','), QLatin1Char('.'));
}
}  // namespace

QString FormatujDMS(double v)
{
    // Another tool may have stored any number; past ±180 it is no coordinate, and turning it
    // into whole degrees would overflow.
    if (!std::isfinite(v) || std::abs(v) > 180.0)
        return QStringLiteral("(to nie jest współrzędna: %1 poza zakresem ±180°)")
            .arg(QString::number(v, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(',')));
    // Rounded to hundredths of a second first, so 59.995 seconds carries into the minutes and
    // 60 minutes into the degrees: 20,2 is 20°12'0.00", never 20°11'60.00".
    const long long setne = std::llround(std::abs(v) * 360000.0);
    const long long d = setne / 360000;
    const long long m = (setne % 360000) / 6000;
    const long long s = setne % 6000;
    // Each non-zero part of a negative value carries its own sign.
    const bool ujemna = v < 0;
    const auto znak = [ujemna](long long part) { return ujemna && part != 0 ? -part : part; };
    const double sek = static_cast<double>(znak(s)) / 100.0;
    return QString::number(znak(d)) + QChar(0x00B0) + QString::number(znak(m)) + QLatin1Char('\'') + seconds(sek) +
           QLatin1Char('"');
}

QChar ProgramDecimalSeparator()
{
    if (!separator())
        separator() = LocaleFormats().decimalSeparator();
    return *separator();
}

void SetProgramDecimalSeparator(QChar c) { separator() = c; }

double StrToFloat(const QString& text)
{
    const QChar sep = ProgramDecimalSeparator();
    QString t = text.trimmed();
    bool ok = !t.isEmpty();
    // Only the program-wide separator is a decimal point here; the other one makes the text invalid.
    if (ok && sep != QLatin1Char('.'))
        ok = !t.contains(QLatin1Char('.'));
    if (ok)
        t.replace(sep, QLatin1Char('.'));
    const double v = ok ? t.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v))
        throw TAppError(QStringLiteral("„%1” nie jest poprawną wartością liczbową.").arg(text));
    return v;
}

std::optional<double> CzytajWspolrzedna(const QString& text, double zakres)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    // Digits, one point and a sign only: no exponent, "inf", "nan" or hex forms.
    for (const QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > zakres)
        return std::nullopt;
    return v;
}

std::optional<TPozycja> PozycjaZTekstow(const QString& szerokosc, const QString& dlugosc)
{
    const auto szer = CzytajWspolrzedna(szerokosc, 90.0);
    const auto dl = CzytajWspolrzedna(dlugosc, 180.0);
    if (!szer || !dl || (*szer == 0 && *dl == 0))
        return std::nullopt;
    return TPozycja{*szer, *dl};
}

bool BrakWspolrzednych(const QString& szerokosc, const QString& dlugosc)
{
    if (szerokosc.trimmed().isEmpty() || dlugosc.trimmed().isEmpty())
        return true;
    const auto szer = CzytajWspolrzedna(szerokosc);
    const auto dl = CzytajWspolrzedna(dlugosc);
    return szer && dl && *szer == 0 && *dl == 0;
}

QString TekstWspolrzednej(double stopnie)
{
    return QString::number(stopnie, 'f', 6).replace(QLatin1Char('.'), ProgramDecimalSeparator());
}

double OdlegloscMetry(const TPozycja& a, const TPozycja& b)
{
    constexpr double R = 6371008.8;  // mean Earth radius
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const double f1 = a.Szerokosc * rad, f2 = b.Szerokosc * rad;
    const double df = (b.Szerokosc - a.Szerokosc) * rad, dl = (b.Dlugosc - a.Dlugosc) * rad;
    // Haversine: exact enough at a few metres and stable for points close together.
    const double h = std::sin(df / 2) * std::sin(df / 2) + std::cos(f1) * std::cos(f2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * R * std::asin(std::min(1.0, std::sqrt(h)));
}

QString TekstOdleglosci(double metry)
{
    // Rounded as shown: 999.6 m is already "1,0 km".
    if (std::llround(metry) < 1000)
        return QStringLiteral("%1 m").arg(std::llround(metry));
    return QString::number(metry / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" km");
}

namespace {
QString dmsPolozenia(const TPozycja& p)
{
    return FormatujDMS(std::abs(p.Szerokosc)) + (p.Szerokosc < 0 ? QStringLiteral(" S, ") : QStringLiteral(" N, ")) +
           FormatujDMS(std::abs(p.Dlugosc)) + (p.Dlugosc < 0 ? QStringLiteral(" W") : QStringLiteral(" E"));
}
}  // namespace

TOcenaPolozeniaZdjecia OcenPolozenieZdjecia(const QString& szerokoscKarty, const QString& dlugoscKarty,
                                           const std::optional<TPozycja>& zdjecie)
{
    TOcenaPolozeniaZdjecia o;
    if (!zdjecie)
        return o;
    if (BrakWspolrzednych(szerokoscKarty, dlugoscKarty)) {
        o.Decyzja = TDecyzjaPolozenia::ZaproponujPrzejecie;
        o.Szerokosc = TekstWspolrzednej(zdjecie->Szerokosc);
        o.Dlugosc = TekstWspolrzednej(zdjecie->Dlugosc);
        o.Tekst = QStringLiteral("Zdjęcie ma zapisane położenie %1.\r\nKarta nie ma współrzędnych: przepisać je ze zdjęcia?")
                      .arg(dmsPolozenia(*zdjecie));
        return o;
    }
    // Coordinates that are no position (a typo) cannot be compared; the map says the rest.
    const auto karta = PozycjaZTekstow(szerokoscKarty, dlugoscKarty);
    if (!karta)
        return o;
    o.Metry = OdlegloscMetry(*karta, *zdjecie);
    if (o.Metry > ProgOdleglosciMetry) {
        o.Decyzja = TDecyzjaPolozenia::Ostrzez;
        o.Tekst = QStringLiteral("Zdjęcie %1 od współrzędnych karty (zdjęcie: %2). Sprawdź, czy należy do tej karty.")
                      .arg(TekstOdleglosci(o.Metry), dmsPolozenia(*zdjecie));
    }
    return o;
}

QString NazwaJni(const QString& jni)
{
    // Dictionaries often hold the number with its "JNI" already in front.
    const QString t = jni.trimmed();
    return t.startsWith(QLatin1String("JNI "), Qt::CaseInsensitive) ? t : QStringLiteral("JNI ") + t;
}

std::optional<TOdlegloscOdObiektu> OdlegloscOdObiektu(const QString& szerokoscKarty, const QString& dlugoscKarty,
                                                      const QString& jni, const QString& szerokoscObiektu,
                                                      const QString& dlugoscObiektu)
{
    const auto karta = PozycjaZTekstow(szerokoscKarty, dlugoscKarty);
    const auto obiekt = PozycjaZTekstow(szerokoscObiektu, dlugoscObiektu);
    if (!karta || !obiekt)
        return std::nullopt;
    TOdlegloscOdObiektu o;
    o.Metry = OdlegloscMetry(*karta, *obiekt);
    o.Ostrzezenie = o.Metry > ProgOdleglosciMetry;
    o.Tekst = QStringLiteral("Karta %1 od obiektu %2").arg(TekstOdleglosci(o.Metry), NazwaJni(jni)) +
              (o.Ostrzezenie ? QStringLiteral(" – sprawdź współrzędne.") : QStringLiteral("."));
    return o;
}
