/*
 * Supplies a TUpra record's fields through item roles and paints each permission row from those
 * roles in a fixed-height, two-line layout. The delegate never reads TUpra directly, so every
 * field it draws needs a matching case in dane.
 */
#include "UpraListModel.h"

#include "Look.h"

#include <QPainter>

// A role without a case here, such as a decoration or tooltip role, yields an invalid QVariant,
// which a view treats as no data.
QVariant TUpraListModel::dane(const TUpra& u, int role) const
{
    switch (role) {
    case Qt::DisplayRole: return u.Imie + QLatin1Char(' ') + u.Nazw;
    case IdRole: return u.Id;
    case ImieRole: return u.Imie;
    case NazwRole: return u.Nazw;
    case BlokadaRole: return u.Blokada;
    case IlewejscRole: return u.Ilewejsc;
    case KiedyRole: return u.Kiedy;
    case CzasRole: return u.Czas;
    case KtoRole: return u.Kto;
    default: return {};
    }
}

QSize TUpraListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row has the same height whatever its text. This fits paint's two bands: 2+34 pixels on
    // top and 36+24 below, ending at 60 of the 62.
    return RozmiarWiersza(option, WysokoscWiersza);
}

void TUpraListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    TloWiersza(p, option);

    const QColor text = option.palette.text().color();
    const QColor teal = QColor::fromRgba(Wyglad::TekstDanych);
    const QColor pink = QColor::fromRgba(Wyglad::Inicjaly);
    auto at = [&](int left, int top, int w, int h) { return QRect(r.left() + left, r.top() + top, w, h); };
    const int line = JednaLiniaWiersza;
    const int width = r.width();

    QFont large = option.font;
    // A font sized in pixels reports a negative point size, so only point-sized fonts are enlarged
    // by a fifth.
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.2);
    p->setFont(large);
    TekstWiersza(p, at(4, 2, width - 50, 34), text,
                 index.data(TUpraListModel::ImieRole).toString() + QLatin1Char(' ') +
                     index.data(TUpraListModel::NazwRole).toString(),
                 line);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    TekstWiersza(p, at(width - 44, 2, 40, 34), pink, index.data(TUpraListModel::BlokadaRole).toString(),
                 Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);

    p->setFont(option.font);
    // The second line is laid out in sixths of the width. With 300 pixels, w is 50, so Id spans
    // 4–50, the count 50–100, the date 100–200 and the time 200–275, and the role takes the last
    // 20 pixels.
    const int w = width / 6;
    TekstWiersza(p, at(4, 36, w - 4, 24), text, QString::number(index.data(TUpraListModel::IdRole).toInt()), line);
    TekstWiersza(p, at(w, 36, w, 24), text, index.data(TUpraListModel::IlewejscRole).toString(), line);
    TekstWiersza(p, at(2 * w, 36, 2 * w, 24), teal, index.data(TUpraListModel::KiedyRole).toString(), line);
    TekstWiersza(p, at(4 * w, 36, w + w / 2, 24), teal, index.data(TUpraListModel::CzasRole).toString(), line);
    TekstWiersza(p, at(width - 24, 36, 20, 24), text, index.data(TUpraListModel::KtoRole).toString(),
                 Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
    p->restore();
}
