// The small marks of where a card or a file stands on its way to the service: a grey tick for
// sent, an amber clock for waiting, a red "!" in a circle for refused, a red warning sign for a
// conflict, which a list row also spells out as the word "konflikt".
#pragma once

#include "LocalCopy.h"

#include <QPixmap>
#include <QRect>

class QFont;
class QPainter;

namespace ZnakiWysylki {

// The room a sign takes in a list row.
inline constexpr int kSzerokosc = 16;
// Paints the sign centred in `box`.
void Rysuj(QPainter* p, const QRect& box, TStanWysylki stan);
// The sign, `rozmiar` units square, for labels and list items.
QPixmap Obraz(TStanWysylki stan, int rozmiar = kSzerokosc);

// The word a conflicted card shows in the list, the room it takes in `font` (made bold), and
// the word painted into `box`.
QString SlowoKonfliktu();
int SzerokoscSlowa(const QFont& font);
void RysujSlowo(QPainter* p, const QRect& box, const QFont& font);

}  // namespace ZnakiWysylki
