// The texts handed to the share sheet: a card, a card's description and a dictionary entry,
// as labelled lines each ended by CR LF.
#pragma once

#include <QByteArray>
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

// The four coordinate lines: two in degrees-minutes-seconds (each with a CR of its own), then
// the two texts as given.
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

// A mailto address whose body is the text.
QString AdresMailto(const QString& text);

}  // namespace Udostepnianie
