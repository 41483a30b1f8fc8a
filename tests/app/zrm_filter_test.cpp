// The dictionary filter's folding rules and the pick by a card's JNI.
#include "ZRMFilter.h"

#include <gtest/gtest.h>

namespace {
TZRM entry()
{
    TZRM z;
    z.Jni = QStringLiteral("JN-0042");
    z.Droga = QStringLiteral("DK7");
    z.Km = QStringLiteral("12,5");
    z.DrogaLok = QStringLiteral("L1234");
    z.KmLok = QStringLiteral("0+300");
    z.Miejsc = QStringLiteral("Nowa Wola");
    z.Rodzaj = QStringLiteral("Most drogowy");
    z.NazObiekt = QStringLiteral("Most na Łynie");
    return z;
}
}  // namespace

TEST(ZRMFilter, EachFieldFoldsLetterCaseAsItShould)
{
    struct Case {
        QString TFiltrZRM::*pole;
        const char16_t* tekst;
        bool passes;
    };
    const Case cases[] = {
        {&TFiltrZRM::Droga, u"dk7", true},
        {&TFiltrZRM::Droga, u"DK", false},        // roads are equal, not contained
        {&TFiltrZRM::Droga, u"dk7 ", false},      // compared as typed
        {&TFiltrZRM::Miejsc, u"wola", true},
        {&TFiltrZRM::Miejsc, u"NOWA W", true},
        {&TFiltrZRM::Miejsc, u"wolanów", false},
        {&TFiltrZRM::Km, u"12,5", true},
        {&TFiltrZRM::Km, u"12.5", false},
        {&TFiltrZRM::Km, u" 12,5", false},        // the blank makes no match although it is no filter alone
        {&TFiltrZRM::Km, u"   ", true},           // blanks only: not active
        {&TFiltrZRM::Km, u"\t\r\n", true},        // control characters too
        {&TFiltrZRM::Miejsc, u"NOWA WOLA", true},
        {&TFiltrZRM::Rodzaj, u"DROGOWY", true},
        {&TFiltrZRM::Jni, u"jn-00", true},
        {&TFiltrZRM::DrogaLok, u"l1234", true},
        {&TFiltrZRM::DrogaLok, u"l123", false},
        {&TFiltrZRM::KmLok, u"0+300", true},
        {&TFiltrZRM::KmLok, u"0+30", false},
        // Polish capitals fold with their small letters.
        {&TFiltrZRM::NazObiekt, u"na łynie", true},
        {&TFiltrZRM::NazObiekt, u"NA ŁYNIE", true},
        {&TFiltrZRM::NazObiekt, u"na lynie", false},  // ł is no l
        // The shared blank rule: no-break spaces, control and format characters are blank.
        {&TFiltrZRM::Km, u"\u00A0", true},
        {&TFiltrZRM::Km, u"\u0007", true},
        {&TFiltrZRM::Km, u"\u200B\u202F", true},
        {&TFiltrZRM::Km, u"\u007F", true},
    };
    for (const Case& c : cases) {
        TFiltrZRM f;
        f.*c.pole = QString::fromUtf16(c.tekst);
        EXPECT_EQ(TFiltrZRMGotowy(f).przechodzi(entry()), c.passes) << '"' << (f.*c.pole).toStdString() << '"';
        EXPECT_EQ(f.pusty(), !AktywnyTekstFiltra(f.*c.pole));
    }
}

TEST(ZRMFilter, EveryActiveFieldMustPassAndFieldsAreComparedAtTheirStoredWidth)
{
    TFiltrZRM f;
    EXPECT_TRUE(f.pusty());
    f.Droga = QStringLiteral("dk7");
    f.Miejsc = QStringLiteral("wola");
    EXPECT_TRUE(TFiltrZRMGotowy(f).przechodzi(entry()));
    TZRM other = entry();
    other.Miejsc = QStringLiteral("Wolanów");
    other.Droga = QStringLiteral("DK74");
    EXPECT_FALSE(TFiltrZRMGotowy(f).przechodzi(other));

    // The locality is stored cut to 40 bytes: the text past the cut is not there to be found.
    TZRM longName = entry();
    const QString full = QString(38, QLatin1Char('x')) + QStringLiteral("Wola");
    longName.Miejsc = full;
    TFiltrZRM tail;
    tail.Miejsc = QStringLiteral("xxwo");
    EXPECT_TRUE(TFiltrZRMGotowy(tail).przechodzi(longName));
    tail.Miejsc = QStringLiteral("wola");
    EXPECT_FALSE(TFiltrZRMGotowy(tail).przechodzi(longName));
}

TEST(ZRMFilter, PickByCardJniIsExactUnlessTheCardHasNone)
{
    TZRM abc = entry();
    abc.Jni = QStringLiteral("ABC");
    TZRM lower = entry();
    lower.Jni = QStringLiteral("abc");
    EXPECT_TRUE(TWyborJni(QStringLiteral("ABC")).przechodzi(abc));
    EXPECT_FALSE(TWyborJni(QStringLiteral("ABC")).przechodzi(lower));
    EXPECT_FALSE(TWyborJni(QStringLiteral("ABC ")).przechodzi(abc));
    for (const QString& none : {QString(), QStringLiteral("  ")}) {
        EXPECT_TRUE(TWyborJni(none).przechodzi(abc));
        EXPECT_TRUE(TWyborJni(none).przechodzi(lower));
    }
}

TEST(ZRMFilter, PolishCapitalsFindTheLocality)
{
    TZRM z = entry();
    z.Miejsc = QStringLiteral("Połaniec");
    for (const char16_t* t : {u"POŁANIEC", u"połaniec", u"PoŁaNiEc", u"ŁANIEC"}) {
        TFiltrZRM f;
        f.Miejsc = QString::fromUtf16(t);
        EXPECT_TRUE(TFiltrZRMGotowy(f).przechodzi(z)) << QString::fromUtf16(t).toStdString();
    }
}
