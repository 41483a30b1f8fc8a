/*
 * Tests PrzechodziFiltr, which matches a TToDo card against a TFiltrKart, along with pusty,
 * UpperAZ and the road-line lookup behind marker colours. Droga and Inicjaly must equal the card's
 * value ignoring letter case, Km must equal it exactly, and Rodzaj and Jni match a case-folded
 * part of it. Case folding follows Unicode but keeps diacritics. A field of only whitespace,
 * control or format characters counts as unset, and a card fails as soon as one set field does not
 * match.
 */
#include "CardFilter.h"

#include <gtest/gtest.h>

namespace {
// Builds a card from the six fields these cases vary, leaving the rest default.
TToDo card(const char16_t* droga, const char16_t* km, const char16_t* rodzaj, const char16_t* jni,
           const char16_t* inicjal, const char16_t* miejsc)
{
    TToDo c;
    c.Droga = QString::fromUtf16(droga);
    c.Km = QString::fromUtf16(km);
    c.Rodzaj = QString::fromUtf16(rodzaj);
    c.Jni = QString::fromUtf16(jni);
    c.Inicjal = QString::fromUtf16(inicjal);
    c.Miejsc = QString::fromUtf16(miejsc);
    return c;
}
}  // namespace

TEST(CardFilter, SixTestsAsTyped)
{
    struct Case {
        TFiltrKart filtr;
        TToDo karta;
        bool passes;
    };
    const TToDo base = card(u"DK7", u"12,5", u"Most drogowy", u"JNI-0042", u"jk", u"Kraków");
    // Starts from a default TFiltrKart and lets one lambda set the fields a case needs, so each
    // row shows only what differs from an empty filter.
    auto f = [](auto setter) {
        TFiltrKart x;
        setter(x);
        return x;
    };
    const Case cases[] = {
        {TFiltrKart{}, base, true},
        {f([](TFiltrKart& x) { x.Droga = QStringLiteral("   "); x.Km = QStringLiteral(" "); }), base, true},
        {f([](TFiltrKart& x) { x.Droga = QStringLiteral("dk7"); }), base, true},
        {f([](TFiltrKart& x) { x.Droga = QStringLiteral(" DK7"); }), base, false},  // typed blank counts
        {f([](TFiltrKart& x) { x.Droga = QStringLiteral("DK"); }), base, false},    // equality, not contains
        {f([](TFiltrKart& x) { x.Km = QStringLiteral("12,5"); }), base, true},
        {f([](TFiltrKart& x) { x.Km = QStringLiteral("12.5"); }), base, false},
        {f([](TFiltrKart& x) { x.Rodzaj = QStringLiteral("most"); }), base, true},
        {f([](TFiltrKart& x) { x.Rodzaj = QStringLiteral("most"); }), card(u"", u"", u"wiadukt-most", u"", u"", u""), true},
        {f([](TFiltrKart& x) { x.Rodzaj = QStringLiteral("most"); }), card(u"", u"", u"MOST", u"", u"", u""), true},
        {f([](TFiltrKart& x) { x.Rodzaj = QStringLiteral("most"); }), card(u"", u"", u"kładka", u"", u"", u""), false},
        {f([](TFiltrKart& x) { x.Jni = QStringLiteral("0042"); }), base, true},
        {f([](TFiltrKart& x) { x.Inicjaly = QStringLiteral("JK"); }), base, true},
        {f([](TFiltrKart& x) { x.Inicjaly = QStringLiteral("J"); }), base, false},
        // Letter case folds with Unicode rules: "Ó" matches "ó".
        {f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("kraków"); }), base, true},
        {f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("KRAKÓW"); }), base, true},
        {f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("KRAKOW"); }), base, false},
        // The blank rule the dictionary filter shares: no-break space, control, format characters.
        {f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("\u00A0"); }), card(u"", u"", u"", u"", u"", u""), true},
        {f([](TFiltrKart& x) { x.Km = QStringLiteral("\u0001"); }), base, true},
        {f([](TFiltrKart& x) { x.Jni = QStringLiteral("\u200B"); }), base, true},
        {f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("ków"); x.Droga = QStringLiteral("DK8"); }), base, false},
    };
    int i = 0;
    for (const Case& c : cases)
        EXPECT_EQ(PrzechodziFiltr(c.karta, c.filtr), c.passes) << "case " << i++;
    // pusty applies the same blank rule to every field, so a filter holding only a no-break space,
    // a tab and a bell still counts as empty.
    EXPECT_TRUE(TFiltrKart{}.pusty());
    EXPECT_TRUE(f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("\u00A0\t\u0007"); }).pusty());
    EXPECT_FALSE(f([](TFiltrKart& x) { x.Miejsc = QStringLiteral("a"); }).pusty());
}

TEST(CardFilter, UpperCasesOnlyAsciiLetters)
{
    // Only a–z become A–Z; ą, ć and ż keep their case, as do digits and signs.
    EXPECT_EQ(UpperAZ(QStringLiteral("ąbć-xyz 1ż")), QStringLiteral("ąBć-XYZ 1ż"));
}

TEST(RoadMarkers, LineNumbersCountBlankLinesAndCompareExactly)
{
    // Positions are 1-based line numbers that count the empty line, so ' S7 ' at index 2 is
    // position 3. List entries are trimmed before comparing, but the road argument is not, and
    // case must match.
    const QStringList roads{QStringLiteral("DK7"), QString(), QStringLiteral(" S7 ")};
    EXPECT_EQ(PozycjaDrogi(roads, QStringLiteral("DK7")), 1);
    EXPECT_EQ(PozycjaDrogi(roads, QStringLiteral("S7")), 3);
    // KolorZnaku turns a position into an ARGB value. Positions 1, 3 and 30 give distinct colours,
    // while 0 and 31 fall back to 0xFFFFFFFF.
    EXPECT_EQ(KolorZnaku(PozycjaDrogi(roads, QStringLiteral("S7"))), 0xFFFFC0CBu);
    EXPECT_EQ(PozycjaDrogi(roads, QStringLiteral("dk7")), 0);
    EXPECT_EQ(PozycjaDrogi(roads, QStringLiteral(" S7 ")), 0);  // the road itself is not trimmed
    EXPECT_EQ(PozycjaDrogi(roads, QString()), 0);               // blank lines never match
    EXPECT_EQ(KolorZnaku(0), 0xFFFFFFFFu);
    EXPECT_EQ(KolorZnaku(1), 0xFF008080u);
    EXPECT_EQ(KolorZnaku(30), 0xFFBDB76Bu);
    EXPECT_EQ(KolorZnaku(31), 0xFFFFFFFFu);
}
