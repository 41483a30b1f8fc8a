/*
 * Parses whole numbers and coordinates by checking every character by hand before handing the text
 * to QString's converters, so forms those converters would otherwise accept are refused. Each Try
 * function returns an empty optional for bad input, and its partner throws TAppError quoting the
 * original text.
 */
#include "Numbers.h"

#include "PlatformError.h"

#include <cmath>

std::optional<int> TryStrToInt(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A leading sign is skipped for the digit check. A sign with nothing after it is refused on
    // the next line.
    int i = (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone can still overflow int; toInt reports that through ok, so "3000000000" gives
    // nullopt.
    bool ok = false;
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

std::optional<double> TryStrToWspolrzedna(const QString& text)
{
    QString t = text.trimmed();
    // Other tools may write a number with an exponent ("1e19"); it is read, so that the range
    // check of the position texts can say it is no coordinate.
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        const QString wykladnik = t.mid(e + 1);
        // The exponent must be a bare signed integer with no blanks, so "1e 5" and "1e+" fail. For
        // "1,5e3", "3" passes here and the loop below checks only "1,5".
        if (!TryStrToInt(wykladnik) || wykladnik.trimmed() != wykladnik)
            return std::nullopt;
    }
    const qsizetype koniec = e >= 0 ? e : t.size();
    int i = (!t.isEmpty() && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))) ? 1 : 0;
    int digits = 0, separators = 0;
    for (qsizetype k = i; k < koniec; ++k) {
        if (t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'))
            ++digits;
        else if (t[k] == QLatin1Char(',') || t[k] == QLatin1Char('.'))
            ++separators;
        else
            return std::nullopt;
    }
    // Refuses texts with no digits, such as "," or "-", and texts with more than one separator,
    // such as "1.2.3".
    if (digits == 0 || separators > 1)
        return std::nullopt;
    // After this swap, "52,25" reads as 52.25.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble reads the C format, never the locale's
    // Either check refuses a value too large for a double, such as "1e999".
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double StrToWspolrzedna(const QString& text)
{
    const std::optional<double> v = TryStrToWspolrzedna(text);
    if (!v)
        throw TAppError(QStringLiteral("„%1” nie jest poprawną wartością liczbową.").arg(text));
    return *v;
}
