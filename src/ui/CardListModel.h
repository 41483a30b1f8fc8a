// The card list as model and view: one row per card with the texts its delegate paints and the
// colour of the road marker. Rows are plain values; a fill swaps them in with one reset, so the
// view stays fast with thousands of cards.
#pragma once

#include "Records.h"

#include <QAbstractListModel>
#include <QRgb>
#include <QStyledItemDelegate>
#include <QVector>

struct TWierszKarty {
    int Id = 0;  // the row's tag
    QString Temat;
    QString Jni;
    QString Inicjal;
    QString Kiedy;
    QString Droga;
    QRgb Znak = 0xFFFFFFFF;
};

class TCardListModel final : public QAbstractListModel {
public:
    enum TRola { IdRole = Qt::UserRole + 1, JniRole, InicjalRole, KiedyRole, DrogaRole, ZnakRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void ustaw(QVector<TWierszKarty> rows);
    void usunWiersz(int row);
    const TWierszKarty& wiersz(int row) const { return FWiersze[row]; }
    // Row of the card with this Id, -1 when it is not listed.
    int wierszKarty(int id) const;

private:
    QVector<TWierszKarty> FWiersze;
};

// Paints a row 75 units high with its elements in their places.
class TCardListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int WysokoscWiersza = 75;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
