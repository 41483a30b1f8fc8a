// Degrees-minutes-seconds text and the program-wide decimal separator used to read coordinates.
#pragma once

#include <QChar>
#include <QString>

// d°m's.ss" with no carry; each non-zero part of a negative value carries its own sign. A value
// outside ±180 (or not finite) gives a Polish sentence saying it is not a coordinate.
QString FormatujDMS(double v);

// The program-wide decimal separator: the locale's until something sets it (the "2"
// separator setting switches it to a comma for the rest of the run).
QChar ProgramDecimalSeparator();
void SetProgramDecimalSeparator(QChar c);

// Reads a decimal number written with the program-wide separator; throws TAppError when the
// text is not such a number.
double StrToFloat(const QString& text);
