// The device's position.
#pragma once

#include <QString>

// A simulated position for machines without a GPS: an NMEA log replayed at its recorded pace
// instead of the system's position source. Set once at start (command line); empty = none.
void UstawPlikNmea(const QString& path);
QString PlikNmea();
