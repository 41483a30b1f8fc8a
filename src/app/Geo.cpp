#include "Geo.h"

#include "Platform.h"
#include "PlatformError.h"

#include <cmath>
#include <optional>

namespace {
std::optional<QChar>& separator()
{
    static std::optional<QChar> s;
    return s;
}

// The seconds are written with a '.' whatever the program-wide separator is.
QString seconds(double s)
{
    return QString::number(s, 'f', 2).replace(QLatin1Char(','), QLatin1Char('.'));
}
}  // namespace

QString FormatujDMS(double v)
{
    // Another tool may have stored any number; past ±180 it is no coordinate, and turning it
    // into whole degrees would overflow.
    if (!std::isfinite(v) || std::abs(v) > 180.0)
        return QStringLiteral("(to nie jest współrzędna: %1 poza zakresem ±180°)")
            .arg(QString::number(v, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(',')));
    const double d = std::trunc(v);
    const double m = std::trunc((v - d) * 60.0);
    double s = ((v - d) * 60.0 - m) * 60.0;
    if (std::abs(s) < 0.005)
        s = 0.0;  // a zero part carries no sign
    return QString::number(static_cast<long long>(d)) + QChar(0x00B0) +
           QString::number(static_cast<long long>(m)) + QLatin1Char('\'') + seconds(s) + QLatin1Char('"');
}

QChar ProgramDecimalSeparator()
{
    if (!separator())
        separator() = LocaleFormats().decimalSeparator();
    return *separator();
}

void SetProgramDecimalSeparator(QChar c) { separator() = c; }

double StrToFloat(const QString& text)
{
    const QChar sep = ProgramDecimalSeparator();
    QString t = text.trimmed();
    bool ok = !t.isEmpty();
    // Only the program-wide separator is a decimal point here; the other one makes the text invalid.
    if (ok && sep != QLatin1Char('.'))
        ok = !t.contains(QLatin1Char('.'));
    if (ok)
        t.replace(sep, QLatin1Char('.'));
    const double v = ok ? t.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(v))
        throw TAppError(QStringLiteral("„%1” nie jest poprawną wartością liczbową.").arg(text));
    return v;
}
