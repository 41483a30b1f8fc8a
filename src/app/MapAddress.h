// Web map addresses of a place given by its two coordinate texts.
#pragma once

#include <QString>

enum class TRodzajMapy { Mapa = 0, StreetView = 1, Satelita = 2 };

// The coordinate text as it goes into an address: ',' becomes '.', and every character other
// than a digit, '.', '-' or '+' is percent-encoded (UTF-8), so a text such as "50&x=1" or
// "50#" cannot change which page the address names.
QString WspolrzednaWAdresie(const QString& text);

// `host` is the maps service's base address (scheme and host, no trailing "/").
QString AdresMapy(const QString& host, TRodzajMapy rodzaj, const QString& szerokosc, const QString& dlugosc);
