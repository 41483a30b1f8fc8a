// What the list pages' models and delegates share: a model over a vector of row values (row
// count, the bounds check before a row is read, one reset per fill, taking a row out and putting
// it back, finding a row), and the pieces every row is painted with.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyleOptionViewItem>
#include <QVector>

#include <algorithm>
#include <optional>
#include <utility>

class QPainter;

template <typename TWiersz>
class TModelWierszy : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(FWiersze.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= FWiersze.size())
            return {};
        return dane(FWiersze[index.row()], role);
    }

protected:
    // The value of `role` for one row.
    virtual QVariant dane(const TWiersz& wiersz, int role) const = 0;

    const TWiersz& wiersz(int row) const { return FWiersze[row]; }

    void zastap(QVector<TWiersz> rows)
    {
        beginResetModel();
        FWiersze = std::move(rows);
        endResetModel();
    }

    // Takes a row out of the view; nothing when there is no such row.
    std::optional<TWiersz> wyjmij(int row)
    {
        if (row < 0 || row >= FWiersze.size())
            return std::nullopt;
        beginRemoveRows(QModelIndex(), row, row);
        TWiersz w = FWiersze.takeAt(row);
        endRemoveRows();
        return w;
    }

    // Puts a row in at `row`, kept within the list.
    void wloz(int row, const TWiersz& w)
    {
        row = std::clamp(row, 0, static_cast<int>(FWiersze.size()));
        beginInsertRows(QModelIndex(), row, row);
        FWiersze.insert(row, w);
        endInsertRows();
    }

    // The first row `pasuje` accepts, -1 when none does.
    template <typename F>
    int pierwszy(F pasuje) const
    {
        for (int i = 0; i < FWiersze.size(); ++i)
            if (pasuje(FWiersze[i]))
                return i;
        return -1;
    }

    QVector<TWiersz> FWiersze;
};

// A row's size: the view's width (347 before it has one) and the delegate's fixed height.
QSize RozmiarWiersza(const QStyleOptionViewItem& option, int wysokosc);
// A row's background (a light highlight when selected) and the thin line under it.
void TloWiersza(QPainter* p, const QStyleOptionViewItem& option);
// One text of a row in its box and colour.
void TekstWiersza(QPainter* p, const QRect& box, const QColor& kolor, const QString& tekst, int flags);
// A row's one-line text: left, centred vertically.
inline constexpr int JednaLiniaWiersza = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
