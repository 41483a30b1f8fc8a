#include "FakePlatform.h"
#include "Geo.h"

#include <gtest/gtest.h>
#include <limits>

TEST(FormatujDMS, DegreesMinutesSecondsWithoutCarry)
{
    struct Case {
        double v;
        const char16_t* text;
    };
    const Case cases[] = {
        {50.87301, u"50°52'22.84\""}, {20.6279, u"20°37'40.44\""}, {50.87, u"50°52'12.00\""},
        {20.63, u"20°37'48.00\""},     {49.999999, u"49°59'60.00\""}, {21.0, u"21°0'0.00\""},
        {-20.5, u"-20°-30'0.00\""},    {-0.25, u"0°-15'0.00\""},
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
