// Whole numbers typed by people or kept as text in records, and the cards' coordinates.
#pragma once

#include <QString>
#include <optional>

// A decimal whole number with an optional sign; surrounding blanks are allowed, nothing else.
std::optional<int> TryStrToInt(const QString& text);
// The same; throws TAppError with a Polish message when the text is not such a number.
int StrToInt(const QString& text);

// A coordinate in degrees as cards keep it: an optional sign, digits and at most one decimal
// separator, which may be a comma or a dot whatever the system's number format says (cards come
// from devices with either). Surrounding blanks are allowed.
std::optional<double> TryStrToWspolrzedna(const QString& text);
// The same; throws TAppError with a Polish message when the text is not such a number.
double StrToWspolrzedna(const QString& text);
