/*
 * Keeps the permission records in a flat vector and serves them to a list view, one display role
 * plus one role per field. The delegate reads only those roles to paint a fixed-height, two-line
 * row. ustaw replaces the whole list with a model reset. usunWiersz and wstawWiersz move single
 * rows with insert and remove notifications, so a row taken out can be put back at the same index.
 */
#include "UpraListModel.h"

#include "Look.h"

#include <QPainter>
#include <algorithm>

// A valid parent means a child query, and a flat list has no children, so only the root reports
// rows.
int TUpraListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FWiersze.size(); }

QVariant TUpraListModel::data(const QModelIndex& index, int role) const
{
    // A stale or foreign index past the end gets an empty QVariant instead of reading out of
    // range.
    if (!index.isValid() || index.row() >= FWiersze.size())
        return {};
    const TUpra& u = FWiersze[index.row()];
    switch (role) {
    // The first name, one space, then the surname. An empty surname still leaves the trailing
    // space.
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

void TUpraListModel::ustaw(QVector<TUpra> rows)
{
    // The reset makes views drop every index they hold. The vector is moved in, so the caller's
    // copy is consumed.
    beginResetModel();
    FWiersze = std::move(rows);
    endResetModel();
}

TUpra TUpraListModel::usunWiersz(int row)
{
    // An out-of-range row changes nothing and returns a default-constructed TUpra.
    if (row < 0 || row >= FWiersze.size())
        return {};
    beginRemoveRows(QModelIndex(), row, row);
    TUpra u = FWiersze.takeAt(row);
    endRemoveRows();
    return u;
}

void TUpraListModel::wstawWiersz(int row, const TUpra& record)
{
    // An out-of-range index is pinned to the ends. With 4 rows, -3 inserts at 0 and 10 appends at
    // 4.
    row = std::clamp(row, 0, static_cast<int>(FWiersze.size()));
    beginInsertRows(QModelIndex(), row, row);
    FWiersze.insert(row, record);
    endInsertRows();
}

QSize TUpraListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Before layout gives the option a width, 347 is used. The height is always WysokoscWiersza.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 347, WysokoscWiersza);
}

void TUpraListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    // A selected row uses the highlight colour lightened to 170%, so the dark text painted over it
    // stays readable.
    p->fillRect(r, selected ? option.palette.highlight().color().lighter(170) : option.palette.base().color());
    p->setPen(QColor(0xd0, 0xd0, 0xd0));
    p->drawLine(r.bottomLeft(), r.bottomRight());

    const QColor text = option.palette.text().color();
    const QColor teal = QColor::fromRgba(Wyglad::TekstDanych);
    const QColor pink = QColor::fromRgba(Wyglad::Inicjaly);
    // Every box is given relative to the row's own rectangle, so rows at any scroll position paint
    // the same.
    auto at = [&](int left, int top, int w, int h) { return QRect(r.left() + left, r.top() + top, w, h); };
    auto draw = [&](const QRect& box, const QColor& c, const QString& s, int flags) {
        p->setPen(c);
        p->drawText(box, flags, s);
    };
    const int line = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int width = r.width();

    QFont large = option.font;
    // Only a font sized in points is enlarged by 20%. A pixel-sized font keeps its size.
    if (large.pointSizeF() > 0)
        large.setPointSizeF(large.pointSizeF() * 1.2);
    p->setFont(large);
    // The name box stops 50 px short of the right edge, leaving room for the 40 px blocking box
    // placed at width − 44.
    draw(at(4, 2, width - 50, 34), text,
         index.data(TUpraListModel::ImieRole).toString() + QLatin1Char(' ') +
             index.data(TUpraListModel::NazwRole).toString(),
         line);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    draw(at(width - 44, 2, 40, 34), pink, index.data(TUpraListModel::BlokadaRole).toString(),
         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);

    p->setFont(option.font);
    // The second line is laid out in sixths of the width. For a width of 347, w is 57: Id 4–57,
    // count 57–114, date 114–228, time 228–313. The role is right-aligned in 323–343.
    const int w = width / 6;
    draw(at(4, 36, w - 4, 24), text, QString::number(index.data(TUpraListModel::IdRole).toInt()), line);
    draw(at(w, 36, w, 24), text, index.data(TUpraListModel::IlewejscRole).toString(), line);
    draw(at(2 * w, 36, 2 * w, 24), teal, index.data(TUpraListModel::KiedyRole).toString(), line);
    draw(at(4 * w, 36, w + w / 2, 24), teal, index.data(TUpraListModel::CzasRole).toString(), line);
    draw(at(width - 24, 36, 20, 24), text, index.data(TUpraListModel::KtoRole).toString(),
         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
    // This undoes the save at the start, so the font, pen and fills do not leak into other rows.
    p->restore();
}
