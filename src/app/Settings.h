// The user's settings: three per-user values (password, card table name, user ID), five keys of
// setup.ini (section "Ogolne") and the road-number list drogi.txt, all in the current directory.
// TUstawienia is the settings page's working copy.
#pragma once

#include <QString>
#include <QStringList>

struct TUstawienia {
    QString Haslo;          // per-user value F
    QString Tablica;        // per-user value F_Tab
    QString IdUzytkownika;  // per-user value F_Id
    QString Imie;           // "imie"
    QString Nazwisko;       // "nazwisko"
    QString Jakosc;         // "jakosc": "1", "2", "3"
    QString Separat;        // "separat": "1" comma, "2" dot
    QString Email;          // "email"
    QStringList Drogi;      // lines of drogi.txt

    friend bool operator==(const TUstawienia&, const TUstawienia&) = default;
};

// Base of the per-user value names: the executable's file name (e.g. "AzureZRM2.exe").
QString ExeValueName();
void SetExeValueName(const QString& name);

// Current directory + "/setup.ini" ("S"), "/zrm.txt" ("M"), "/drogi.txt" ("D"), "/mosty.db" ("X");
// any other code gives an empty text.
QString SciezkaPliku(const QString& code);

QString CzytajHaslo();
QString CzytajTablice();
QString CzytajId();
void ZapiszHaslo(const QString& value);
void ZapiszTablice(const QString& value);
void ZapiszId(const QString& value);

// First character of each name, trimmed, kept as two single-byte characters.
QString ObliczInicjaly(const QString& imie, const QString& nazwisko);

// Reads all three stores and sets the global Inicjaly. A missing drogi.txt is an empty list.
TUstawienia WczytajUstawienia();
// Writes setup.ini, drogi.txt (each atomically) and the three per-user values. A single-line
// value holding a line break is refused before anything is written. Throws TAppError naming
// the field, file or value that could not be written.
void ZapiszUstawienia(const TUstawienia& s);

// Throws TAppError naming the first single-line field that holds a line break: written into
// setup.ini it would start keys or sections of its own.
void SprawdzJednowierszowe(const TUstawienia& s);
// The same check for one value shown under `label`.
void SprawdzJednowierszowe(const QString& label, const QString& value);

QStringList CzytajDrogi(const QString& path);
void ZapiszDrogi(const QString& path, const QStringList& lines);
