/*
 * Serves a filtered view of a dictionary list. FWpisy holds the entries, and FPozycje lists, for
 * each visible row, the index of its entry. Rows can be removed or re-inserted without touching
 * the entries. usunWiersz returns the entry index, which wstawWiersz accepts to put the row back,
 * and wierszWpisu finds the row showing a given Id. The delegate paints a bold Jni with the place
 * beside it, then Id, road, kilometre and kind, then a "more" mark at the right.
 */
#include "ZRMListModel.h"

#include "Look.h"

#include <QPainter>
#include <algorithm>

namespace {
// A point-sized font is scaled exactly, and a pixel-sized one is rounded: pixel size 14 × 0.85 =
// 11.9 becomes 12. A font sized neither way is returned unchanged.
QFont skalowana(const QFont& font, double factor)
{
    QFont f = font;
    if (font.pointSizeF() > 0)
        f.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        f.setPixelSize(qRound(font.pixelSize() * factor));
    return f;
}
}  // namespace

int TZRMListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FPozycje.size(); }

QVariant TZRMListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FPozycje.size())
        return {};
    const TZRM& z = wpis(index.row());
    switch (role) {
    // DisplayRole falls through to JniRole, so plain views and accessibility see the Jni text.
    case Qt::DisplayRole:
    case JniRole: return z.Jni.toString();
    case IdRole: return z.Id;
    case MiejscRole: return z.Miejsc.toString();
    case DrogaRole: return z.Droga.toString();
    case KmRole: return z.Km.toString();
    case RodzajRole: return z.Rodzaj.toString();
    default: return {};
    }
}

void TZRMListModel::ustaw(const TZRMList& wpisy, QVector<int> pozycje)
{
    beginResetModel();
    // The positions are assumed to be valid indexes into wpisy. data and wierszWpisu use them
    // without a bounds check.
    FWpisy = wpisy;
    FPozycje = std::move(pozycje);
    endResetModel();
}

int TZRMListModel::usunWiersz(int row)
{
    if (row < 0 || row >= FPozycje.size())
        return -1;
    // The position is read before removal, because removeAt drops it from FPozycje.
    const int pozycja = FPozycje[row];
    beginRemoveRows(QModelIndex(), row, row);
    FPozycje.remove(row);
    endRemoveRows();
    return pozycja;
}

void TZRMListModel::wstawWiersz(int row, int pozycja)
{
    // An invalid position, such as the −1 from a failed usunWiersz, is ignored, so a
    // remove-then-insert round trip with a bad row does nothing.
    if (pozycja < 0 || pozycja >= FWpisy.size())
        return;
    // The row is clamped to 0…size, so a large value appends the row.
    row = std::clamp(row, 0, static_cast<int>(FPozycje.size()));
    beginInsertRows(QModelIndex(), row, row);
    FPozycje.insert(row, pozycja);
    endInsertRows();
}

int TZRMListModel::wierszWpisu(int id) const
{
    // This is a linear scan over visible rows only. An entry that exists but is filtered out still
    // gives −1, as does an unknown Id.
    for (int i = 0; i < FPozycje.size(); ++i)
        if (FWpisy[FPozycje[i]].Id == id)
            return i;
    return -1;
}

QSize TZRMListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : 347, WysokoscWiersza);
}

void TZRMListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, selected ? option.palette.highlight().color().lighter(170) : option.palette.base().color());
    p->setPen(QColor(0xd0, 0xd0, 0xd0));
    p->drawLine(r.bottomLeft(), r.bottomRight());

    const QColor text = option.palette.text().color();
    const QColor teal = QColor::fromRgba(Wyglad::TekstDanych);
    const int right = r.width() - 20;  // room for the "more" mark
    auto at = [&](int left, int top, int w, int h) { return QRect(r.left() + left, r.top() + top, w, h); };
    auto draw = [&](const QRect& box, const QColor& c, const QString& s, int flags) {
        p->setPen(c);
        p->drawText(box, flags, s);
    };
    const int line = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    QFont large = skalowana(option.font, 1.2);
    large.setBold(true);
    p->setFont(large);
    // The Jni box is at most 130 px, or half the usable width if that is smaller. For a 347 px
    // row, right is 327, half is 163, so 130 is used; for a 200 px row it is 90.
    const int jniWidth = std::min(130, right / 2);
    draw(at(4, 2, jniWidth, 34), text, index.data(TZRMListModel::JniRole).toString(), line);
    QFont base = option.font;
    p->setFont(base);
    // The place takes the rest of the first line and may wrap within the 34 px box.
    draw(at(8 + jniWidth, 2, right - jniWidth - 8, 34), teal, index.data(TZRMListModel::MiejscRole).toString(),
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);

    const QFont small = skalowana(base, 0.85);
    p->setFont(small);
    // The second line is split into quarters of the usable width. For right 327, w is 81: Id 4–81,
    // road 81–162, km 162–243, kind 243–327.
    const int w = right / 4;
    draw(at(4, 36, w - 4, 24), text, QString::number(index.data(TZRMListModel::IdRole).toInt()), line);
    draw(at(w, 36, w, 24), teal, index.data(TZRMListModel::DrogaRole).toString(), line);
    draw(at(2 * w, 36, w, 24), teal, index.data(TZRMListModel::KmRole).toString(), line);
    draw(at(3 * w, 36, right - 3 * w, 24), teal, index.data(TZRMListModel::RodzajRole).toString(), line);

    p->setFont(base);
    // The grey mark sits in the last 18 px, centred over the full row height, outside the width
    // the text uses.
    draw(QRect(r.right() - 18, r.top(), 16, r.height()), QColor(0x80, 0x80, 0x80), QStringLiteral("›"),
         Qt::AlignCenter);
    p->restore();
}
