/*
 * Checks the zero-padding helpers and the 21-character ids from TIDGen. An id is a letter that
 * differs per generator, then 17 digits of time to the millisecond from one clock reading, then a
 * draw of below(900)+100. TFakePlatform supplies the clock and a queue of draws, so every id is
 * predictable.
 */
#include "FakePlatform.h"
#include "IDGen.h"

#include <gtest/gtest.h>

TEST(Pads, ZeroFills)
{
    struct Case {
        QString (*fn)(const QString&);
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {Pad4, "7", "0007"},   {Pad4, "42", "0042"}, {Pad4, "123", "0123"}, {Pad4, "9999", "9999"},
        {Pad4, "10000", "10000"}, {Pad2, "5", "05"},  {Pad2, "12", "12"},    {Pad2, "123", "123"},
        {Pad3, "5", "005"},    {Pad3, "45", "045"},  {Pad3, "123", "123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(IDGen, LayoutFromOneClockReadingAndOneDraw)
{
    TFakePlatform p;
    p.clock.set(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9, 4)));
    p.random.push(23);  // 23 + 100
    EXPECT_EQ(TIDGen::NewID(), QStringLiteral("A20250305070809004123"));

    p.clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)));
    // Draws are used in call order: 899 gives 999, 0 gives 100 and 5 gives 105.
    p.random.push(899);
    p.random.push(0);
    p.random.push(5);
    EXPECT_EQ(TIDGen::NewID4(), QStringLiteral("W20261231235959999999"));
    EXPECT_EQ(TIDGen::NewID2(), QStringLiteral("R20261231235959999100"));
    const QString e = TIDGen::NewID3();
    EXPECT_EQ(e, QStringLiteral("E20261231235959999105"));
    EXPECT_EQ(e.size(), 21);
}

TEST(IDGen, SameMillisecondDiffersOnlyInTheDraw)
{
    TFakePlatform p;
    p.random.push(1);
    p.random.push(2);
    const QString a = TIDGen::NewID(), b = TIDGen::NewID();
    // The first 18 characters are the letter and the timestamp, so only the three drawn digits
    // differ.
    EXPECT_EQ(a.left(18), b.left(18));
    EXPECT_NE(a, b);
}

TEST(IDGen, RealGeneratorStaysInRange)
{
    // Seed 42 makes the sequence repeatable; 2000 draws check that below(900)+100 stays within
    // 100..999.
    TSeededRandom r(42);
    for (int i = 0; i < 2000; ++i) {
        const int v = r.below(900) + 100;
        ASSERT_GE(v, 100);
        ASSERT_LE(v, 999);
    }
}
