/*
 * Supplies the dictionary list's row data and paints each row. The model holds the records of the
 * last fill and, for each row, a position into them. dane turns a position and a role into one
 * text or the Id, ustaw replaces the records and positions together, and wstawWiersz puts back a
 * row removed earlier. The delegate reads those roles row by row while painting and lays the texts
 * out in two lines.
 */
#include "ZRMListModel.h"

#include "Look.h"

#include <QPainter>
#include <algorithm>

namespace {
// Scales in whichever unit the font was set: point size if it has one, otherwise pixel size
// rounded. A font with neither comes back unchanged. For example, 10 pt × 1.2 gives 12 pt, and 13
// px × 0.85 = 11.05 rounds to 11 px.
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

QVariant TZRMListModel::dane(const int& pozycja, int role) const
{
    const TZRM& z = FWpisy[pozycja];
    switch (role) {
    // DisplayRole falls through to JniRole, so any view using the default display shows the JNI.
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
    // The records change within the same reset as the rows, so no row ever points past them.
    beginResetModel();
    FWpisy = wpisy;
    FWiersze = std::move(pozycje);
    endResetModel();
}

void TZRMListModel::wstawWiersz(int row, int pozycja)
{
    // Rejects positions outside the records, including the -1 that usunWiersz returns when it had
    // no row to take out, so no restored row can index past FWpisy.
    if (pozycja < 0 || pozycja >= FWpisy.size())
        return;
    wloz(row, pozycja);
}

QSize TZRMListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return RozmiarWiersza(option, WysokoscWiersza);
}

void TZRMListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    TloWiersza(p, option);

    const QColor text = option.palette.text().color();
    const QColor teal = QColor::fromRgba(Wyglad::TekstDanych);
    // For a 400-pixel-wide row, right = 380, jniWidth = min(130, 190) = 130 and w = 95. The second
    // line's columns then start at 4, 95, 190 and 285, and the last one spans 380 − 285 = 95.
    const int right = r.width() - 20;  // room for the "more" mark
    auto at = [&](int left, int top, int w, int h) { return QRect(r.left() + left, r.top() + top, w, h); };
    const int line = JednaLiniaWiersza;

    QFont large = skalowana(option.font, 1.2);
    large.setBold(true);
    p->setFont(large);
    const int jniWidth = std::min(130, right / 2);
    TekstWiersza(p, at(4, 2, jniWidth, 34), text, index.data(TZRMListModel::JniRole).toString(), line);
    QFont base = option.font;
    p->setFont(base);
    TekstWiersza(p, at(8 + jniWidth, 2, right - jniWidth - 8, 34), teal,
                 index.data(TZRMListModel::MiejscRole).toString(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);

    const QFont small = skalowana(base, 0.85);
    p->setFont(small);
    const int w = right / 4;
    TekstWiersza(p, at(4, 36, w - 4, 24), text, QString::number(index.data(TZRMListModel::IdRole).toInt()), line);
    TekstWiersza(p, at(w, 36, w, 24), teal, index.data(TZRMListModel::DrogaRole).toString(), line);
    TekstWiersza(p, at(2 * w, 36, w, 24), teal, index.data(TZRMListModel::KmRole).toString(), line);
    TekstWiersza(p, at(3 * w, 36, right - 3 * w, 24), teal, index.data(TZRMListModel::RodzajRole).toString(), line);

    p->setFont(base);
    TekstWiersza(p, QRect(r.right() - 18, r.top(), 16, r.height()), QColor(0x80, 0x80, 0x80), QStringLiteral("›"),
                 Qt::AlignCenter);
    p->restore();
}
