// The NMEA replay's sentence check and the filtered view of a log.
#include "Location.h"

#include <QBuffer>

#include <gtest/gtest.h>

// Each case pairs a raw sentence with whether ZdanieNmeaDoOdtworzenia lets it into the replay.
// Refused: a signed coordinate, a hemisphere that is empty or not N/S/E/W, two decimal points, an
// exponent, and a sentence that ends before its longitude. Accepted: an RMC with no fix and empty
// fields, a sentence with no position, and the empty line.
TEST(NmeaReplay, SignedOrBrokenCoordinatesAreRefused)
{
    const struct {
        const char* line;
        bool ok;
    } cases[] = {
        {"$GPRMC,100000.00,A,5051.6072,N,02039.1380,E,5.8,21.0,121226,,,A*65", true},
        {"$GPRMC,100000.00,A,5051.6072,S,02039.1380,W,5.8,21.0,121226,,,A*65", true},
        {"$GPRMC,100000.00,V,,,,,,,121226,,,N*00", true},                      // no fix
        {"$GPRMC,100000.00,A,-5052.000,S,02039.1380,E,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,5052.000,N,-02039.1380,W,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,+5052.000,N,02039.1380,E,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,5052.000,X,02039.1380,E,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,5052.000,,02039.1380,E,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,5052.0.1,N,02039.1380,E,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,5052e1,N,02039.1380,E,5.8,21.0,121226,,,A*00", false},
        {"$GPRMC,100000.00,A,5052.000,N", false},                               // cut short
        {"$GNGGA,100000.00,-5051.6072,S,02039.1380,E,1,08,0.9,250.0,M,,M,,*00", false},
        {"$GNGGA,100000.00,5051.6072,S,02039.1380,E,1,08,0.9,250.0,M,,M,,*00", true},
        {"$GPGLL,5051.6072,N,-02039.1380,E,100000.00,A,A*00", false},
        {"$GPGLL,5051.6072,N,02039.1380,E,100000.00,A,A*00", true},
        {"$GPGSV,3,1,11,10,63,137,17*00", true},                                // no position in it
        {"", true},
    };
    // The sentence is streamed after the check so a failing case names its own line.
    for (const auto& c : cases)
        EXPECT_EQ(ZdanieNmeaDoOdtworzenia(QByteArray(c.line)), c.ok) << c.line;
}

TEST(NmeaReplay, TheFilteredLogHoldsOnlyTheSoundSentences)
{
    const QByteArray log = "$GPRMC,100000.00,A,-5052.000,S,02039.1380,E,5.8,21.0,121226,,,A*00\r\n"
                           "$GPRMC,100002.00,A,5051.6084,N,02039.1387,E,5.8,21.0,121226,,,A*69\r\n"
                           "$GPGLL,5051.6072,N,-02039.1380,E,100000.00,A,A*00\r\n"
                           "$GPGSV,3,1,11,10,63,137,17*00\n";
    auto* buf = new QBuffer;
    buf->setData(log);
    buf->open(QIODevice::ReadOnly);
    // The filter wraps the opened buffer. The first RMC and the GLL carry signed coordinates, so
    // only the second RMC and the GSV are served, and two sentences count as refused.
    TFiltrNmea f(buf);
    EXPECT_TRUE(f.canReadLine());
    EXPECT_GT(f.bytesAvailable(), 0);
    // A sound line comes back with its own CR LF ending unchanged.
    EXPECT_EQ(f.readLine(), QByteArray("$GPRMC,100002.00,A,5051.6084,N,02039.1387,E,5.8,21.0,121226,,,A*69\r\n"));
    // After one readLine, readAll yields only what is left: the last sentence, which ends in a
    // bare LF.
    EXPECT_EQ(f.readAll(), QByteArray("$GPGSV,3,1,11,10,63,137,17*00\n"));
    EXPECT_TRUE(f.atEnd());
    EXPECT_FALSE(f.canReadLine());
    EXPECT_EQ(f.Odrzucone(), 2);
}
