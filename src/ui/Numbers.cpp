/*
 * Parses whole numbers strictly: TryStrToInt trims, accepts only an optional sign followed by
 * ASCII digits, and gives nullopt otherwise, while StrToInt turns that nullopt into a TAppError.
 */
#include "Numbers.h"

#include "PlatformError.h"

std::optional<int> TryStrToInt(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // Text that passed the digit check can still overflow an int here, e.g. "99999999999", which
    // yields nullopt.
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

int StrToInt(const QString& text)
{
    const std::optional<int> v = TryStrToInt(text);
    if (!v)
        throw TAppError(QStringLiteral("„%1” nie jest poprawną liczbą całkowitą.").arg(text));
    return *v;
}
