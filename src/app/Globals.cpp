/*
 * Defines the process-wide table name, user initials and permission record.
 */
#include "Globals.h"

QString NazwaTablicy;
QString Inicjaly;
TUpra UpraUzytkownika;
