/*
 * Checks the coordinate helpers from Geo. These are DMS text from FormatujDMS, number parsing by
 * StrToFloat under the program-wide decimal separator, great-circle distance and its text, and the
 * missing-position test. OdlegloscOdObiektu combines these to compare a card with its dictionary
 * bridge, and it accepts both comma and dot coordinates. TFakePlatform is set up where
 * locale-dependent parsing or text is involved.
 */
#include "FakePlatform.h"
#include "Geo.h"

#include <gtest/gtest.h>
#include <limits>

TEST(FormatujDMS, DegreesMinutesSecondsRoundedAndCarried)
{
    struct Case {
        double v;
        const char16_t* text;
    };
    // Seconds are rounded to two places. For 50.87301, 0.87301×60 = 52.3806 minutes and 0.3806×60
    // = 22.836 s, printed as 22.84. Negative values put a sign on each nonzero part, and -0.25
    // prints 0°-15'.
    const Case cases[] = {
        {50.87301, u"50°52'22.84\""}, {20.6279, u"20°37'40.44\""}, {50.87, u"50°52'12.00\""},
        {20.63, u"20°37'48.00\""},     {49.999999, u"50°0'0.00\""}, {21.0, u"21°0'0.00\""},
        {-20.5, u"-20°-30'0.00\""},    {-0.25, u"0°-15'0.00\""},
        // 20,2 is 20°11'59.99999…: the seconds round to 60 and carry into the minutes.
        {20.2, u"20°12'0.00\""},        {19.9999999, u"20°0'0.00\""}, {-20.2, u"-20°-12'0.00\""},
        {0.99999999, u"1°0'0.00\""},    {50.0166666, u"50°1'0.00\""}, {50.0041666, u"50°0'15.00\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatujDMS(c.v), QString::fromUtf16(c.text)) << c.v;
}

TEST(FormatujDMS, ANumberBeyondACoordinateIsSaidToBeNone)
{
    const struct {
        double v;
        const char16_t* text;
    } cases[] = {
        {1e19, u"(to nie jest współrzędna: 1e+19 poza zakresem ±180°)"},
        {-1e300, u"(to nie jest współrzędna: -1e+300 poza zakresem ±180°)"},
        {180.5, u"(to nie jest współrzędna: 180,5 poza zakresem ±180°)"},
        {std::numeric_limits<double>::infinity(), u"(to nie jest współrzędna: inf poza zakresem ±180°)"},
        {-180.0, u"-180°0'0.00\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatujDMS(c.v), QString::fromUtf16(c.text)) << c.v;
}

TEST(ProgramSeparator, ReadsNumbersWithTheProgramWideSeparatorOnly)
{
    // The separator is set explicitly on top of the fake locale. StrToFloat accepts only that
    // separator and throws TAppError for the other one, for empty text and for letters.
    TFakePlatform p;  // Polish locale: comma
    SetProgramDecimalSeparator(QLatin1Char(','));
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("50,87")), 50.87);
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("0")), 0.0);
    EXPECT_THROW(StrToFloat(QStringLiteral("50.87")), TAppError);
    EXPECT_THROW(StrToFloat(QString()), TAppError);
    EXPECT_THROW(StrToFloat(QStringLiteral("abc")), TAppError);
    SetProgramDecimalSeparator(QLatin1Char('.'));
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("20.63")), 20.63);
    EXPECT_THROW(StrToFloat(QStringLiteral("20,63")), TAppError);
}

TEST(Distance, GreatCircleMetresAndTheirText)
{
    // Kraków main square to Warsaw's Palace of Culture: about 252 km.
    EXPECT_NEAR(OdlegloscMetry({50.0617, 19.9373}, {52.2318, 21.0060}) / 1000.0, 252.0, 1.5);
    EXPECT_NEAR(OdlegloscMetry({50.0, 20.0}, {50.0, 20.0}), 0.0, 1e-9);
    // One thousandth of a degree of latitude is about 111 m everywhere.
    EXPECT_NEAR(OdlegloscMetry({50.0, 20.0}, {50.001, 20.0}), 111.2, 0.2);
    // The longitude difference wraps across the date line, so 179.9995 to -179.9995 is 0.001
    // degrees, about 111 m, and not nearly 360 degrees.
    EXPECT_NEAR(OdlegloscMetry({0.0, 179.9995}, {0.0, -179.9995}), 111.2, 0.2);  // across the date line
    const struct {
        double m;
        const char16_t* tekst;
    } cases[] = {{0, u"0 m"}, {299.6, u"300 m"}, {999.4, u"999 m"}, {999.6, u"1,0 km"}, {1234, u"1,2 km"}, {25480, u"25,5 km"}};
    for (const auto& c : cases)
        EXPECT_EQ(TekstOdleglosci(c.m), QString::fromUtf16(c.tekst)) << c.m;
}

TEST(Distance, TheCardFromItsDictionaryBridge)
{
    TFakePlatform p;
    // The dictionary side uses a dot separator here. The card is 0.00099 degrees of latitude off,
    // about 110 m, which sets no warning.
    const auto blisko = OdlegloscOdObiektu(QStringLiteral("50,87301"), QStringLiteral("20,6279"), QStringLiteral("JN-0042"),
                                          QStringLiteral("50.8740"), QStringLiteral("20.6279"));
    ASSERT_TRUE(blisko);
    EXPECT_FALSE(blisko->Ostrzezenie);
    EXPECT_EQ(blisko->Tekst, QStringLiteral("Karta 110 m od obiektu JNI JN-0042."));
    // At 0.01079 degrees, about 1.2 km, Ostrzezenie is set and the text ends with the
    // coordinate-check phrase; the JNI is trimmed before it goes in.
    const auto daleko = OdlegloscOdObiektu(QStringLiteral("50,88380"), QStringLiteral("20,6279"), QStringLiteral(" JN-0042 "),
                                          QStringLiteral("50,87301"), QStringLiteral("20,6279"));
    ASSERT_TRUE(daleko);
    EXPECT_TRUE(daleko->Ostrzezenie);
    EXPECT_EQ(daleko->Tekst, QStringLiteral("Karta 1,2 km od obiektu JNI JN-0042 – sprawdź współrzędne."));
    // A JNI field that holds the word already does not get it twice.
    EXPECT_TRUE(OdlegloscOdObiektu(QStringLiteral("50,88380"), QStringLiteral("20,6279"), QStringLiteral("JNI 30010007"),
                                   QStringLiteral("50,87301"), QStringLiteral("20,6279"))
                    ->Tekst.startsWith(QStringLiteral("Karta 1,2 km od obiektu JNI 30010007 –")));
    // Without a position on either side there is nothing to measure.
    for (const auto& [ks, kd, os, od] : {std::tuple{u"0", u"0", u"50,8", u"20,6"}, {u"50,8", u"20,6", u"", u""},
                                         {u"50,8", u"20,6", u"0", u"0"}, {u"x", u"20,6", u"50,8", u"20,6"},
                                         {u"95", u"20,6", u"50,8", u"20,6"}})
        EXPECT_FALSE(OdlegloscOdObiektu(QString::fromUtf16(ks), QString::fromUtf16(kd), QStringLiteral("J"),
                                        QString::fromUtf16(os), QString::fromUtf16(od)));
}

TEST(Distance, WhenACardHasNoPosition)
{
    const struct {
        const char16_t *s, *d;
        bool brak;
    } cases[] = {{u"", u"", true},         {u"0", u"0", true},        {u" 0,0 ", u"0.000", true},
                 {u"  ", u"20,1", true},   {u"50,1", u"", true},      {u"50,1", u"0", false},
                 {u"0", u"20,1", false},   {u"abc", u"0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(BrakWspolrzednych(QString::fromUtf16(c.s), QString::fromUtf16(c.d)), c.brak)
            << QString::fromUtf16(c.s).toStdString() << "/" << QString::fromUtf16(c.d).toStdString();
}
