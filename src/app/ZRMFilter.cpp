/*
 * Tests dictionary entries against the filter a user typed. TFiltrZRMGotowy turns each active
 * filter field into a condition once, folding its text unless that field is compared exactly.
 * przechodzi then decodes only the fields those conditions need, using per-byte tables built once
 * and one reused buffer. TWyborJni narrows entries to a card's JNI, or passes them all when that
 * text is inactive.
 */
#include "ZRMFilter.h"

#include "Ansi.h"
#include "CardFilter.h"

bool AktywnyTekstFiltra(const QString& text) { return !PustyTekstFiltra(text); }

bool TFiltrZRM::pusty() const
{
    // The filter is empty only when none of the eight texts is active.
    for (const QString* s : {&Miejsc, &Droga, &Km, &Rodzaj, &Jni, &DrogaLok, &KmLok, &NazObiekt})
        if (AktywnyTekstFiltra(*s))
            return false;
    return true;
}

namespace {
// The enumerators index the fields in the order that pole switches on them.
enum TPole { PMiejsc, PDroga, PKm, PRodzaj, PJni, PDrogaLok, PKmLok, PNazObiekt };

struct TBajty {
    const char* Dane;
    int Dlugosc;
};
template <int N>
TBajty bajty(const TShortStr<N>& s)
{
    return {s.data(), s.length()};
}

TBajty pole(const TZRM& z, int which)
{
    switch (which) {
    case PMiejsc: return bajty(z.Miejsc);
    case PDroga: return bajty(z.Droga);
    case PKm: return bajty(z.Km);
    case PRodzaj: return bajty(z.Rodzaj);
    case PJni: return bajty(z.Jni);
    case PDrogaLok: return bajty(z.DrogaLok);
    case PKmLok: return bajty(z.KmLok);
    case PNazObiekt: return bajty(z.NazObiekt);
    }
    // An index outside the enum decodes as an empty field.
    return {nullptr, 0};
}

// Each byte of the code page as its character, plain and with its letter case folded.
struct TTablice {
    char16_t Zwykle[256];
    char16_t Zlozone[256];
    TTablice()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString s = Ansi::decode(&byte, 1);
            // A byte that decodes to nothing is shown as '?'.
            Zwykle[b] = s.isEmpty() ? u'?' : s[0].unicode();
            Zlozone[b] = ZlozWielkoscLiter(QChar(Zwykle[b])).unicode();
        }
    }
};
const TTablice& tablice()
{
    // Built on first use; each later call returns the same tables.
    static const TTablice t;
    return t;
}

// Decodes the field into `out` (reusing its storage), folded when asked.
QStringView dekoduj(TBajty b, bool folded, QString& out)
{
    const char16_t* table = folded ? tablice().Zlozone : tablice().Zwykle;
    // Each byte maps to exactly one UTF-16 unit, so the length equals the byte count; the view
    // stays valid only until the next decode into the same buffer.
    out.resize(b.Dlugosc);
    QChar* d = out.data();
    for (int i = 0; i < b.Dlugosc; ++i)
        d[i] = QChar(table[static_cast<unsigned char>(b.Dane[i])]);
    return QStringView(out);
}
}  // namespace

TFiltrZRMGotowy::TFiltrZRMGotowy(const TFiltrZRM& f)
{
    // Dokladnie keeps the text as typed and matches it against the unfolded field; Zawiera and
    // Rowne fold both sides.
    auto dodaj = [this](const QString& text, int which, TTest test) {
        if (AktywnyTekstFiltra(text))
            FWarunki.append({which, test, test == TTest::Dokladnie ? text : ZlozWielkoscLiter(text)});
    };
    dodaj(f.Miejsc, PMiejsc, TTest::Zawiera);
    dodaj(f.Droga, PDroga, TTest::Rowne);
    // Km and KmLok must match exactly, letter case included.
    dodaj(f.Km, PKm, TTest::Dokladnie);
    dodaj(f.Rodzaj, PRodzaj, TTest::Zawiera);
    dodaj(f.Jni, PJni, TTest::Zawiera);
    dodaj(f.DrogaLok, PDrogaLok, TTest::Rowne);
    dodaj(f.KmLok, PKmLok, TTest::Dokladnie);
    dodaj(f.NazObiekt, PNazObiekt, TTest::Zawiera);
}

bool TFiltrZRMGotowy::przechodzi(const TZRM& z) const
{
    // Conditions are tried in field order, and the first failure ends the test; a filter with no
    // conditions passes every entry.
    for (const TWarunek& w : FWarunki) {
        const QStringView value = dekoduj(pole(z, w.Pole), w.Test != TTest::Dokladnie, FPole);
        const bool ok = w.Test == TTest::Zawiera ? value.contains(w.Tekst) : value == w.Tekst;
        if (!ok)
            return false;
    }
    return true;
}

TWyborJni::TWyborJni(const QString& jniKarty) : FWszystkie(!AktywnyTekstFiltra(jniKarty)), FJni(jniKarty) {}

// The card's JNI is compared as stored, without folding or trimming.
bool TWyborJni::przechodzi(const TZRM& z) const { return FWszystkie || z.Jni.toString() == FJni; }
