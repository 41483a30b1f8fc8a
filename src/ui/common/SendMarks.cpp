/*
 * Paints the send-state signs with QPainter shapes scaled to any square, so one drawing serves
 * list rows through Rysuj and labels through Obraz. znak holds all the drawing, and stroke widths
 * and part positions are fractions of the square's side. The conflict word is painted bold in the
 * same red as the signs, and SzerokoscSlowa measures it with that same bold font, so a row can
 * reserve the room it takes.
 */
#include "SendMarks.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace ZnakiWysylki {

namespace {
constexpr int kZnak = 14;  // a sign's side in a list row
const QColor kSzary(0x9e, 0x9e, 0x9e);
const QColor kBursztyn(0xe0, 0x8e, 0x00);
const QColor kCzerwony(0xd3, 0x2f, 0x2f);

QFont pogrubiona(const QFont& font)
{
    QFont f = font;
    f.setBold(true);
    return f;
}

// The sign drawn into a square `r`.
void znak(QPainter* p, const QRectF& r, TStanWysylki stan)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Only the width is used as the side, so `r` must be square for the sign to keep its
    // proportions.
    const qreal s = r.width();
    const QPointF c = r.center();
    switch (stan) {
    case TStanWysylki::Wyslana: {
        // With s = 14, the tick's pen is 1.75 wide and its corner sits at (5.88, 10.92) from the
        // square's top left.
        p->setPen(QPen(kSzary, s / 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPolyline(QPolygonF({QPointF(r.left() + s * 0.18, r.top() + s * 0.55),
                                   QPointF(r.left() + s * 0.42, r.top() + s * 0.78),
                                   QPointF(r.left() + s * 0.84, r.top() + s * 0.26)}));
        break;
    }
    case TStanWysylki::Czeka: {
        p->setPen(QPen(kBursztyn, s / 9, Qt::SolidLine, Qt::RoundCap));
        p->setBrush(Qt::NoBrush);
        // The circle is inset by 8% of the side on each side of the square.
        p->drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p->drawLine(c, QPointF(c.x(), r.top() + s * 0.25));
        p->drawLine(c, QPointF(r.left() + s * 0.72, c.y()));
        break;
    }
    case TStanWysylki::Blad:
    case TStanWysylki::Konflikt: {
        p->setPen(Qt::NoPen);
        p->setBrush(kCzerwony);
        // Refused is a filled circle and conflict an upward triangle; both carry the same white
        // "!".
        if (stan == TStanWysylki::Blad) {
            p->drawEllipse(r);
        } else {
            p->drawPolygon(QPolygonF({QPointF(c.x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        }
        QFont f;
        f.setBold(true);
        // At s = 14 the glyph is qRound(10.08) = 10 pixels. The floor of 6 takes over below s ≈
        // 7.6.
        f.setPixelSize(qMax(6, qRound(s * 0.72)));
        p->setFont(f);
        p->setPen(Qt::white);
        // The conflict's "!" is pushed down by 15% of the side, into the triangle's wider lower
        // part.
        p->drawText(r.adjusted(0, stan == TStanWysylki::Konflikt ? s * 0.15 : 0, 0, 0), Qt::AlignCenter,
                    QStringLiteral("!"));
        break;
    }
    }
    p->restore();
}
}  // namespace

QString SlowoKonfliktu() { return OpisStanu(TStanWysylki::Konflikt); }

// Measures with the bold font RysujSlowo paints with, so the reserved width matches the painted
// word plus 2.
int SzerokoscSlowa(const QFont& font) { return QFontMetrics(pogrubiona(font)).horizontalAdvance(SlowoKonfliktu()) + 2; }

void RysujSlowo(QPainter* p, const QRect& box, const QFont& font)
{
    p->save();
    p->setFont(pogrubiona(font));
    p->setPen(kCzerwony);
    // Right-aligned at the top of `box` on a single line, so the word ends at the box's right
    // edge.
    p->drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, SlowoKonfliktu());
    p->restore();
}

void Rysuj(QPainter* p, const QRect& box, TStanWysylki stan)
{
    // Centres a 14-unit square in `box`. With a box centre x of 20, the square's left edge is 20 −
    // 7 + 0.5 = 13.5.
    const QRectF r(box.center().x() - kZnak / 2.0 + 0.5, box.center().y() - kZnak / 2.0 + 0.5, kZnak, kZnak);
    znak(p, r, stan);
}

QPixmap Obraz(TStanWysylki stan, int rozmiar)
{
    QPixmap pm(rozmiar, rozmiar);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // A 1-unit margin on each side, so the default 16-unit pixmap holds a 14-unit sign, the same
    // size as in list rows.
    znak(&p, QRectF(1, 1, rozmiar - 2, rozmiar - 2), stan);
    return pm;
}

}  // namespace ZnakiWysylki
