// The card list as a spreadsheet file: UTF-8 with a byte-order mark (so spreadsheet programs
// read the Polish letters), ";" between fields, CR LF between rows, a header row of the card's
// stored property names.
#pragma once

#include "Records.h"

#include <QByteArray>
#include <QString>

// One field, quoted (with inner quotes doubled) when it holds a ";", a quote or a line break.
QString PoleCsv(const QString& value);
QByteArray KartyCsv(const TToDoList& cards);
