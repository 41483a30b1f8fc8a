// The texts handed to the share sheet: a card, a card's description and a dictionary entry,
// as labelled lines each ended by CR LF.
#pragma once

#include "ShareSheet.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace Udostepnianie {

// The separator line: 55 hyphen-minus characters.
QString Kreska();

// A multi-line field on one line: its lines joined with ",", a line holding a blank, a control
// character, a "," or a '"' enclosed in '"' with inner '"' doubled. An empty field gives "".
QString PostacPrzecinkowa(const QString& field);

// Reads a coordinate text as degrees; ',' and '.' are both taken as the decimal point.
// Throws TAppError when the text is not a number.
double CzytajStopnie(const QString& text);

// A single-line field's text with every line break (CR, LF, and the Unicode line and paragraph
// separators) turned into one blank, so a pasted break cannot start a forged labelled line.
QString JednaLinia(const QString& field);

// The four coordinate lines: two in degrees-minutes-seconds, then the two texts; a negative
// value is written without its sign and with "S" or "W", and a value past ±90 (latitude) or
// ±180 (longitude) is said to be no coordinate instead of being converted.
QStringList LinieWspolrzednych(const QString& szerokosc, const QString& dlugosc);

// Joins lines, each followed by CR LF.
QString Polacz(const QStringList& lines);

struct TKartaDoUdostepnienia {
    QString Temat, Kiedy, Czas, Jni, Rodzaj, Droga, Km, DrogaLok, KmLok, Miejsc, Inicjal, Szerok, Dlug;
};
// Throws TAppError (nothing built) when a coordinate is missing or not a number.
QString TekstKarty(const TKartaDoUdostepnienia& k);

QString TekstOpisu(const QString& opis);

struct TZRMDoUdostepnienia {
    QString Jni, Droga, Km, DrogaLok, KmLok, Miejsc, Rodzaj, MostDlug, MostSzer, RokBud, Konstrukcja, Material,
        Otwory, SwiatloPoz, SwiatloPio, Przeszkoda, NazObiekt, SzerGeogr, DlugGeogr;
};
// The coordinate lines come only when both coordinate texts are non-empty.
QString TekstZRM(const TZRMDoUdostepnienia& z);

// A shared text as a file: windows-1250, every line break CR LF (a lone CR stays as it is).
QByteArray TekstDoPliku(const QString& text);
// The same as UTF-8 with a byte-order mark, for texts windows-1250 cannot hold.
QByteArray TekstDoPlikuUtf8(const QString& text);
// The characters of `text` that windows-1250 has no place for (each once, in order); empty when
// the text survives a windows-1250 file whole.
QStringList ZnakiPozaWin1250(const QString& text);

// Mail programs are opened through the system with the whole address, and Windows gives up on
// addresses much past 2000 characters.
inline constexpr qsizetype MaksDlugoscMailto = 2000;
// The note that ends a shortened mail body.
QString NotatkaSkrocenia();
struct TMailto {
    QString Adres;
    bool Skrocony = false;
};
// A mailto address whose body is the text, cut (at a whole character, at the last line break
// where there is one) and ended with NotatkaSkrocenia() when the address would pass `limit`.
TMailto AdresMailto(const QString& text, qsizetype limit = MaksDlugoscMailto);

// Everything the share sheet needs for a text and a picture.
TDaneUdostepnienia DaneUdostepnienia(const QString& text, const QImage& picture);

}  // namespace Udostepnianie
