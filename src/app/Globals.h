// Process-wide values shared by the data module and the window.
#pragma once

#include "Records.h"

#include <QString>

extern QString NazwaTablicy;     // name of the card table, read when the data module is made
extern QString Inicjaly;         // the user's initials, from the settings read
extern TUpra UpraUzytkownika;    // the signed-in user's permission record
