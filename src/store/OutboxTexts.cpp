/*
 * Builds the Polish texts for outbox items and card states: a card's number, a state with its
 * reason, an item's line and the question before discarding. Each card text starts from
 * NumerKarty, so provisional cards read as "nowa n" everywhere.
 */
#include "OutboxTexts.h"

namespace {
// The subject with its whitespace collapsed, prefixed by " – " so it can follow the number
// directly. An empty subject adds nothing, giving e.g. "Nowa karta 12" with no dash.
QString tytul(const TPozycjaWysylki& p)
{
    QString t = p.Dane.Temat.simplified();
    return t.isEmpty() ? QString() : QStringLiteral(" – ") + t;
}
}  // namespace

// Real Ids are plain decimal here, not padded as EtykietaKarty pads them.
QString NumerKarty(int id) { return JestTymczasowy(id) ? EtykietaKarty(id) : QString::number(id); }

QString OpisStanuZPowodem(TStanWysylki stan, const QString& powod)
{
    // A reason of only spaces counts as none, so no dangling ": " is added.
    const QString p = powod.trimmed();
    return p.isEmpty() ? OpisStanu(stan) : OpisStanu(stan) + QStringLiteral(": ") + p;
}

QString PodpowiedzKarty(int id, const TStanKarty& stan)
{
    return QStringLiteral("Karta %1: %2").arg(NumerKarty(id), OpisStanuZPowodem(stan.Stan, stan.Powod));
}

QString PodpowiedzPliku(const QString& blob, const TStanKarty& stan)
{
    return QStringLiteral("Plik %1: %2").arg(blob.trimmed(), OpisStanuZPowodem(stan.Stan, stan.Powod));
}

QString OpisPozycji(const TPozycjaWysylki& p)
{
    const QString karta = NumerKarty(p.Karta);
    switch (p.Rodzaj) {
    case TRodzajWysylki::NowaKarta: return QStringLiteral("Nowa karta %1%2").arg(karta, tytul(p));
    case TRodzajWysylki::ZmianaKarty: return QStringLiteral("Zmiana karty %1%2").arg(karta, tytul(p));
    case TRodzajWysylki::UsuniecieKarty: return QStringLiteral("Usunięcie karty %1").arg(karta);
    case TRodzajWysylki::Plik: return QStringLiteral("Załącznik %1, karta %2").arg(p.Blob, karta);
    case TRodzajWysylki::Zaslepienie: return QStringLiteral("Usunięcie załącznika %1, karta %2").arg(p.Blob, karta);
    }
    // Reached only for a value outside the five kinds; OpisRodzaju gives its generic name.
    return OpisRodzaju(p.Rodzaj);
}

QString PytanieOdrzucenia(const TPozycjaWysylki& p)
{
    const QString karta = NumerKarty(p.Karta);
    switch (p.Rodzaj) {
    // A new card's text warns that its waiting attachments go too, since discarding its create
    // takes everything of the card along.
    case TRodzajWysylki::NowaKarta:
        return QStringLiteral("Nowa karta %1%2 nie została wysłana do chmury Azure.\r\n\r\nCzy na pewno ją odrzucić? "
                              "Karta i jej załączniki czekające na wysłanie przepadną: znikną z tego urządzenia, a w "
                              "chmurze ich nie ma.")
            .arg(karta, tytul(p));
    case TRodzajWysylki::ZmianaKarty:
        return QStringLiteral("Zmiany karty %1%2 nie zostały wysłane do chmury Azure.\r\n\r\nCzy na pewno je "
                              "odrzucić? Te zmiany znikną z tego urządzenia i nie trafią do chmury.")
            .arg(karta, tytul(p));
    case TRodzajWysylki::UsuniecieKarty:
        return QStringLiteral("Usunięcie karty %1 nie zostało wysłane do chmury Azure.\r\n\r\nCzy na pewno je "
                              "odrzucić? Karta zostanie w chmurze.")
            .arg(karta);
    case TRodzajWysylki::Plik:
        return QStringLiteral("Załącznik %1 karty %2 nie został wysłany do chmury Azure.\r\n\r\nCzy na pewno go "
                              "odrzucić? Kopia pliku przygotowana do wysłania zniknie z tego urządzenia, a plik nie "
                              "trafi do chmury.")
            .arg(p.Blob, karta);
    case TRodzajWysylki::Zaslepienie:
        return QStringLiteral("Usunięcie załącznika %1 karty %2 nie zostało wysłane do chmury Azure.\r\n\r\nCzy na "
                              "pewno je odrzucić? Załącznik zostanie w chmurze.")
            .arg(p.Blob, karta);
    }
    // Empty for a kind outside the switch.
    return {};
}
