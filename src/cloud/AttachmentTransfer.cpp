/*
 * Carries attachments between local files, in-memory pictures and the attachment container. Each
 * transfer builds its own Azure client from a TKlientZalacznikow and turns the client's answer
 * into a TWynikWysylki or a decoded picture. Names are checked before they become local file
 * names. Every picture decode goes through CzytajObraz, which refuses oversize pictures before
 * anything is allocated. The bin and document placeholder pictures are drawn here, and placeholder
 * files are written when needed. Local, encoding and decoding failures throw TAppError, while
 * refusals by the service come back as status and text.
 */
#include "AttachmentTransfer.h"

#include "AzureClient.h"
#include "FileUtil.h"
#include "PlatformError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <memory>

namespace {

// A plain case-insensitive suffix test that needs no dot, so "a.XLSX" is an XLS name and so is any
// name merely ending in those letters.
bool konczySie(const QString& name, const char* ending)
{
    return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

// The client gets the connection, HTTPS and the timeout in seconds, and the progress callback is
// handed on so every request of this transfer reports to it.
std::unique_ptr<TAzureClient> klientAzure(const TKlientZalacznikow& k)
{
    auto client = std::make_unique<TAzureClient>(k.Polaczenie, apHTTPS, k.CzasOczekiwania);
    client->SetProgress(k.Postep);
    return client;
}

// `dane` is taken by value because QBuffer wraps a non-const QByteArray. UploadBlobNew sends
// straight from that buffer's bytes.
TWynikWysylki wyslij(const TKlientZalacznikow& klient, QByteArray dane, const QString& blob)
{
    TWynikWysylki w;
    w.Blob = blob;
    QBuffer strumien(&dane);
    strumien.open(QIODevice::ReadOnly);
    TAzureResponseInfo info;
    // UploadStream catches every exception and reports it as not Ok with status 500, so wyslij
    // does not throw for service or transport errors.
    w.Ok = klientAzure(klient)->UploadBlobNew(KontenerZalacznikow(), strumien, blob, info);
    w.Status = info.StatusCode;
    if (!w.Ok)
        w.Komunikat = info.StatusMsg;
    return w;
}

}  // namespace

// " Plan.XLSX " is XLS after trimming. "foto.jpeg" is Brak, because only the ending "jpg" counts
// as JPG.
TRodzajPliku RodzajPliku(const QString& name)
{
    const QString n = name.trimmed();
    if (konczySie(n, "pdf"))
        return TRodzajPliku::PDF;
    if (konczySie(n, "xlsx") || konczySie(n, "xls"))
        return TRodzajPliku::XLS;
    if (konczySie(n, "docx") || konczySie(n, "doc"))
        return TRodzajPliku::DOC;
    if (konczySie(n, "jpg"))
        return TRodzajPliku::JPG;
    return TRodzajPliku::Brak;
}

QString PowodOdmowyNazwy(const QString& name)
{
    // Slot names come from the shared card table, which other tools also write: a name must
    // stay a plain file name inside the folder it is written to.
    if (name.trimmed().isEmpty())
        return QStringLiteral("nazwa jest pusta");
    // Characters are checked in order, and the first refused one decides the reason, so "a/b:c"
    // reports the slash.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return QStringLiteral("nazwa zawiera znaki sterujące");
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("nazwa zawiera ukośnik");
        if (c == QLatin1Char(':'))
            return QStringLiteral("nazwa zawiera dwukropek (np. literę dysku)");
        if (QStringLiteral("<>\"|?*").contains(c))
            return QStringLiteral("nazwa zawiera znak niedozwolony w nazwach plików");
    }
    // The dot tests use the trimmed name, so " . " is refused. Any "..", as in "a..b.pdf", refuses
    // the whole name.
    const QString t = name.trimmed();
    if (t.contains(QLatin1String("..")) || t == QLatin1String("."))
        return QStringLiteral("nazwa zawiera \"..\"");
    // Names of devices on Windows, with any extension, are not files there; the serial and
    // printer ports also answer to the superscript digits ¹ ² ³ and to 0.
    static const QRegularExpression urzadzenie(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\u00B9\u00B2\u00B3]|LPT[0-9\u00B9\u00B2\u00B3])(\\..*)?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // "nul.txt" and "Com1" are refused. "COM10" and "console.pdf" pass, since the pattern takes
    // one digit after COM or LPT and allows an extension only after a dot.
    if (urzadzenie.match(t).hasMatch())
        return QStringLiteral("nazwa jest nazwą urządzenia systemu");
    // An empty reason means the name is accepted, and SprawdzNazwePliku depends on exactly that.
    return {};
}

void SprawdzNazwePliku(const QString& name)
{
    const QString powod = PowodOdmowyNazwy(name);
    if (!powod.isEmpty())
        throw TAppError(QStringLiteral("Nazwa pliku załącznika \"%1\" nie może być użyta jako nazwa pliku na tym "
                                       "urządzeniu: %2.\r\nŻaden plik nie został zapisany.")
                            .arg(name, powod));
}

// The file is opened before any client exists, so an unreadable file throws before a request is
// made. An empty file comes back not Ok with status 500 and "Stream is empty". Files over 4 MiB go
// up in blocks.
TWynikWysylki WyslijPlikZalacznika(const TKlientZalacznikow& klient, const QString& sciezka, const QString& nazwa,
                                   const QString& rozszerzenie)
{
    QFile plik(sciezka);
    if (!plik.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(sciezka, plik.errorString()));
    // Streamed from the file (in blocks when large), never read whole into memory.
    TWynikWysylki w;
    // The caller supplies `rozszerzenie` with its dot, and it is appended unchanged.
    w.Blob = nazwa + rozszerzenie;
    w.Nazwa = nazwa;
    TAzureResponseInfo info;
    w.Ok = klientAzure(klient)->UploadBlobNew(KontenerZalacznikow(), plik, w.Blob, info);
    w.Status = info.StatusCode;
    if (!w.Ok)
        w.Komunikat = info.StatusMsg;
    return w;
}

QByteArray KodujPng(const QImage& obraz)
{
    QByteArray dane;
    QBuffer b(&dane);
    b.open(QIODevice::WriteOnly);
    // A failed encode throws, so nothing is uploaded in its place.
    if (!obraz.save(&b, "PNG"))
        throw TAppError(QStringLiteral("Nie można zakodować obrazu."));
    return dane;
}

TWynikWysylki WyslijObrazZalacznika(const TKlientZalacznikow& klient, const QImage& obraz, const QString& nazwa)
{
    TWynikWysylki w = wyslij(klient, KodujPng(obraz), nazwa + QStringLiteral(".jpg"));
    w.Nazwa = nazwa;
    return w;
}

TWynikWysylki WyslijZdjecieZalacznika(const TKlientZalacznikow& klient, const QByteArray& jpeg, const QString& nazwa)
{
    TWynikWysylki w = wyslij(klient, jpeg, nazwa + QStringLiteral(".jpg"));
    w.Nazwa = nazwa;
    return w;
}

TWynikWysylki ZaslepZalacznik(const TKlientZalacznikow& klient, const QImage& obraz, const QString& blob)
{
    // `blob` is used unchanged, with no extension added, so the existing blob of that slot is
    // overwritten in place.
    return wyslij(klient, KodujPng(obraz), blob);
}

QImage CzytajObraz(QImageReader& reader, const QString& nazwa, QString& powod)
{
    const QSize rozmiar = reader.size();
    // The declared size comes from the header before any decoding, and the product is taken in 64
    // bits so it cannot overflow int. Example: 12000 × 9000 = 108,000,000 pixels, over the bound,
    // reported as "108 Mpx" against "100 Mpx". An unknown size skips this test.
    if (rozmiar.isValid() && qint64(rozmiar.width()) * rozmiar.height() > NajwiekszyObrazPikseli) {
        powod = QStringLiteral("Obraz %1 ma %2 × %3 pikseli (%4 Mpx), a program otwiera obrazy do %5 Mpx.")
                    .arg(nazwa)
                    .arg(rozmiar.width())
                    .arg(rozmiar.height())
                    .arg(qint64(rozmiar.width()) * rozmiar.height() / 1'000'000)
                    .arg(NajwiekszyObrazPikseli / 1'000'000);
        return {};
    }
    // Within the bound the reader's own allocation limit must not refuse it (as "not a picture").
    reader.setAllocationLimit(static_cast<int>(NajwiekszyObrazPikseli * 4 / (1024 * 1024) + 64));
    QImage obraz = reader.read();
    if (obraz.isNull()) {
        // Only unsupported-format and invalid-data errors are reported as "not a picture". Device
        // and other errors quote the reader's own text.
        const bool toNieObraz = reader.error() == QImageReader::UnsupportedFormatError ||
                                reader.error() == QImageReader::InvalidDataError;
        powod = toNieObraz ? QStringLiteral("Plik %1 nie jest obrazem.").arg(nazwa)
                           : QStringLiteral("Nie można odczytać obrazu %1: %2").arg(nazwa, reader.errorString());
    }
    return obraz;
}

QImage ObrazZDanych(const QByteArray& dane, QString* powod, const QString& nazwa)
{
    QBuffer b;
    b.setData(dane);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    r.setDecideFormatFromContent(true);
    QString why;
    // `why` is a local, so a null `powod` is allowed. After a good decode an empty reason is
    // written back.
    QImage obraz = CzytajObraz(r, nazwa, why);
    if (powod)
        *powod = why;
    return obraz;
}

QImage PobierzObrazZalacznika(const TKlientZalacznikow& klient, const QString& blob, QString& komunikat)
{
    // The whole blob is held in memory before decoding, within the client's in-memory download
    // bound.
    QBuffer strumien;
    strumien.open(QIODevice::ReadWrite);
    TAzureResponseInfo info;
    // This picks DownloadBlob's QBuffer overload, which catches nothing, so a transport failure or
    // a refused name throws out of here rather than landing in `komunikat`.
    if (!klientAzure(klient)->DownloadBlob(KontenerZalacznikow(), blob, info, strumien)) {
        komunikat = info.StatusMsg;
        return {};
    }
    // After a good download, `komunikat` receives CzytajObraz's reason, which is empty when the
    // picture decoded.
    return ObrazZDanych(strumien.data(), &komunikat, blob);
}

QImage WczytajMiniaturePliku(const QString& sciezka, const QSize& pudelko)
{
    QImageReader r(sciezka);
    r.setDecideFormatFromContent(true);
    r.setAutoTransform(true);
    // The fast decoder path: a thumbnail this small shows no difference.
    r.setQuality(25);
    const QSize pelny = r.size();
    if (pelny.isValid() && !pelny.isEmpty())
        r.setScaledSize(pelny.scaled(pudelko, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QString powod;
    QImage obraz = CzytajObraz(r, QFileInfo(sciezka).fileName(), powod);
    if (obraz.isNull())
        throw TAppError(QStringLiteral("Nie można wczytać miniatury %1: %2").arg(sciezka, powod));
    return obraz;
}

QByteArray KodujJpeg(const QImage& obraz, int jakosc)
{
    QByteArray dane;
    QBuffer b(&dane);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "JPEG");
    // A quality of -1 leaves the writer at its default.
    w.setQuality(jakosc);
    if (!w.write(obraz))
        throw TAppError(QStringLiteral("Nie można zakodować obrazu jako JPEG: %1").arg(w.errorString()));
    return dane;
}

void ZapiszJpeg(const QString& sciezka, const QImage& obraz, int jakosc)
{
    WriteFileAtomic(sciezka, KodujJpeg(obraz, jakosc));
}

QImage ObrazKosza()
{
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 4));
    p.setBrush(QColor(0xb0, 0xb0, 0xb0));
    // All three rectangles use the same pen and fill, on a 100 × 100 white canvas.
    p.drawRect(QRectF(25, 30, 50, 60));       // the bin
    p.drawRect(QRectF(18, 20, 64, 10));       // its lid
    p.drawRect(QRectF(42, 12, 16, 8));        // the handle
    for (int x : {38, 50, 62})
        p.drawLine(x, 40, x, 80);
    return img;
}

QImage ObrazZastepczy(TRodzajPliku rodzaj)
{
    QString napis;
    QColor kolor;
    switch (rodzaj) {
    case TRodzajPliku::PDF: napis = QStringLiteral("PDF"); kolor = QColor(0xc6, 0x28, 0x28); break;
    case TRodzajPliku::XLS: napis = QStringLiteral("XLSX"); kolor = QColor(0x1e, 0x7b, 0x45); break;
    case TRodzajPliku::DOC: napis = QStringLiteral("DOCX"); kolor = QColor(0x1f, 0x55, 0xa8); break;
    default: napis = QStringLiteral("?"); kolor = Qt::gray; break;
    }
    // The canvas is white RGB32 with no alpha, since MiniaturaZastepcza stores it as JPEG.
    QImage img(512, 512, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner and the kind's name on a coloured band.
    QPainterPath kartka;
    kartka.moveTo(96, 32);
    kartka.lineTo(336, 32);
    kartka.lineTo(416, 112);
    kartka.lineTo(416, 480);
    kartka.lineTo(96, 480);
    kartka.closeSubpath();
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 10));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawPath(kartka);
    // These two lines outline the folded corner cut off between (336, 32) and (416, 112).
    p.drawLine(336, 32, 336, 112);
    p.drawLine(336, 112, 416, 112);
    p.setPen(Qt::NoPen);
    p.setBrush(kolor);
    p.drawRect(QRectF(56, 250, 400, 130));
    QFont f;
    f.setBold(true);
    f.setPixelSize(96);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text is centred in the same rectangle as the coloured band.
    p.drawText(QRectF(56, 250, 400, 130), Qt::AlignCenter, napis);
    return img;
}

QString NazwaMiniaturyZastepczej(TRodzajPliku rodzaj)
{
    switch (rodzaj) {
    case TRodzajPliku::PDF: return QStringLiteral("PDF.jpg");
    case TRodzajPliku::XLS: return QStringLiteral("EXCEL.jpg");
    case TRodzajPliku::DOC: return QStringLiteral("WORD.jpg");
    default: return {};
    }
}

QString MiniaturaZastepcza(const QString& folder, TRodzajPliku rodzaj)
{
    const QString path = folder + QLatin1Char('/') + NazwaMiniaturyZastepczej(rodzaj);
    // A missing file and a file that does not decode both read as null, so either is rewritten. A
    // good placeholder already there is kept.
    if (QImageReader(path).read().isNull()) {
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            throw TAppError(QStringLiteral("Nie można utworzyć folderu %1.").arg(folder));
        ZapiszJpeg(path, ObrazZastepczy(rodzaj));
    }
    return path;
}

QSize RozdzielczoscFoto(const QString& jakosc)
{
    if (jakosc == QLatin1String("1"))
        return {640, 640};
    if (jakosc == QLatin1String("3"))
        return {2048, 2048};
    // "2" reaches this default as well.
    return {1024, 1024};
}
