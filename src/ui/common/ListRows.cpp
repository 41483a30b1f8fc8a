/*
 * Shared pieces for painting list rows: the size of a row, its background and divider line, and
 * one text drawn in a given colour.
 */
#include "ListRows.h"

#include <QPainter>
#include <QStyle>

QSize RozmiarWiersza(const QStyleOptionViewItem& option, int wysokosc)
{
    // The fallback width covers a size asked for before the view has laid the row out.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 347, wysokosc);
}

void TloWiersza(QPainter* p, const QStyleOptionViewItem& option)
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(r, selected ? option.palette.highlight().color().lighter(170) : option.palette.base().color());
    p->setPen(QColor(0xd0, 0xd0, 0xd0));
    p->drawLine(r.bottomLeft(), r.bottomRight());
}

void TekstWiersza(QPainter* p, const QRect& box, const QColor& kolor, const QString& tekst, int flags)
{
    p->setPen(kolor);
    p->drawText(box, flags, tekst);
}
