// The look shared by all pages: lawn-green tool bars, yellow caption buttons, teal data texts
// and deep-pink initials. Set through palettes and fonts, which cost nothing at start, and
// icons drawn here rather than looked up in a desktop theme.
#pragma once

#include <QIcon>
#include <QRgb>

class QWidget;

enum class TIkona { Wstecz, Dodaj, Odswiez, Info, Zapisz, Usun, Ustawienia, Dalej, Udostepnij };

namespace Wyglad {

inline constexpr QRgb ZielenPasow = 0xFF7CFC00;   // lawn green
inline constexpr QRgb ZoltyPrzycisk = 0xFFFFFF00;  // yellow
inline constexpr QRgb TekstDanych = 0xFF008080;    // teal
inline constexpr QRgb Inicjaly = 0xFFFF1493;       // deep pink
inline constexpr int WysokoscPaska = 48;

void JakoPasek(QWidget* bar);
void JakoPrzyciskOpisany(QWidget* button);
void JakoTekstDanych(QWidget* field);
void JakoInicjaly(QWidget* field);
void JakoTytul(QWidget* label);
void JakoPodpowiedz(QWidget* label);

// The icon of a tool-bar button (drawn once, then shared).
QIcon Ikona(TIkona ikona);

}  // namespace Wyglad
