// Realistic synthetic data for the demo installation: bridges of the Świętokrzyskie and Małopolska
// roads, a dozen inspection cards, the road-number list and a small instructions PDF.
// Deterministic, so two provisioning runs produce the same installation.
#pragma once

#include "Records.h"

#include <QByteArray>
#include <QStringList>

namespace DemoData {

QStringList Drogi();
// `count` lines of the dictionary text file (19 fields, ";"), as text.
QStringList ZrmLines(int count);
// The cards to store (Id left 0; the store numbers them).
QList<TToDo> Cards();
// The first line of wersja.txt: the newest version, without "v.".
QByteArray VersionFile();
// A one-page PDF with short instructions.
QByteArray InstructionsPdf();

// Attachments of the first demo card: a photo (PNG data under a ".jpg" name, as the program
// sends photos) in slot 1 and an inspection report PDF in slot 2.
struct TZalacznikDemo {
    QString Blob;
    QByteArray Dane;
};
QList<TZalacznikDemo> Zalaczniki();

}  // namespace DemoData
