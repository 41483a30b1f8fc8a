// The look shared by all pages: lawn-green tool bars, yellow caption buttons, teal data texts
// and deep-pink initials. Widgets are marked with a property and one style sheet paints them.
#pragma once

#include <QRgb>
#include <QString>

class QWidget;

namespace Wyglad {

inline constexpr QRgb ZielenPasow = 0xFF7CFC00;   // lawn green
inline constexpr QRgb ZoltyPrzycisk = 0xFFFFFF00;  // yellow
inline constexpr QRgb TekstDanych = 0xFF008080;    // teal
inline constexpr QRgb Inicjaly = 0xFFFF1493;       // deep pink
inline constexpr int WysokoscPaska = 48;

QString ArkuszStylu();

void JakoPasek(QWidget* bar);
void JakoPrzyciskOpisany(QWidget* button);
void JakoTekstDanych(QWidget* field);
void JakoInicjaly(QWidget* field);

}  // namespace Wyglad
