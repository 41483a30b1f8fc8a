// What the screens say about the outbox and the device's cards: a card's number as the list
// shows it, a state with its reason, an item's line, and the question before an item is
// discarded, which names what the device loses with it.
#pragma once

#include "LocalCopy.h"

#include <QString>

// "nowa 3" for a card made on this device and not stored yet; the Id in decimal otherwise.
QString NumerKarty(int id);

// "czeka na wysłanie", or "nie wysłana – błąd: <reason>" when there is a reason.
QString OpisStanuZPowodem(TStanWysylki stan, const QString& powod);

// The tooltip of a card's row or a file's slot: what it is and where it stands.
QString PodpowiedzKarty(int id, const TStanKarty& stan);
QString PodpowiedzPliku(const QString& blob, const TStanKarty& stan);

// An item's first line: its kind and what it belongs to ("nowa karta nowa 1 – Most na Wiśle",
// "załącznik IMG_0001.jpg, karta 12").
QString OpisPozycji(const TPozycjaWysylki& p);

// The question before "Odrzuć": what goes from this device and what the service keeps.
QString PytanieOdrzucenia(const TPozycjaWysylki& p);
