/*
 * Keeps the card list as a vector of plain row values and paints each row with a fixed layout. The
 * model serves each row's fields through one role per field: replacing all rows goes through a
 * single model reset, removing one row goes through the remove-rows calls, and finding a card's
 * row is a linear search by Id. The delegate reads those same roles back and draws the subject, a
 * rounded marker in the row's colour, the detail line and a disclosure mark at fixed offsets in a
 * row of constant height.
 */
#include "CardListModel.h"

#include "Look.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

// A flat list: only the invisible root has rows, so any valid parent reports 0.
int TCardListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FWiersze.size(); }

QVariant TCardListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index is rejected first, which also rules out a negative row before the vector is
    // read.
    if (!index.isValid() || index.row() >= FWiersze.size())
        return {};
    const TWierszKarty& w = FWiersze[index.row()];
    switch (role) {
    case Qt::DisplayRole: return w.Temat;
    case IdRole: return w.Id;
    case JniRole: return w.Jni;
    case InicjalRole: return w.Inicjal;
    case KiedyRole: return w.Kiedy;
    case DrogaRole: return w.Droga;
    // QRgb is an unsigned int carrying alpha; paint reads it back with toUInt and
    // QColor::fromRgba, so transparency survives the trip.
    case ZnakRole: return QVariant::fromValue<uint>(w.Znak);
    default: return {};
    }
}

// Takes the rows by value and moves them in; one reset invalidates every index at once, instead of
// a signal per row.
void TCardListModel::ustaw(QVector<TWierszKarty> rows)
{
    beginResetModel();
    FWiersze = std::move(rows);
    endResetModel();
}

void TCardListModel::usunWiersz(int row)
{
    // An out-of-range row is ignored, so a stale row number leaves the model unchanged.
    if (row < 0 || row >= FWiersze.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    FWiersze.remove(row);
    endRemoveRows();
}

int TCardListModel::wierszKarty(int id) const
{
    // Returns the first match, so with duplicate Ids the later rows are never found.
    for (int i = 0; i < FWiersze.size(); ++i)
        if (FWiersze[i].Id == id)
            return i;
    return -1;
}

QSize TCardListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Uses the width the view offers, falling back to 347, the width of the subject box in paint.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 347, WysokoscWiersza);
}

void TCardListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    // A selected row gets a much lighter shade of the highlight colour, so the dark text stays
    // readable.
    p->fillRect(r, selected ? option.palette.highlight().color().lighter(170) : option.palette.base().color());
    p->setPen(QColor(0xd0, 0xd0, 0xd0));
    p->drawLine(r.bottomLeft(), r.bottomRight());

    const QColor text = option.palette.text().color();
    const QColor teal = QColor::fromRgba(Wyglad::TekstDanych);
    // Turns offsets relative to the row into absolute rectangles, e.g. at(0, 40, 30, 33) in a row
    // at y 150 becomes y 190.
    auto at = [&](int left, int top, int w, int h) { return QRect(r.left() + left, r.top() + top, w, h); };
    auto draw = [&](const QRect& box, const QColor& c, const QString& s, int flags) {
        p->setPen(c);
        p->drawText(box, flags, s);
    };
    const int line = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    QFont base = option.font;
    p->setFont(base);
    draw(at(0, 0, 347, 41), text, index.data(Qt::DisplayRole).toString(),
         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

    // The road marker: a blank tinted button.
    const QColor znak = QColor::fromRgba(index.data(TCardListModel::ZnakRole).toUInt());
    QPainterPath button;
    // The 40×50 cell at x 295 is inset 2 on each side and 4 top and bottom, giving a 36×42 button
    // with 5-unit corners; it is drawn after the subject, so it covers any text beneath it.
    button.addRoundedRect(QRectF(at(295, 0, 40, 50)).adjusted(2, 4, -2, -4), 5, 5);
    // Antialiasing is on only for the curved path and is switched off again, so the text and the
    // separator line draw without it.
    p->setRenderHint(QPainter::Antialiasing, true);
    p->fillPath(button, znak);
    p->setPen(QColor(0x90, 0x90, 0x90));
    p->drawPath(button);
    p->setRenderHint(QPainter::Antialiasing, false);

    draw(at(0, 40, 30, 33), text, QString::number(index.data(TCardListModel::IdRole).toInt()), line);
    draw(at(31, 40, 119, 33), teal, index.data(TCardListModel::JniRole).toString(), line);
    draw(at(189, 40, 95, 33), teal, index.data(TCardListModel::KiedyRole).toString(), line);
    draw(at(300, 40, 30, 33), text, index.data(TCardListModel::DrogaRole).toString(), line);
    QFont small = base;
    // Gives 8.25 points.
    small.setPointSizeF(11 * 0.75);  // size 11 units, in points
    p->setFont(small);
    draw(at(148, 40, 30, 33), QColor::fromRgba(Wyglad::Inicjaly), index.data(TCardListModel::InicjalRole).toString(),
         line);

    // The disclosure mark at the row's right end.
    p->setFont(base);
    // A 16-wide box ending 2 units before the right edge, spanning the row's full height.
    draw(QRect(r.right() - 18, r.top(), 16, r.height()), QColor(0x80, 0x80, 0x80), QStringLiteral("›"),
         Qt::AlignCenter);
    // Undoes the pen, font and render hints set since save, leaving the view's painter as it was.
    p->restore();
}
