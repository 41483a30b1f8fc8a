// The dictionary list's filter and pick rules: pure logic the dictionary page applies.
#pragma once

#include "Records.h"

#include <QString>

// True when the text is not blank by the rule both list filters share (PustyTekstFiltra): only
// then does a filter field take part (the comparison itself uses the text as typed).
bool AktywnyTekstFiltra(const QString& text);

// The eight filter fields of the dictionary as typed.
struct TFiltrZRM {
    QString Miejsc;
    QString Droga;
    QString Km;
    QString Rodzaj;
    QString Jni;
    QString DrogaLok;
    QString KmLok;
    QString NazObiekt;

    // True when no field is active (the refresh then shows every entry).
    bool pusty() const;
};

// The filter made ready for many entries: the active fields, folded once.
class TFiltrZRMGotowy {
public:
    explicit TFiltrZRMGotowy(const TFiltrZRM& filtr);
    // An entry passes when it passes every active field. Localities, kinds, JNIs and object
    // names contain the filter text, roads equal it, letter case folded (Unicode) on both sides;
    // kilometres equal it exactly.
    bool przechodzi(const TZRM& entry) const;

private:
    enum class TTest { Zawiera, Rowne, Dokladnie };
    struct TWarunek {
        int Pole;       // which field of the entry
        TTest Test;
        QString Tekst;  // folded unless the test is exact
    };
    QList<TWarunek> FWarunki;
    // The field being tested, decoded (and folded) here to spare an allocation per entry; the
    // filter is meant for one thread.
    mutable QString FPole;
};

// The pick from a card: with a blank card JNI every entry; otherwise entries whose JNI equals
// the card's JNI as typed, letter case counting.
class TWyborJni {
public:
    explicit TWyborJni(const QString& jniKarty);
    bool przechodzi(const TZRM& entry) const;

private:
    bool FWszystkie;
    QString FJni;
};
