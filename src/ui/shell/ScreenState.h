// Screen state shared by the window's pages: one value each per process.
#pragma once

#include "Settings.h"

#include <QChar>
#include <QString>

// The card in the editor is the card session's (TSesjaKarty::Id()).
struct TStanEkranu {
    int FCurrentIdZRM = 0;     // dictionary entry in its editor
    int FCurrentIdUpra = 0;    // permission record in its editor
    QChar NrPliku;             // attachment slot for the next photo or file
    quint8 UsuwanyNr = 0;      // attachment slot chosen for deletion
    QString UsuwanyPlik;       // blob name chosen for deletion
    QChar TrybSlownika;        // '1' dictionary opened from the settings page, '2' from the card editor
    QChar ZrodloFoto;          // '0' attachment page opened from the list, '1' from the editor
    QChar ZrodloPodgladu;      // '0' full view from the attachment page, '1' from the thumbnails
    int LiczbaKart = 0;        // rows put into the card list by its last fill
    int LiczbaZRM = 0;         // rows put into the dictionary list by its last fill
    // The device's last reported position, in degrees (owned by the location area).
    double GpsSzerokosc = 0;
    double GpsDlugosc = 0;
    bool GpsZgloszona = false; // a position has been reported during this run
    // The settings page's fields as they stand, kept by the settings area for the others
    // (separator, e-mail, photo quality, road numbers...).
    TUstawienia Ustawienia;
};
