// Moving attachments between the device and the container, without any window: the kinds of
// attachment names, the check that a slot's name is safe as a local file name, uploads of a
// picked file or a picture, blanking, fetching a picture, and the local picture files
// (thumbnails, placeholders) the attachment screens keep.
#pragma once

class QImageReader;

#include "Config.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

enum class TRodzajPliku { Brak, PDF, XLS, DOC, JPG };

// The kind by the trimmed name's ending, compared without regard to case.
TRodzajPliku RodzajPliku(const QString& name);

// Why `name` cannot be used as a local file name (it could lead outside the folder it is meant
// for, or names no file at all); empty when it can. Plain names, Polish letters and spaces
// included, are fine.
QString PowodOdmowyNazwy(const QString& name);
// Throws TAppError with a Polish message when the name is refused.
void SprawdzNazwePliku(const QString& name);

struct TWynikWysylki {
    bool Ok = false;
    QString Nazwa;      // {Typ}{id}, without the extension
    QString Blob;       // Nazwa + extension
    QString Komunikat;  // the service's status text when !Ok
    int Status = 0;     // the HTTP status; 0 or 500 when nothing was answered
    // Worth trying again later: no connection, a transport failure or a fault of the service.
    bool BrakUslugi() const { return !Ok && (Status == 0 || Status >= 500 || Status == 408 || Status == 429); }
};

// The client every attachment transfer uses: the program's account, HTTPS by default, 30 s.
struct TKlientZalacznikow {
    TStorageConnection Polaczenie;
    int CzasOczekiwania = 30;
    // Asked during every transfer, also about once a second while nothing moves: (bytes so far,
    // total or -1); false ends the transfer within about a second (an "Anuluj" of the window).
    std::function<bool(qint64, qint64)> Postep;
};

// Uploads the bytes of a local file under `nazwa` + `rozszerzenie`. A file that cannot be read
// throws TAppError (nothing is sent then).
TWynikWysylki WyslijPlikZalacznika(const TKlientZalacznikow& klient, const QString& sciezka, const QString& nazwa,
                                   const QString& rozszerzenie);
// Uploads `obraz` encoded as PNG under `nazwa` + ".jpg" (readers decode by content).
TWynikWysylki WyslijObrazZalacznika(const TKlientZalacznikow& klient, const QImage& obraz, const QString& nazwa);
// Uploads a photo's JPEG bytes as they are (its EXIF, a position among it, kept) under
// `nazwa` + ".jpg".
TWynikWysylki WyslijZdjecieZalacznika(const TKlientZalacznikow& klient, const QByteArray& jpeg, const QString& nazwa);
// Overwrites the blob `blob` with `obraz` as PNG; the name stays in the container.
TWynikWysylki ZaslepZalacznik(const TKlientZalacznikow& klient, const QImage& obraz, const QString& blob);
// Fetches the blob and decodes it as a picture by its content. Failure: a null image and the
// service's status text (or the reason it is not a picture) in `komunikat`.
QImage PobierzObrazZalacznika(const TKlientZalacznikow& klient, const QString& blob, QString& komunikat);

// The largest picture the program decodes, in pixels; a file may declare any size, and the
// decode of one declaring 30000 × 30000 would hold the window for seconds and fill memory.
inline constexpr qint64 NajwiekszyObrazPikseli = 100'000'000;
// Decodes the picture of `reader` (by its content) after reading its declared size: a null
// image and a Polish reason in `powod` naming `nazwa` when it is larger than the bound (with
// its size), when it is not a picture ("nie jest obrazem") or when it cannot be read. One rule
// for thumbnails, the full view and the report.
QImage CzytajObraz(QImageReader& reader, const QString& nazwa, QString& powod);

// A picture decoded by content (a PNG under a ".jpg" name reads fine); null, with the reason
// in `powod` when given, as CzytajObraz.
QImage ObrazZDanych(const QByteArray& dane, QString* powod = nullptr, const QString& nazwa = {});
// The picture at `sciezka` decoded already scaled to fit `pudelko`, keeping its proportions;
// the full-size picture is never held. Throws TAppError when the file is not a readable picture.
QImage WczytajMiniaturePliku(const QString& sciezka, const QSize& pudelko);
// Writes `obraz` as JPEG (quality -1 = the library's default) through the atomic writer.
void ZapiszJpeg(const QString& sciezka, const QImage& obraz, int jakosc = -1);
QByteArray KodujJpeg(const QImage& obraz, int jakosc = -1);
QByteArray KodujPng(const QImage& obraz);

// Pictures of our own drawing: the 100×100 trash bin used for blanking, and the three 512×512
// placeholders of document thumbnails.
QImage ObrazKosza();
QImage ObrazZastepczy(TRodzajPliku rodzaj);
// The placeholder's file name for a document kind: "PDF.jpg", "EXCEL.jpg" or "WORD.jpg".
QString NazwaMiniaturyZastepczej(TRodzajPliku rodzaj);
// The path of the kind's placeholder in `folder`, written there first when it is missing or is
// no readable picture: a fresh installation has none until one is needed.
QString MiniaturaZastepcza(const QString& folder, TRodzajPliku rodzaj);

// The camera's resolution for the photo-quality setting: "1", "2", "3" give 640, 1024 and 2048
// pixels square; anything else 1024.
QSize RozdzielczoscFoto(const QString& jakosc);
