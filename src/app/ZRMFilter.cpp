#include "ZRMFilter.h"

#include "CardFilter.h"

bool AktywnyTekstFiltra(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > u' ')
            return true;
    return false;
}

bool TFiltrZRM::pusty() const
{
    for (const QString* s : {&Miejsc, &Droga, &Km, &Rodzaj, &Jni, &DrogaLok, &KmLok, &NazObiekt})
        if (AktywnyTekstFiltra(*s))
            return false;
    return true;
}

namespace {
enum TPole { PMiejsc, PDroga, PKm, PRodzaj, PJni, PDrogaLok, PKmLok, PNazObiekt };

QString pole(const TZRM& z, int which)
{
    switch (which) {
    case PMiejsc: return z.Miejsc;
    case PDroga: return z.Droga;
    case PKm: return z.Km;
    case PRodzaj: return z.Rodzaj;
    case PJni: return z.Jni;
    case PDrogaLok: return z.DrogaLok;
    case PKmLok: return z.KmLok;
    case PNazObiekt: return z.NazObiekt;
    }
    return {};
}
}  // namespace

TFiltrZRMGotowy::TFiltrZRMGotowy(const TFiltrZRM& f)
{
    auto dodaj = [this](const QString& text, int which, TTest test) {
        if (AktywnyTekstFiltra(text))
            FWarunki.append({which, test, test == TTest::Dokladnie ? text : UpperAZ(text)});
    };
    dodaj(f.Miejsc, PMiejsc, TTest::Zawiera);
    dodaj(f.Droga, PDroga, TTest::Rowne);
    dodaj(f.Km, PKm, TTest::Dokladnie);
    dodaj(f.Rodzaj, PRodzaj, TTest::Zawiera);
    dodaj(f.Jni, PJni, TTest::Zawiera);
    dodaj(f.DrogaLok, PDrogaLok, TTest::Rowne);
    dodaj(f.KmLok, PKmLok, TTest::Dokladnie);
    dodaj(f.NazObiekt, PNazObiekt, TTest::Zawiera);
}

bool TFiltrZRMGotowy::przechodzi(const TZRM& z) const
{
    for (const TWarunek& w : FWarunki) {
        const QString value = pole(z, w.Pole);
        switch (w.Test) {
        case TTest::Zawiera:
            if (!UpperAZ(value).contains(w.Tekst))
                return false;
            break;
        case TTest::Rowne:
            if (UpperAZ(value) != w.Tekst)
                return false;
            break;
        case TTest::Dokladnie:
            if (value != w.Tekst)
                return false;
            break;
        }
    }
    return true;
}

TWyborJni::TWyborJni(const QString& jniKarty) : FWszystkie(!AktywnyTekstFiltra(jniKarty)), FJni(jniKarty) {}

bool TWyborJni::przechodzi(const TZRM& z) const { return FWszystkie || z.Jni.toString() == FJni; }
