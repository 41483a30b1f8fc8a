/*
 * Checks a permission record's three coded fields and fills a new user's empty fields with
 * defaults. liczbaCyfr parses the numeric texts strictly, and zlaLiczba phrases the message for a
 * field and its lower bound.
 */
#include "UpraRules.h"

#include <limits>
#include <optional>

namespace {

// Plain decimal digits without a leading zero ("0" itself allowed), within int range.
std::optional<qint64> liczbaCyfr(const QString& text)
{
    // Ten digits is the most an int can hold, so the qint64 total cannot overflow: "2147483648"
    // parses and is then refused below. "007" is refused, while "0" is accepted.
    if (text.isEmpty() || text.size() > 10 || (text.size() > 1 && text[0] == QLatin1Char('0')))
        return std::nullopt;
    qint64 n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    if (n > std::numeric_limits<int>::max())
        return std::nullopt;
    return n;
}

QString zlaLiczba(const QString& pole, int od)
{
    return QStringLiteral("Pole „%1” musi zawierać liczbę całkowitą od %2 do %3, zapisaną samymi cyframi.")
        .arg(pole)
        .arg(od)
        .arg(std::numeric_limits<int>::max());
}

void domyslna(QString& pole, const QString& wartosc)
{
    // A value of only blanks, such as "  ", counts as empty and is replaced; any other value is
    // kept untrimmed.
    if (pole.trimmed().isEmpty())
        pole = wartosc;
}

}  // namespace

QString SprawdzUpra(const TUpra& record)
{
    // The role is checked first, so a record that is wrong in several fields names only the role.
    if (record.Kto != QLatin1String("A") && record.Kto != QLatin1String("N") && record.Kto != QLatin1String("U"))
        return QStringLiteral("Pole „Uprawnienia” musi zawierać jedną z liter: A, N lub U.");
    if (!liczbaCyfr(record.Limit))
        return zlaLiczba(QStringLiteral("Limit wierszy w bazie Azure"), 0);
    // Typ must parse and be at least 1: "0" fails here, though it passes the limit's check.
    if (const auto typ = liczbaCyfr(record.Typ); !typ || *typ < 1)
        return zlaLiczba(QStringLiteral("Wersja ekranów dla użytkownika"), 1);
    return {};
}

TUpra UpraZDomyslnymi(const TUpra& record)
{
    TUpra r = record;
    domyslna(r.Kto, QStringLiteral("U"));
    domyslna(r.Limit, QStringLiteral("10"));
    domyslna(r.Typ, QStringLiteral("1"));
    domyslna(r.Blokada, QStringLiteral("N"));
    return r;
}
