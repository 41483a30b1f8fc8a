// The dictionary list as model and view. The model shares the records of the last fill
// (an implicitly shared copy, no text is copied) and keeps only their positions per row; the
// delegate reads the six texts of a row when it paints it, so a fill of 100,000 entries costs
// one position each.
#pragma once

#include "ListRows.h"
#include "Records.h"

#include <QStyledItemDelegate>
#include <QVector>

// A row is the position of its record in the shared records.
class TZRMListModel final : public TModelWierszy<int> {
public:
    enum TRola { IdRole = Qt::UserRole + 1, JniRole, MiejscRole, DrogaRole, KmRole, RodzajRole };

    using TModelWierszy::TModelWierszy;

    // Rows for the records at `pozycje` of `wpisy`, in that order.
    void ustaw(const TZRMList& wpisy, QVector<int> pozycje);
    // Takes a row out of the view; returns its position among the records (for wstawWiersz).
    int usunWiersz(int row) { return wyjmij(row).value_or(-1); }
    // Puts a row taken out by usunWiersz back at `row`.
    void wstawWiersz(int row, int pozycja);
    const TZRM& wpis(int row) const { return FWpisy[wiersz(row)]; }
    int idWiersza(int row) const { return wpis(row).Id; }
    // Row of the entry with this Id, -1 when it is not listed.
    int wierszWpisu(int id) const
    {
        return pierwszy([&](int pozycja) { return FWpisy[pozycja].Id == id; });
    }

private:
    QVariant dane(const int& pozycja, int role) const override;

    TZRMList FWpisy;
};

// Paints a row in two lines: JNI (larger) and locality (wrapped), then Id, road, kilometre and
// kind in smaller type, with a "more" mark at the right end.
class TZRMListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int WysokoscWiersza = 62;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
