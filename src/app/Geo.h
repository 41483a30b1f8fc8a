// Degrees-minutes-seconds text, the program-wide decimal separator used to read coordinates, and
// distances between places.
#pragma once

#include "Location.h"

#include <QChar>
#include <QString>
#include <optional>

// d°m's.ss", rounded to hundredths of a second and carried into minutes and degrees; each
// non-zero part of a negative value carries its own sign. A value outside ±180 (or not finite)
// gives a Polish sentence saying it is not a coordinate.
QString FormatujDMS(double v);

// The program-wide decimal separator: the locale's until something sets it (the "2"
// separator setting switches it to a comma for the rest of the run).
QChar ProgramDecimalSeparator();
void SetProgramDecimalSeparator(QChar c);

// Reads a decimal number written with the program-wide separator; throws TAppError when the
// text is not such a number.
double StrToFloat(const QString& text);

// ---- Distances between places ----

// Beyond this many metres a photo or a card is too far from the place it is said to show.
inline constexpr double ProgOdleglosciMetry = 300.0;

// A coordinate text as degrees: ',' and '.' both taken as the decimal point, blanks around
// allowed. Nothing for an empty text, a text that is no number, or a value past `zakres`.
std::optional<double> CzytajWspolrzedna(const QString& text, double zakres = 180.0);

// The card's (or a dictionary entry's) position from its two texts; nothing when either text
// is missing or unreadable, or when both are 0 (a saved card without a position holds "0").
std::optional<TPozycja> PozycjaZTekstow(const QString& szerokosc, const QString& dlugosc);

// True when the card has no position of its own: a text empty, or both 0.
bool BrakWspolrzednych(const QString& szerokosc, const QString& dlugosc);

// A coordinate as the card stores it: six decimals (a tenth of a metre), the program-wide separator.
QString TekstWspolrzednej(double stopnie);

// Great-circle distance in metres on the mean Earth sphere.
double OdlegloscMetry(const TPozycja& a, const TPozycja& b);

// "250 m" below a kilometre, "1,2 km" (one decimal, Polish comma) from there on.
QString TekstOdleglosci(double metry);

// What slot 1 does with a photo's own position, given the card's coordinate texts.
enum class TDecyzjaPolozenia {
    Nic,                  // the photo has no position, or it lies within the limit
    ZaproponujPrzejecie,  // the card has no position: offer to take the photo's
    Ostrzez,              // the card's position is more than the limit away from the photo's
};
struct TOcenaPolozeniaZdjecia {
    TDecyzjaPolozenia Decyzja = TDecyzjaPolozenia::Nic;
    double Metry = 0;        // the distance, when the card has a position
    QString Szerokosc;       // the photo's position as card texts (for ZaproponujPrzejecie)
    QString Dlugosc;
    QString Tekst;           // the question or the warning to show, empty for Nic
};
TOcenaPolozeniaZdjecia OcenPolozenieZdjecia(const QString& szerokoscKarty, const QString& dlugoscKarty,
                                           const std::optional<TPozycja>& zdjecie);

// "JNI <number>" for a JNI field, which may hold the "JNI" already.
QString NazwaJni(const QString& jni);

// The card's distance from its dictionary bridge, for the editor and the report: nothing when
// either lacks a position. `Tekst` names the distance ("Karta 110 m od obiektu JNI …."); above
// the limit it is the warning "Karta 1,2 km od obiektu JNI … – sprawdź współrzędne.".
struct TOdlegloscOdObiektu {
    double Metry = 0;
    bool Ostrzezenie = false;
    QString Tekst;
};
std::optional<TOdlegloscOdObiektu> OdlegloscOdObiektu(const QString& szerokoscKarty, const QString& dlugoscKarty,
                                                      const QString& jni, const QString& szerokoscObiektu,
                                                      const QString& dlugoscObiektu);
