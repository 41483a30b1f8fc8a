// Whole numbers typed by people or kept as text in records.
#pragma once

#include <QString>
#include <optional>

// A decimal whole number with an optional sign; surrounding blanks are allowed, nothing else.
std::optional<int> TryStrToInt(const QString& text);
// The same; throws TAppError with a Polish message when the text is not such a number.
int StrToInt(const QString& text);
