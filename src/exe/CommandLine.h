// The program's command line, read before anything of the window exists, so that the version and
// the help answer on a machine without a display.
#pragma once

#include <QString>
#include <QStringList>

struct TLiniaPolecen {
    bool Uruchom = true;  // false: print Tekst (KodWyjscia 0 to standard output, else to errors) and end
    int KodWyjscia = 0;   // 0 answered (version, help), 2 wrong call
    QString Tekst;
    QString PlikNmea;     // absolute path; empty = the system's position source
    QString AdresMap;     // the maps service's base address; empty = the compiled-in one
};

// Arguments as given, the program's name first (on Windows read as UTF-16, so Polish file names
// survive).
QStringList ArgumentyProgramu(int argc, char** argv);

TLiniaPolecen CzytajLiniePolecen(const QStringList& argumenty);

// Writes the answer where the caller can see it (on Windows the console of the calling shell).
void WypiszOdpowiedz(const TLiniaPolecen& linia);
