/*
 * Builds the plain texts that a card, a description or a dictionary entry is shared as, and packs
 * them for the share sheet. Each text is a list of labelled lines: single-line fields go through
 * JednaLinia, multi-line ones through PostacPrzecinkowa, and coordinates through CzytajStopnie and
 * LinieWspolrzednych; Polacz then ends every line with CR LF. From one finished text,
 * DaneUdostepnienia derives a mailto address (shortened by AdresMailto when needed) and a
 * windows-1250 file. Only when ZnakiPozaWin1250 finds characters that code page would lose does it
 * also add a UTF-8 file and the question to ask before saving it.
 */
#include "ShareText.h"

#include "Ansi.h"
#include "Geo.h"
#include "PlatformError.h"

#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace Udostepnianie {

namespace {
// A field's lines as a memo gives them: split at CR LF, CR or LF; a final line break ends the
// last line instead of opening an empty one.
QStringList linie(const QString& field)
{
    // An empty field has no lines at all, so PostacPrzecinkowa returns an empty text for it.
    if (field.isEmpty())
        return {};
    static const QRegularExpression lamanie(QStringLiteral("\r\n|\r|\n"));
    // Example: "a\r\nb\n" splits into "a", "b" and "", and the last is dropped, leaving "a" and
    // "b"; "\n\n" gives "", "" and "" and leaves "" and "".
    QStringList l = field.split(lamanie);
    // The size check keeps one line: "\n" splits into "" and "" and leaves a single empty line.
    if (l.size() > 1 && l.last().isEmpty())
        l.removeLast();
    return l;
}

bool wymagaCudzyslowu(const QString& line)
{
    // Code points up to 0x20 cover the blank and the C0 controls; the category test catches the
    // remaining control characters.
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
    // Reached for a field that is only a line break, such as "\r\n", which would otherwise produce
    // an empty result.
    if (lines.size() == 1 && lines[0].isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    // Example: the lines "a b" and "c" give "\"a b\",c": the first holds a blank and is quoted,
    // the second is left as it is.
    for (QString line : lines) {
        if (wymagaCudzyslowu(line))
            line = QLatin1Char('"') + line.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        out << line;
    }
    return out.join(QLatin1Char(','));
}

QString JednaLinia(const QString& field)
{
    // CR LF is tried first, so a Windows line break becomes one blank rather than two.
    static const QRegularExpression lamanie(QStringLiteral("\r\n|[\r\n\v\f\\x{0085}\\x{2028}\\x{2029}]"));
    QString t = field;
    return t.replace(lamanie, QStringLiteral(" "));
}

double CzytajStopnie(const QString& text)
{
    QString t = text.trimmed();
    // Example: " 52,25 " is trimmed and becomes "52.25", which is read as 52.25.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = !t.isEmpty();
    // Digits, one point, a sign and an exponent only: no "inf", "nan" or hex forms.
    for (const QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            ok = false;
    // The error quotes the text as it was passed in, before trimming and the comma change.
    const double v = ok ? t.toDouble(&ok) : 0.0;
    // The isfinite test also refuses an exponent large enough to make the result infinite.
    if (!ok || !std::isfinite(v))
        throw TAppError(QStringLiteral("„%1” nie jest poprawną wartością liczbową.").arg(text));
    return v;
}

namespace {
// Degrees-minutes-seconds with the hemisphere letter, or the reason the value is none.
QString dmsZeStrona(double v, double zakres, const QString& plus, const QString& minus)
{
    // Example: 123.5 checked against ±90 gives the note with "123,5"; the value keeps its sign and
    // gets a decimal comma.
    if (std::abs(v) > zakres)
        return QStringLiteral("(to nie jest współrzędna: %1 poza zakresem ±%2°)")
            .arg(QString::number(v, 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')))
            .arg(zakres);
    // Example: -52.5 with N and S gives FormatujDMS(52.5) followed by " S".
    return FormatujDMS(std::abs(v)) + QLatin1Char(' ') + (v < 0 ? minus : plus);
}

// The text as written, its sign turned into the hemisphere letter.
QString tekstZeStrona(const QString& text, double v, double zakres, const QString& plus, const QString& minus)
{
    const QString t = JednaLinia(text);
    // A value out of range is written as typed, with no hemisphere letter, matching the note on
    // its DMS line.
    if (std::abs(v) > zakres)
        return t;
    if (v < 0) {
        // Trimming first puts the sign at position 0: a longitude of "  -21,0" becomes "21,0 W".
        QString bezZnaku = t.trimmed();
        bezZnaku.remove(0, 1);  // the '-' CzytajStopnie accepted
        return bezZnaku + QLatin1Char(' ') + minus;
    }
    return t + QLatin1Char(' ') + plus;
}
}  // namespace

QStringList LinieWspolrzednych(const QString& szerokosc, const QString& dlugosc)
{
    // Both values are read before any line is built, so a bad longitude throws and no partial list
    // comes back.
    const double szer = CzytajStopnie(szerokosc);
    const double dl = CzytajStopnie(dlugosc);
    const QString N = QStringLiteral("N"), S = QStringLiteral("S"), E = QStringLiteral("E"), W = QStringLiteral("W");
    return {QStringLiteral("[Szer.geogr] ") + dmsZeStrona(szer, 90, N, S),
            QStringLiteral("[Dług.geogr] ") + dmsZeStrona(dl, 180, E, W),
            QStringLiteral("[Szer.geogr] ") + tekstZeStrona(szerokosc, szer, 90, N, S),
            QStringLiteral("[Dług.geogr] ") + tekstZeStrona(dlugosc, dl, 180, E, W)};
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
    // Temat is the only card field allowed several lines; PostacPrzecinkowa folds them into one.
    QStringList l{Kreska(),
                  QStringLiteral("[Temat   ] ") + PostacPrzecinkowa(k.Temat),
                  Kreska(),
                  QStringLiteral("[Data    ] ") + JednaLinia(k.Kiedy),
                  QStringLiteral("[Godzina ] ") + JednaLinia(k.Czas),
                  QStringLiteral("[JNI     ] ") + JednaLinia(k.Jni),
                  QStringLiteral("[Rodzaj  ] ") + JednaLinia(k.Rodzaj),
                  QStringLiteral("[Droga   ] ") + JednaLinia(k.Droga),
                  QStringLiteral("[Km      ] ") + JednaLinia(k.Km),
                  QStringLiteral("[DrogaLok] ") + JednaLinia(k.DrogaLok),
                  QStringLiteral("[KmLok   ] ") + JednaLinia(k.KmLok),
                  QStringLiteral("[Miejsc. ] ") + JednaLinia(k.Miejsc),
                  QStringLiteral("[Inicjały] ") + JednaLinia(k.Inicjal)};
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
    // Example: "a\nb" becomes "a\r\nb", and the CR LF that Polacz adds after it ends the last of
    // its lines.
    przeszkoda.replace(lamanie, QStringLiteral("\r\n"));
    QStringList l{QStringLiteral("[JNI     ] ") + JednaLinia(z.Jni),
                  QStringLiteral("[Droga   ] ") + JednaLinia(z.Droga),
                  QStringLiteral("[Km      ] ") + JednaLinia(z.Km),
                  QStringLiteral("[DrogaLok] ") + JednaLinia(z.DrogaLok),
                  QStringLiteral("[KmLok   ] ") + JednaLinia(z.KmLok),
                  QStringLiteral("[Miejsc. ] ") + JednaLinia(z.Miejsc),
                  QStringLiteral("[Rodzaj  ] ") + JednaLinia(z.Rodzaj),
                  QStringLiteral("[Most dług.] ") + JednaLinia(z.MostDlug),
                  QStringLiteral("[Most szer.] ") + JednaLinia(z.MostSzer),
                  QStringLiteral("[Rok bud ] ") + JednaLinia(z.RokBud),
                  Kreska(),
                  QStringLiteral("[Konstrukcja] ") + PostacPrzecinkowa(z.Konstrukcja),
                  Kreska(),
                  QStringLiteral("[Materiał] ") + JednaLinia(z.Material),
                  QStringLiteral("[Otwory  ] ") + JednaLinia(z.Otwory),
                  QStringLiteral("[Światło poz.] ") + JednaLinia(z.SwiatloPoz),
                  QStringLiteral("[Światło pio.] ") + JednaLinia(z.SwiatloPio),
                  QStringLiteral("[Przeszkoda  ] ") + przeszkoda,
                  Kreska(),
                  QStringLiteral("[Nazwa obiekt] ") + PostacPrzecinkowa(z.NazObiekt),
                  Kreska()};
    // Unlike in TekstKarty, a missing coordinate here only drops the coordinate block; the text is
    // still built.
    if (!z.SzerGeogr.isEmpty() && !z.DlugGeogr.isEmpty()) {
        l << LinieWspolrzednych(z.SzerGeogr, z.DlugGeogr);
        l << Kreska();
    }
    return Polacz(l);
}

namespace {
// Every line break CR LF; a lone CR stays as it is.
QString zCrLf(const QString& text)
{
    QString t;
    // The reserve allows one added CR per 16 characters; needing more only causes a reallocation.
    t.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An LF that already follows a CR is left alone: "a\r\nb\nc" becomes "a\r\nb\r\nc".
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            t += QLatin1Char('\r');
        t += text[i];
    }
    return t;
}
}  // namespace

QByteArray TekstDoPliku(const QString& text) { return Ansi::encode(zCrLf(text)); }

// EF BB BF is the UTF-8 byte-order mark, placed before the text.
QByteArray TekstDoPlikuUtf8(const QString& text) { return QByteArrayLiteral("\xEF\xBB\xBF") + zCrLf(text).toUtf8(); }

QStringList ZnakiPozaWin1250(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first plane is a pair of halves; it is lost whole.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString znak = text.mid(i, n);
        i += n - 1;
        // A "?" in the text is never listed, and a character already found is not listed again.
        if (znak == QLatin1String("?") || out.contains(znak))
            continue;
        // A character counts as lost when encoding it and decoding it again does not give it back.
        if (Ansi::decode(Ansi::encode(znak)) != znak)
            out << znak;
    }
    return out;
}

QString NotatkaSkrocenia()
{
    return QStringLiteral("[... tekst skrócony: za długi na wiadomość e-mail; całość skopiuj do schowka lub zapisz do pliku]");
}

TMailto AdresMailto(const QString& text, qsizetype limit)
{
    const QString poczatek = QStringLiteral("mailto:?body=");
    auto zakoduj = [](const QString& t) { return QString::fromLatin1(QUrl::toPercentEncoding(t)); };
    const QString calosc = poczatek + zakoduj(text);
    // When the whole text fits, the address is returned as it is, with Skrocony false.
    if (calosc.size() <= limit)
        return {calosc, false};
    // Room for the text once the note and its line break are in.
    const QString koniec = zakoduj(QStringLiteral("\r\n") + NotatkaSkrocenia() + QStringLiteral("\r\n"));
    // This can be zero or less for a tiny limit; the loop then takes nothing, and only the note
    // goes into the body.
    qsizetype miejsce = limit - poczatek.size() - koniec.size();
    qsizetype n = 0;  // characters of `text` that fit
    while (n < text.size() && miejsce > 0) {
        const qsizetype k = text[n].isHighSurrogate() && n + 1 < text.size() ? 2 : 1;
        // Lengths are measured after encoding: a letter such as "ą" takes several characters in
        // the address, a plain ASCII letter one.
        const qsizetype dl = zakoduj(text.mid(n, k)).size();
        if (dl > miejsce)
            break;
        miejsce -= dl;
        n += k;
    }
    QString czesc = text.left(n);
    // A whole last line reads better than a cut one, unless that throws most of it away.
    const qsizetype linia = czesc.lastIndexOf(QLatin1Char('\n'));
    // Example: with 100 characters kept and the last LF at index 80, the text is cut to 81
    // characters; with the last LF at 40, which is not past 50, the cut line stays.
    if (linia > n / 2)
        czesc.truncate(linia + 1);
    // Trailing breaks are removed because koniec begins with its own CR LF.
    while (czesc.endsWith(QLatin1Char('\n')) || czesc.endsWith(QLatin1Char('\r')))
        czesc.chop(1);
    return {poczatek + zakoduj(czesc) + koniec, true};
}

TDaneUdostepnienia DaneUdostepnienia(const QString& text, const QImage& picture)
{
    TDaneUdostepnienia d;
    d.Tekst = text;
    d.Obraz = picture;
    // An empty text gets no mailto address and no file contents, only the text and the picture.
    if (text.isEmpty())
        return d;
    const TMailto m = AdresMailto(text);
    d.AdresMailto = m.Adres;
    d.MailSkrocony = m.Skrocony;
    d.PlikAnsi = TekstDoPliku(text);
    const QStringList utracone = ZnakiPozaWin1250(text);
    if (!utracone.isEmpty()) {
        d.PlikUtf8 = TekstDoPlikuUtf8(text);
        QStringList przyklady;
        // At most five characters are named; " i innych" says there were more.
        for (const QString& z : utracone.mid(0, 5))
            przyklady << QStringLiteral("„%1”").arg(z);
        d.PytanieUtf8 = QStringLiteral("W kodowaniu Windows-1250 nie da się zapisać znaków %1%2: zamieniłyby się w „?”.\r\n"
                                       "Zapisać plik w UTF-8 (z oznaczeniem kodowania)?")
                            .arg(przyklady.join(QStringLiteral(", ")),
                                 utracone.size() > 5 ? QStringLiteral(" i innych") : QString());
    }
    return d;
}

}  // namespace Udostepnianie
