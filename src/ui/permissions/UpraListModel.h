// The permission list as model and view: one row per record with the texts its delegate paints.
#pragma once

#include "ListRows.h"
#include "Records.h"

#include <QStyledItemDelegate>
#include <QVector>

class TUpraListModel final : public TModelWierszy<TUpra> {
public:
    enum TRola { IdRole = Qt::UserRole + 1, ImieRole, NazwRole, BlokadaRole, IlewejscRole, KiedyRole, CzasRole, KtoRole };

    using TModelWierszy::TModelWierszy;

    void ustaw(QVector<TUpra> rows) { zastap(std::move(rows)); }
    // Takes a row out of the view and returns it (for wstawWiersz).
    TUpra usunWiersz(int row) { return wyjmij(row).value_or(TUpra{}); }
    void wstawWiersz(int row, const TUpra& record) { wloz(row, record); }
    using TModelWierszy::wiersz;

private:
    QVariant dane(const TUpra& u, int role) const override;
};

// Paints a row in two lines: first name and surname (large) with the blocking flag in strong
// pink at the right; then Id, entry count, date and time of the last entry (teal) and the role.
class TUpraListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int WysokoscWiersza = 62;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
