// The card list's filter and road markers: pure logic the list page applies.
#pragma once

#include "Records.h"

#include <QRgb>
#include <QStringList>

// The six filter fields as typed.
struct TFiltrKart {
    QString Droga;
    QString Km;
    QString Rodzaj;
    QString Jni;
    QString Inicjaly;
    QString Miejsc;

    // True when every field is blank (PustyTekstFiltra; the refresh then shows all cards).
    bool pusty() const;
};

// Upper-cases only the letters a-z; every other character stays as it is.
QString UpperAZ(const QString& text);

// The one blank rule of both list filters: a field of nothing but white space (no-break spaces
// included), control and format characters takes no part in the filter.
bool PustyTekstFiltra(const QString& text);

// Unicode simple case folding, one character for one, so "POŁANIEC" and "połaniec" compare
// equal and a folded text keeps its length.
QString ZlozWielkoscLiter(const QString& text);
QChar ZlozWielkoscLiter(QChar c);

// A card passes when every non-blank filter field matches (fields compared as typed, untrimmed,
// with letter case folded except for the kilometre).
bool PrzechodziFiltr(const TToDo& card, const TFiltrKart& filtr);

// 1-based line of `road` among `lines` (blank lines count; a line matches when its trimmed
// text is non-empty and equals `road` exactly), 0 when absent.
int PozycjaDrogi(const QStringList& lines, const QString& road);

// Marker colours for road-list lines 1..30.
extern const QRgb KoloryDrog[30];
// Colour for a line number: white for 0 and for lines past the table's end.
QRgb KolorZnaku(int pozycja);
