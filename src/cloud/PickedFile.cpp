/*
 * Judges a picked attachment file and prepares picture bytes for upload. OcenPlikZalacznika sorts
 * by the name's ending first. Documents get only their ending back and are never opened. Pictures
 * are read, matched to JPEG or PNG by their leading bytes, and decoded whole. A JPEG keeps its own
 * bytes, while anything else that decodes (a PNG, also one named ".jpg") is laid on white by
 * naBialym and re-encoded through KodujJpeg, the same path ZdjecieZPolozeniem uses for camera
 * photos before GPS tags are written.
 */
#include "PickedFile.h"

#include "AttachmentTransfer.h"
#include "FileUtil.h"
#include "PhotoGps.h"
#include "PlatformError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
const QString kZdjecia = QStringLiteral("*.jpg;*.jpeg;*.png");
const QString kDokumenty = QStringLiteral("*.pdf;*.xlsx;*.xls;*.docx;*.doc");

QString przyjmowane()
{
    return QStringLiteral("zdjęcia JPEG (.jpg, .jpeg) i PNG (.png) oraz dokumenty PDF (.pdf), Excel (.xlsx, .xls) "
                          "i Word (.docx, .doc)");
}

// The picture format by the first bytes, whatever the name says.
QByteArray formatZTresci(const QByteArray& d)
{
    // Only the signature decides: a ".png" file holding JPEG bytes is read as JPEG, and an empty
    // result rejects the file as no picture.
    if (d.startsWith(QByteArrayLiteral("\xFF\xD8\xFF")))
        return QByteArrayLiteral("jpeg");
    if (d.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1A\n")))
        return QByteArrayLiteral("png");
    return {};
}

QImage naBialym(const QImage& obraz)
{
    // Opaque pictures pass untouched; otherwise painting onto a white RGB32 canvas blends each
    // partly transparent pixel with white, since the JPEG made from it has no alpha.
    if (!obraz.hasAlphaChannel())
        return obraz;
    QImage out(obraz.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, obraz);
    p.end();
    return out;
}
}  // namespace

QString FiltrZalacznikow()
{
    return QStringLiteral("Zdjęcia i dokumenty|") + kZdjecia + QLatin1Char(';') + kDokumenty +
           QStringLiteral("|Zdjęcia (JPEG, PNG)|") + kZdjecia +
           QStringLiteral("|Dokumenty PDF|*.pdf|Arkusze Excel|*.xlsx;*.xls|Dokumenty Word|*.docx;*.doc"
                          "|Wszystkie pliki|*|");
}

// Index 1 selects the first entry of FiltrZalacznikow, "Zdjęcia i dokumenty", which combines all
// accepted kinds.
int IndeksFiltraZalacznikow() { return 1; }

TPlikZalacznika OcenPlikZalacznika(const QString& path)
{
    TPlikZalacznika w;
    const QString nazwa = QFileInfo(path).fileName();
    const QString sufiks = QFileInfo(path.trimmed()).suffix().toLower();
    const bool zdjecie = sufiks == QLatin1String("jpg") || sufiks == QLatin1String("jpeg") || sufiks == QLatin1String("png");
    if (!zdjecie) {
        for (const char* e : {"pdf", "xlsx", "xls", "docx", "doc"})
            if (sufiks == QLatin1String(e)) {
                // A document is accepted on its ending alone: "Raport.XLSX" gives ".xlsx", with
                // Zdjecie false and Dane empty.
                w.Rozszerzenie = QLatin1Char('.') + sufiks;
                return w;
            }
        w.Odmowa = QStringLiteral("Plik „%1” nie może trafić do załącznika: %2 to nie jest rodzaj pliku, który "
                                  "mieści się w karcie. Przyjmowane są %3.")
                       .arg(nazwa, sufiks.isEmpty() ? QStringLiteral("plik bez rozszerzenia")
                                                    : QStringLiteral("„.%1”").arg(sufiks),
                            przyjmowane());
        return w;
    }
    w.Zdjecie = true;
    // Every picture, PNG included, gets ".jpg" because what is sent is always JPEG; on the
    // rejections below these fields stay set, so only a non-empty Odmowa tells the caller no.
    w.Rozszerzenie = QStringLiteral(".jpg");
    const QString nieObraz = QStringLiteral("Plik „%1” nie jest zdjęciem, które da się odczytać (%2), więc nie został "
                                            "wysłany. Sprawdź, czy to właściwy plik.");
    QFile f;
    QString why;
    if (!OpenRegularFile(f, path, &why)) {
        w.Odmowa = QStringLiteral("Nie można otworzyć pliku „%1”: %2").arg(nazwa, why);
        return w;
    }
    const QByteArray dane = f.readAll();
    f.close();
    const QByteArray format = formatZTresci(dane);
    if (dane.isEmpty() || format.isEmpty()) {
        w.Odmowa = nieObraz.arg(nazwa, dane.isEmpty() ? QStringLiteral("plik jest pusty")
                                                      : QStringLiteral("to nie jest JPEG ani PNG"));
        return w;
    }
    // Decoded whole: a cut or damaged picture would fail later in the thumbnails and the report.
    QBuffer b;
    b.setData(dane);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b, format);
    QImage obraz = r.read();
    if (obraz.isNull()) {
        w.Odmowa = nieObraz.arg(nazwa, r.errorString());
        return w;
    }
    // Worked case: "mapa.jpg" whose bytes are PNG gets format "png", skips this branch and is
    // converted, with Przekonwertowany true.
    if (format == "jpeg") {
        w.Dane = dane;  // sent as it is: its EXIF data (the photo's place) stays
        return w;
    }
    w.Przekonwertowany = true;
    w.Dane = KodujJpeg(naBialym(obraz));
    return w;
}

QByteArray ZdjecieZPolozeniem(const QImage& obraz, const std::optional<TPozycja>& pozycja, int jakosc)
{
    QByteArray jpeg = KodujJpeg(naBialym(obraz), jakosc);
    if (pozycja)
        jpeg = ZapiszGps(jpeg, *pozycja);
    return jpeg;
}
