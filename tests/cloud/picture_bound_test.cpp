// Pictures are measured before they are decoded: one declaring a huge size is refused at once
// with its size named, for the thumbnail and the full view alike; what is no picture says so.
#include "AttachmentTransfer.h"

#include "PlatformError.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

quint32 crc32(const QByteArray& data)
{
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data) {
        c ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A small real PNG whose header then declares `w` × `h`.
QByteArray pngDeclaring(quint32 w, quint32 h)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width, height ... CRC over type and data.
    qToBigEndian(w, png.data() + 16);
    qToBigEndian(h, png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 4 + 13)), png.data() + 29);
    return png;
}

}  // namespace

TEST(PictureBound, AHugeDeclaredSizeIsRefusedAtOnceWithItsSize)
{
    const QByteArray huge = pngDeclaring(30000, 30000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("duzy.jpg"));
    TestSupport::WriteFile(path, huge);

    QElapsedTimer t;
    t.start();
    QString why;
    EXPECT_TRUE(ObrazZDanych(huge, &why, QStringLiteral("duzy.jpg")).isNull());
    EXPECT_TRUE(why.contains(QStringLiteral("30000 × 30000"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("900 Mpx"))) << why.toStdString();
    try {
        WczytajMiniaturePliku(path, QSize(100, 100));
        ADD_FAILURE() << "no refusal";
    } catch (const TAppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("30000 × 30000"))) << e.message().toStdString();
    }
    EXPECT_LT(t.elapsed(), 1000) << "measured, not decoded";
}

TEST(PictureBound, WithinTheBoundItDecodesAndNonPicturesSaySo)
{
    QString why;
    const QImage ok = ObrazZDanych(pngDeclaring(8, 8), &why, QStringLiteral("maly.jpg"));
    EXPECT_FALSE(ok.isNull()) << why.toStdString();
    EXPECT_EQ(ok.size(), QSize(8, 8));

    EXPECT_TRUE(ObrazZDanych("%PDF-1.4 to nie obraz", &why, QStringLiteral("dok.jpg")).isNull());
    EXPECT_EQ(why, QStringLiteral("Plik dok.jpg nie jest obrazem."));
}
