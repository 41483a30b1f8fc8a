/*
 * Assigning text to a TShortStr field cuts it to a fixed width counted in windows-1250 bytes, so
 * each code-page letter takes one unit. These tests cover that cut, Polish letters surviving a
 * round trip, '?' for characters outside the code page, and TZRM copies that don't share text.
 */
#include "Records.h"

#include <gtest/gtest.h>

TEST(ShortStr, CutsToWidthInCodePageBytes)
{
    TZRM z;
    z.Miejsc = QString(45, QLatin1Char('x'));
    EXPECT_EQ(z.Miejsc.length(), 40);
    z.Przeszkoda = QString(300, QChar(0x0142));  // 'ł' is one byte in windows-1250
    EXPECT_EQ(z.Przeszkoda.length(), 250);
    EXPECT_EQ(z.Przeszkoda.toString(), QString(250, QChar(0x0142)));
}

TEST(ShortStr, PolishLettersRoundTripAsSingleBytes)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    TShortStr<100> s = polish;
    EXPECT_EQ(s.toString(), polish);
    EXPECT_EQ(s.length(), polish.size());
    EXPECT_EQ(TShortStr<10>(QStringLiteral("Łódź ąę")).bytes(), QByteArray("\xa3\xf3\x64\x9f\x20\xb9\xea"));
}

TEST(ShortStr, CharacterOutsideCodePageBecomesReplacement)
{
    TShortStr<20> s = QStringLiteral("€ 漢 😀 ß");
    EXPECT_EQ(s.toString(), QStringLiteral("€ ? ? ß"));  // € and ß exist in windows-1250
    // A two-unit field keeps two replacements: each Han character becomes one '?', and the x no
    // longer fits.
    TShortStr<2> two = QStringLiteral("漢字x");
    EXPECT_EQ(two.toString(), QStringLiteral("??"));
}

TEST(ShortStr, RecordCopiesAreIndependent)
{
    TZRM a;
    a.Jni = QStringLiteral("JNI-1");
    TZRM b = a;
    b.Jni = QStringLiteral("JNI-2");
    EXPECT_EQ(a.Jni.toString(), QStringLiteral("JNI-1"));
    EXPECT_FALSE(a == b);
}
