// The card list as a spreadsheet file: UTF-8 with a byte-order mark (so spreadsheet programs
// read the Polish letters), ";" between fields, CR LF between rows, a header row of the card's
// stored property names.
#pragma once

#include "Records.h"

#include <QByteArray>
#include <QString>

// True when a spreadsheet would read the field as a formula: it begins with "=", "+", "-" or "@"
// (after any leading tabs, line breaks or blanks), or with a tab or line break before other text.
// A plain number such as "-20,5" is not one.
bool PoleWygladaNaFormule(const QString& value);
// One field, quoted (with inner quotes doubled) when it holds a ";", a quote or a line break; a
// field that looks like a formula is written as text: a leading apostrophe, and quoted.
QString PoleCsv(const QString& value);
QByteArray KartyCsv(const TToDoList& cards);
