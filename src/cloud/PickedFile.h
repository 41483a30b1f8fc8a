// What the attachment file picker accepts and what a picked file becomes in a slot: the
// picture kinds the photo slots show (JPEG and PNG) and the document kinds, decided by the
// name's ending and, for pictures, by the content too, before anything is sent.
//
// A PNG is converted: it goes up as JPEG under the slot's ".jpg" name, so the thumbnails, the
// report and every other reader of the shared table meet one picture kind. Transparent parts
// are laid on white.
#pragma once

#include "Location.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// The picker's filter in the "label|patterns|" form of TWyborPliku: pictures, PDF, Excel, Word,
// all accepted kinds together, and "Wszystkie pliki" (a kind that cannot go in is then
// explained instead of being silently ignored).
QString FiltrZalacznikow();
// The entry of FiltrZalacznikow selected at open (1-based): all accepted kinds.
int IndeksFiltraZalacznikow();

struct TPlikZalacznika {
    QString Odmowa;        // non-empty: the file cannot go into a slot; the Polish reason to show
    QString Rozszerzenie;  // the slot name's ending: ".jpg", ".pdf", ".xlsx", ".xls", ".docx", ".doc"
    bool Zdjecie = false;
    bool Przekonwertowany = false;  // a PNG (or a PNG under a JPEG name) made JPEG
    // For pictures: the bytes to send (the file's own for a JPEG, the converted JPEG for a
    // PNG). Documents are sent from the file as they are: empty here.
    QByteArray Dane;
};

// Decides a picked file's kind by its ending and, for pictures, checks that the content is a
// picture that decodes whole. Documents are not opened here: the application that shows them
// judges their content.
TPlikZalacznika OcenPlikZalacznika(const QString& path);

// A picture as JPEG bytes with `pozycja` (when known) written into its EXIF GPS tags, for a
// camera photo before it goes up, so its place survives outside the program.
QByteArray ZdjecieZPolozeniem(const QImage& obraz, const std::optional<TPozycja>& pozycja, int jakosc = -1);
