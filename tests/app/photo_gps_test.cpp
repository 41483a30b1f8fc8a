// A photo's own position: EXIF GPS tags read and written through Exiv2, and what slot 1 makes of
// it next to the card's coordinates.
#include "FakePlatform.h"
#include "Geo.h"
#include "PhotoGps.h"
#include "PlatformError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {
// Encodes a 64×48 solid image as an in-memory JPEG with no GPS tags. It is the base for the tagged
// copies and also serves as the photo without a position.
QByteArray zwyklyJpeg()
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return out;
}

// The tags as a phone writes them, set here through Exiv2 itself.
QByteArray jpegZTagami(const std::map<std::string, std::string>& tagi)
{
    // Exiv2 opens the image from memory. The tags are set as strings, so Exiv2 parses values like
    // "50/1 52/1 2284/100" into its own tag types, and writeMetadata rewrites the image inside its
    // memory I/O.
    const QByteArray plain = zwyklyJpeg();
    auto img = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(plain.constData()), plain.size());
    img->readMetadata();
    for (const auto& [k, v] : tagi)
        img->exifData()[k] = v;
    img->writeMetadata();
    // After the write the new bytes live in the image's BasicIo, so it is reopened and rewound to
    // the start before its whole size is read out.
    Exiv2::BasicIo& io = img->io();
    io.open();
    io.seek(0, Exiv2::BasicIo::beg);
    QByteArray out(static_cast<qsizetype>(io.size()), Qt::Uninitialized);
    io.read(reinterpret_cast<Exiv2::byte*>(out.data()), out.size());
    io.close();
    return out;
}

// Sets the four tags a position needs: latitude and longitude as degree, minute and second
// rationals, each with its hemisphere letter.
QByteArray jpegZPozycja(const char* szer, const char* szerRef, const char* dl, const char* dlRef)
{
    return jpegZTagami({{"Exif.GPSInfo.GPSLatitude", szer},
                        {"Exif.GPSInfo.GPSLatitudeRef", szerRef},
                        {"Exif.GPSInfo.GPSLongitude", dl},
                        {"Exif.GPSInfo.GPSLongitudeRef", dlRef}});
}

// Returns a tag's text as Exiv2 prints it, or "(brak)" when the key is absent, so a test can check
// that a tag was removed.
std::string tag(const QByteArray& jpeg, const char* key)
{
    auto img = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), jpeg.size());
    img->readMetadata();
    const auto it = img->exifData().findKey(Exiv2::ExifKey(key));
    return it == img->exifData().end() ? std::string("(brak)") : it->toString();
}
}  // namespace

// Worked value: 50/1 52/1 2284/100 is 50 + 52/60 + 22.84/3600 = 50.873011°, and S or W makes it
// negative. A position is refused when the reference letter is empty, a denominator is zero, the
// latitude passes 90°, both coordinates are zero as from a camera without a fix, or the latitude
// has only two parts.
TEST(PhotoGps, ReadsThePositionAPhoneWrote)
{
    const struct {
        const char *szer, *szerRef, *dl, *dlRef;
        bool ma;
        double s, d;
    } cases[] = {
        {"50/1 52/1 2284/100", "N", "20/1 37/1 4044/100", "E", true, 50.87301, 20.6279},
        {"50/1 52/1 2284/100", "S", "20/1 37/1 4044/100", "W", true, -50.87301, -20.6279},
        {"5087301/100000 0/1 0/1", "N", "206279/10000 0/1 0/1", "E", true, 50.87301, 20.6279},  // decimal degrees
        {"50/1 52/1 2284/100", "", "20/1 37/1 4044/100", "E", false, 0, 0},    // no hemisphere
        {"50/1 52/1 2284/0", "N", "20/1 37/1 4044/100", "E", false, 0, 0},    // zero denominator
        {"95/1 0/1 0/1", "N", "20/1 0/1 0/1", "E", false, 0, 0},              // past the pole
        {"0/1 0/1 0/1", "N", "0/1 0/1 0/1", "E", false, 0, 0},                // a camera without a fix
        {"50/1 52/1", "N", "20/1 37/1 4044/100", "E", false, 0, 0},           // two parts only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szer) + " " + c.szerRef + " / " + c.dl + " " + c.dlRef);
        const auto p = OdczytajGpsZDanych(jpegZPozycja(c.szer, c.szerRef, c.dl, c.dlRef));
        ASSERT_EQ(p.has_value(), c.ma);
        if (p) {
            EXPECT_NEAR(p->Szerokosc, c.s, 1e-5);
            EXPECT_NEAR(p->Dlugosc, c.d, 1e-5);
        }
    }
    // A JPEG with no GPS tags, bytes that are not an image, and empty input each give no value
    // instead of throwing.
    EXPECT_FALSE(OdczytajGpsZDanych(zwyklyJpeg()));
    EXPECT_FALSE(OdczytajGpsZDanych(QByteArray("%PDF-1.4 to nie jest zdjęcie")));
    EXPECT_FALSE(OdczytajGpsZDanych(QByteArray()));
}

TEST(PhotoGps, WrittenPositionIsReadBackAndTheRestOfThePhotoStays)
{
    const QByteArray z = jpegZTagami({{"Exif.Image.Make", "Aparat"},
                                      {"Exif.GPSInfo.GPSAltitude", "300/1"},
                                      {"Exif.GPSInfo.GPSLatitude", "1/1 0/1 0/1"},
                                      {"Exif.GPSInfo.GPSLatitudeRef", "N"}});
    // ZapiszGps returns new image bytes. The negative position is written as the positive
    // rationals from the read test with S and W letters. The old altitude belonged to another
    // place and is removed, while other tags such as the make stay. The image still decodes at its
    // size.
    const QByteArray out = ZapiszGps(z, TPozycja{-50.87301, -20.6279});
    EXPECT_EQ(tag(out, "Exif.GPSInfo.GPSLatitude"), "50/1 52/1 2284/100");
    EXPECT_EQ(tag(out, "Exif.GPSInfo.GPSLatitudeRef"), "S");
    EXPECT_EQ(tag(out, "Exif.GPSInfo.GPSLongitude"), "20/1 37/1 4044/100");
    EXPECT_EQ(tag(out, "Exif.GPSInfo.GPSLongitudeRef"), "W");
    EXPECT_EQ(tag(out, "Exif.Image.Make"), "Aparat");
    EXPECT_EQ(tag(out, "Exif.GPSInfo.GPSAltitude"), "(brak)");  // another place's altitude is gone
    const auto p = OdczytajGpsZDanych(out);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->Szerokosc, -50.87301, 1e-5);
    EXPECT_NEAR(p->Dlugosc, -20.6279, 1e-5);
    QImage img;
    ASSERT_TRUE(img.loadFromData(out));
    EXPECT_EQ(img.size(), QSize(64, 48));

    // Bytes that are not an image and a latitude of 91° both throw TPlatformError instead of
    // returning bytes.
    EXPECT_THROW(ZapiszGps(QByteArray("nie obraz"), TPozycja{50, 20}), TPlatformError);
    EXPECT_THROW(ZapiszGps(zwyklyJpeg(), TPozycja{91, 20}), TPlatformError);
}

TEST(PhotoGps, SlotOneOffersThePhotosPositionToACardWithoutOneAndWarnsWhenFar)
{
    TFakePlatform platform;
    // The comma separator is set first because the coordinate texts the assessment produces, such
    // as "50,873011", use it.
    SetProgramDecimalSeparator(QLatin1Char(','));
    QTemporaryDir dir;
    // The name holds a space and a Polish letter, so the read goes through a real non-ASCII path.
    const QString path = dir.filePath(QStringLiteral("zdjęcie z telefonu.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpegZPozycja("50/1 52/1 2284/100", "N", "20/1 37/1 4044/100", "E"));
    f.close();
    const auto foto = OdczytajGps(path);
    ASSERT_TRUE(foto);

    // Card coordinates that are empty, zero (with spaces, or written "0,0"), or filled on one side
    // only all count as no position. Each gets an offer to take over the photo's place as
    // six-decimal texts, plus a degree, minute and second description.
    for (const auto& [szer, dl] : {std::pair{u"", u""}, {u"0", u"0"}, {u" 0 ", u"0,0"}, {u"", u"20,6"}}) {
        const TOcenaPolozeniaZdjecia o = OcenPolozenieZdjecia(QString::fromUtf16(szer), QString::fromUtf16(dl), foto);
        EXPECT_EQ(o.Decyzja, TDecyzjaPolozenia::ZaproponujPrzejecie);
        EXPECT_EQ(o.Szerokosc, QStringLiteral("50,873011"));
        EXPECT_EQ(o.Dlugosc, QStringLiteral("20,627900"));
        EXPECT_TRUE(o.Tekst.contains(QStringLiteral("50°52'22.84\" N, 20°37'40.44\" E"))) << o.Tekst.toStdString();
        // The texts taken over read back as the photo's place.
        EXPECT_LT(OdlegloscMetry(*PozycjaZTekstow(o.Szerokosc, o.Dlugosc), *foto), 0.2);
    }

    // Against the photo at 50.873011, 20.6279: the same place and about 110 m north give nothing,
    // while 444 m and about 1.2 km give a warning whose text starts with the distance. A
    // dot-written latitude is read too. An unreadable latitude leaves nothing to compare.
    const struct {
        const char16_t *szer, *dl;
        TDecyzjaPolozenia d;
        const char16_t* tekst;
    } cases[] = {
        {u"50,87301", u"20,6279", TDecyzjaPolozenia::Nic, u""},
        {u"50,8740", u"20,6279", TDecyzjaPolozenia::Nic, u""},     // about 100 m
        {u"50,8770", u"20,6279", TDecyzjaPolozenia::Ostrzez, u"Zdjęcie 444 m od współrzędnych karty"},
        {u"50.88380", u"20.6279", TDecyzjaPolozenia::Ostrzez, u"Zdjęcie 1,2 km od współrzędnych karty"},
        {u"abc", u"20,6279", TDecyzjaPolozenia::Nic, u""},          // no position to compare
    };
    for (const auto& c : cases) {
        const TOcenaPolozeniaZdjecia o = OcenPolozenieZdjecia(QString::fromUtf16(c.szer), QString::fromUtf16(c.dl), foto);
        EXPECT_EQ(o.Decyzja, c.d) << QString::fromUtf16(c.szer).toStdString();
        const QString tekst = QString::fromUtf16(c.tekst);
        EXPECT_TRUE(tekst.isEmpty() ? o.Tekst.isEmpty() : o.Tekst.startsWith(tekst)) << o.Tekst.toStdString();
    }
    // With no photo position the decision is Nic, whatever the card holds.
    EXPECT_EQ(OcenPolozenieZdjecia(QString(), QString(), std::nullopt).Decyzja, TDecyzjaPolozenia::Nic);
}
