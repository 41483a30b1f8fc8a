// The permission list as model and view: one row per record with the texts its delegate paints.
#pragma once

#include "Records.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QVector>

class TUpraListModel final : public QAbstractListModel {
public:
    enum TRola { IdRole = Qt::UserRole + 1, ImieRole, NazwRole, BlokadaRole, IlewejscRole, KiedyRole, CzasRole, KtoRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void ustaw(QVector<TUpra> rows);
    // Takes a row out of the view and returns it (for wstawWiersz).
    TUpra usunWiersz(int row);
    void wstawWiersz(int row, const TUpra& record);
    const TUpra& wiersz(int row) const { return FWiersze[row]; }

private:
    QVector<TUpra> FWiersze;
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
