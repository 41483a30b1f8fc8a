/*
 * Turns coordinate texts into map-service addresses, escaping each text so that only digits, signs
 * and the point go in as they are.
 */
#include "MapAddress.h"

QString WspolrzednaWAdresie(const QString& text)
{
    QString t = text;
    // Both decimal marks become '.', so "50,06" goes in as "50.06".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    QString out;
    out.reserve(t.size());
    // Each byte of the UTF-8 form is escaped separately: a space becomes %20, and a two-byte
    // letter becomes two escapes.
    for (const char c : t.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+')
            out += QLatin1Char(c);
        else
            out += QLatin1Char('%') + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString AdresMapy(const QString& host, TRodzajMapy rodzaj, const QString& szerokosc, const QString& dlugosc)
{
    // %2C+ is an encoded comma followed by a space, placed between latitude and longitude.
    const QString para = WspolrzednaWAdresie(szerokosc) + QStringLiteral("%2C+") + WspolrzednaWAdresie(dlugosc);
    switch (rodzaj) {
    case TRodzajMapy::Mapa:
        return host + QStringLiteral("/maps/search/?api=1&query=") + para + QStringLiteral("&hl=pl");
    case TRodzajMapy::StreetView:
        return host + QStringLiteral("/maps/@?api=1&map_action=pano&viewpoint=") + para;
    case TRodzajMapy::Satelita:
        return host + QStringLiteral("/maps/@?api=1&map_action=map&center=") + para + QStringLiteral("&basemap=satellite");
    }
    return QString();
}
