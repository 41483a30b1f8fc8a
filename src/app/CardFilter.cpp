#include "CardFilter.h"

bool TFiltrKart::pusty() const
{
    for (const QString* s : {&Droga, &Km, &Rodzaj, &Jni, &Inicjaly, &Miejsc})
        if (!PustyTekstFiltra(*s))
            return false;
    return true;
}

bool PustyTekstFiltra(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Category k = c.category();
        if (!(c.isSpace() || k == QChar::Other_Control || k == QChar::Other_Format))
            return false;
    }
    return true;
}

QChar ZlozWielkoscLiter(QChar c)
{
    // Surrogate halves stay: folding works on whole characters, and the few letters beyond
    // the first plane do not occur in these fields.
    return c.isSurrogate() ? c : c.toCaseFolded();
}

QString ZlozWielkoscLiter(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = ZlozWielkoscLiter(c);
    return out;
}

QString UpperAZ(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

namespace {
// A blank filter field passes; otherwise the test compares the text as typed.
bool equalFolded(const QString& filter, const QString& value)
{
    return PustyTekstFiltra(filter) || ZlozWielkoscLiter(filter) == ZlozWielkoscLiter(value);
}
bool containsFolded(const QString& filter, const QString& value)
{
    return PustyTekstFiltra(filter) || ZlozWielkoscLiter(value).contains(ZlozWielkoscLiter(filter));
}
bool exact(const QString& filter, const QString& value)
{
    return PustyTekstFiltra(filter) || filter == value;
}
}  // namespace

bool PrzechodziFiltr(const TToDo& card, const TFiltrKart& f)
{
    return equalFolded(f.Droga, card.Droga) && exact(f.Km, card.Km) && containsFolded(f.Rodzaj, card.Rodzaj) &&
           containsFolded(f.Jni, card.Jni) && equalFolded(f.Inicjaly, card.Inicjal) &&
           containsFolded(f.Miejsc, card.Miejsc);
}

int PozycjaDrogi(const QStringList& lines, const QString& road)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (!t.isEmpty() && t == road)
            return i + 1;
    }
    return 0;
}

const QRgb KoloryDrog[30] = {
    0xFF008080, 0xFFFF0000, 0xFFFFC0CB, 0xFFA52A2A, 0xFF5F9EA0, 0xFF800080, 0xFFFFA500, 0xFFEE82EE,
    0xFF808000, 0xFFFF00FF, 0xFF9ACD32, 0xFF87CEEB, 0xFFFFE4E1, 0xFF00FFFF, 0xFFFFB6C1, 0xFF00CED1,
    0xFF2E8B57, 0xFFDAA520, 0xFFCD853F, 0xFF87CEFA, 0xFFFF69B4, 0xFFAFEEEE, 0xFF9ACD32, 0xFFE9967A,
    0xFFFF6347, 0xFF00BFFF, 0xFF00FA9A, 0xFFF4A460, 0xFF008B8B, 0xFFBDB76B,
};

QRgb KolorZnaku(int pozycja)
{
    // Roads past the 30th line have no colour of their own: white, like an unknown road.
    if (pozycja < 1 || pozycja > 30)
        return 0xFFFFFFFF;
    return KoloryDrog[pozycja - 1];
}
