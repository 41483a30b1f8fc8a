// What the attachment picker accepts: kinds by ending, pictures checked by content before upload.
#include "PhotoGps.h"
#include "PickedFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Encodes a 40 × 30 picture in the given format and returns its bytes. The transparent variant is
// filled with fully transparent black, so anything that drops the alpha channel without
// compositing would show a black picture.
QByteArray obraz(const char* format, bool przezroczysty = false)
{
    QImage img(40, 30, przezroczysty ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(przezroczysty ? QColor(0, 0, 0, 0) : QColor(Qt::blue));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}
}  // namespace

TEST(PickedFile, KindsByEndingAndPicturesByContent)
{
    QTemporaryDir dir;
    // The same encoded bytes serve several cases. `jpeg.left(40)` cuts a real JPEG short, giving a
    // file with a valid start and no complete picture.
    const QByteArray jpeg = obraz("JPG"), png = obraz("PNG");
    const struct {
        const char* name;
        QByteArray data;
        const char* ext;       // "" when refused
        // True only where the content is PNG, whatever the name says. "png pod nazwą.jpg" is
        // converted and "jpeg pod nazwą.png" is not, so conversion follows the bytes, not the
        // ending. Every accepted picture expects ".jpg", because what is uploaded is always JPEG.
        bool converted;
        const char16_t* why;   // part of the refusal
    } cases[] = {
        {"foto.jpg", jpeg, ".jpg", false, u""},
        {"FOTO.JPEG", jpeg, ".jpg", false, u""},
        {"zrzut.png", png, ".jpg", true, u""},
        {"zrzut.PNG", png, ".jpg", true, u""},
        {"png pod nazwą.jpg", png, ".jpg", true, u""},
        {"jpeg pod nazwą.png", jpeg, ".jpg", false, u""},
        {"raport.pdf", QByteArray("%PDF-1.4"), ".pdf", false, u""},
        {"tabela.XLSX", QByteArray("PK"), ".xlsx", false, u""},
        {"stara.xls", QByteArray("x"), ".xls", false, u""},
        {"opis.docx", QByteArray("PK"), ".docx", false, u""},
        {"opis.doc", QByteArray("x"), ".doc", false, u""},
        // A ".jpg" that is no picture is refused before anything is sent.
        {"faktura.jpg", QByteArray("%PDF-1.4 to jest PDF"), "", false, u"nie jest zdjęciem"},
        {"pusty.jpg", QByteArray(), "", false, u"plik jest pusty"},
        {"uciety.jpg", jpeg.left(40), "", false, u"nie jest zdjęciem"},
        {"zepsuty.png", QByteArray("\x89PNG\r\n\x1A\n") + QByteArray(50, 'x'), "", false, u"nie jest zdjęciem"},
        {"film.mp4", QByteArray("x"), "", false, u"„.mp4”"},
        {"zdjecie.heic", QByteArray("x"), "", false, u"Przyjmowane są zdjęcia JPEG"},
        {"bez_rozszerzenia", QByteArray("x"), "", false, u"plik bez rozszerzenia"},
    };
    // Each case is written to disk under its own name, so the evaluator sees both the ending in
    // the path and the real content.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        const TPlikZalacznika p = OcenPlikZalacznika(path);
        // A refused result is compared as an empty extension whatever `Rozszerzenie` holds, so
        // refused rows only need "" in the table.
        EXPECT_EQ(p.Rozszerzenie.isEmpty() || !p.Odmowa.isEmpty() ? QString() : p.Rozszerzenie, QString::fromUtf8(c.ext));
        EXPECT_EQ(p.Przekonwertowany, c.converted);
        // A non-empty expected ending marks an accepted case. A refused case must carry both the
        // reason fragment and the file's own name, e.g. "faktura.jpg".
        if (*c.ext) {
            EXPECT_TRUE(p.Odmowa.isEmpty()) << p.Odmowa.toStdString();
        } else {
            EXPECT_TRUE(p.Odmowa.contains(QString::fromUtf16(c.why))) << p.Odmowa.toStdString();
            EXPECT_TRUE(p.Odmowa.contains(QString::fromUtf8(c.name))) << p.Odmowa.toStdString();
        }
        if (p.Zdjecie && p.Odmowa.isEmpty()) {
            // What goes up is a JPEG that decodes to the picture picked.
            EXPECT_TRUE(p.Dane.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")));
            QImage img;
            ASSERT_TRUE(img.loadFromData(p.Dane));
            // Converted or not, the uploaded JPEG keeps the 40 × 30 size that `obraz` produced.
            EXPECT_EQ(img.size(), QSize(40, 30));
        }
    }
    // A path that was never written is refused with an open failure rather than treated as empty.
    // The name also contains a space.
    EXPECT_TRUE(OcenPlikZalacznika(dir.filePath(QStringLiteral("nie ma.jpg"))).Odmowa.contains(QStringLiteral("Nie można otworzyć")));
}

TEST(PickedFile, AJpegKeepsItsBytesAndPlaceAndATransparentPngLiesOnWhite)
{
    QTemporaryDir dir;
    // The photo's bytes carry an embedded position, like a phone picture.
    const QByteArray zGps = ZapiszGps(obraz("JPG"), TPozycja{50.87301, 20.6279});
    QFile f(dir.filePath(QStringLiteral("telefon.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zGps);
    f.close();
    const TPlikZalacznika p = OcenPlikZalacznika(f.fileName());
    // An accepted JPEG goes up byte for byte, not re-encoded, which is why the position read back
    // below survives.
    EXPECT_EQ(p.Dane, zGps);
    ASSERT_TRUE(OdczytajGpsZDanych(p.Dane));

    QFile g(dir.filePath(QStringLiteral("logo.png")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(obraz("PNG", true));
    g.close();
    QImage img;
    // The PNG is converted to JPEG. Pixel (5, 5) must be nearly white (grey above 240): the
    // transparent fill is laid over white rather than having its alpha dropped, which would leave
    // black.
    ASSERT_TRUE(img.loadFromData(OcenPlikZalacznika(g.fileName()).Dane));
    EXPECT_GT(qGray(img.pixel(5, 5)), 240);  // white, not black
}

TEST(PickedFile, TheFilterOffersPicturesDocumentsAndAllFiles)
{
    // The filter is "label|patterns" pairs followed by a closing '|', so splitting gives 2n + 1
    // pieces, the last one empty.
    const QStringList parts = FiltrZalacznikow().split(QLatin1Char('|'));
    ASSERT_EQ(parts.size() % 2, 1);  // pairs and the closing empty piece
    EXPECT_TRUE(parts.last().isEmpty());
    EXPECT_TRUE(parts.contains(QStringLiteral("Wszystkie pliki")));
    // The index is taken as one-based: pair n keeps its patterns at piece 2n − 1, e.g. index 1 →
    // parts[1]. Within that piece, patterns are separated by ';'.
    const QString wszystkieRodzaje = parts[2 * IndeksFiltraZalacznikow() - 1];
    for (const char* e : {"*.jpg", "*.jpeg", "*.png", "*.pdf", "*.xlsx", "*.xls", "*.docx", "*.doc"})
        EXPECT_TRUE(wszystkieRodzaje.split(QLatin1Char(';')).contains(QLatin1String(e))) << e;
}

TEST(PickedFile, ACameraPhotoCarriesTheKnownPosition)
{
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::red);
    // A QImage is encoded to JPEG with an optional position. Reading it back must match to within
    // 1e-5 degrees, here on a southern, eastern position with a negative latitude.
    const auto p = OdczytajGpsZDanych(ZdjecieZPolozeniem(img, TPozycja{-33.8568, 151.2153}));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->Szerokosc, -33.8568, 1e-5);
    EXPECT_NEAR(p->Dlugosc, 151.2153, 1e-5);
    // Without a position the result is still a JPEG, but no GPS can be read from it.
    const QByteArray bez = ZdjecieZPolozeniem(img, std::nullopt);
    EXPECT_TRUE(bez.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")));
    EXPECT_FALSE(OdczytajGpsZDanych(bez));
}
