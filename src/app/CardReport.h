// The printable report of one inspection card: its fields, the bridge from the dictionary (with
// the card's distance from it), its photos two to a row in boxes of one size and the list of
// its documents ("Dokument n"), on A4 pages with page numbers and the date
// of printing. Written with Qt's own PDF writer through the checked atomic file.
#pragma once

#include "Records.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

struct TZdjecieRaportu {
    int Slot = 0;        // 1..6
    QString Nazwa;       // the blob name
    QImage Obraz;        // null when it could not be fetched
    QString Blad;        // why, when Obraz is null
};

struct TDokumentRaportu {
    int Slot = 0;
    QString Nazwa;
};

struct TRaportKarty {
    TToDo Karta;
    QString Inicjaly;
    QString ImieNazwisko;
    std::optional<TZRM> Most;  // the dictionary's entry with the card's JNI
    QList<TZdjecieRaportu> Zdjecia;
    QList<TDokumentRaportu> Dokumenty;
    QDateTime Wydruk;
};

// "JNI … nie występuje w słowniku": the bridge section's text when the card's JNI is not in
// the dictionary.
QString TekstBrakuObiektu(const QString& jni);

// Height to width of the box every report photo is laid in.
inline constexpr double ProporcjaRamkiZdjecia = 0.75;
// The photo fitted (proportions kept) and centred in a white box of `ramka`; a grey box
// for a photo that could not be fetched.
QImage RamkaZdjecia(const QImage& obraz, const QSize& ramka);

// A slot holds a photo when its name ends with "jpg" (any case); other non-blank names are documents.
bool JestZdjeciem(const QString& blobName);
// The card's photo slots (without pictures yet) and document slots, in slot order.
void PodzielZalaczniki(const TToDo& card, QList<TZdjecieRaportu>& photos, QList<TDokumentRaportu>& documents);
// "Karta_<Id>_<yyyy-mm-dd>.pdf"
QString NazwaPlikuRaportu(int id, const QDate& day);
// The card's coordinate text as "decimal (d°m's.ss")", or the text itself when it is no number.
QString WspolrzednaRaportu(const QString& text);

// Writes the report; throws TAppError naming the file when it cannot be written (the earlier
// file, if any, stays). Needs a QGuiApplication (fonts).
void ZapiszRaportPdf(const TRaportKarty& raport, const QString& path);
