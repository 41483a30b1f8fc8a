// The card list as model and view: one row per card with the texts its delegate paints and the
// colour of the road marker. Rows are plain values; a fill swaps them in with one reset, so the
// view stays fast with thousands of cards.
#pragma once

#include "ListRows.h"
#include "LocalCopy.h"
#include "Records.h"

#include <QFontMetrics>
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
    // Where the card stands on its way to the service; none where the device keeps no copy.
    std::optional<TStanKarty> Wysylka;
};

class TCardListModel final : public TModelWierszy<TWierszKarty> {
public:
    enum TRola { IdRole = Qt::UserRole + 1, JniRole, InicjalRole, KiedyRole, DrogaRole, ZnakRole, EtykietaRole, StanRole };

    using TModelWierszy::TModelWierszy;

    void ustaw(QVector<TWierszKarty> rows) { zastap(std::move(rows)); }
    std::optional<TWierszKarty> usunWiersz(int row) { return wyjmij(row); }
    void wstawWiersz(int row, const TWierszKarty& w) { wloz(row, w); }
    using TModelWierszy::wiersz;
    // Row of the card with this Id, -1 when it is not listed.
    int wierszKarty(int id) const
    {
        return pierwszy([id](const TWierszKarty& w) { return w.Id == id; });
    }
    // Each row takes its card's state from `stany` (a card not there is sent); nullopt: no marks.
    void ustawStany(const std::optional<QHash<int, TStanKarty>>& stany);
    static std::optional<TStanKarty> stanKarty(int id, const std::optional<QHash<int, TStanKarty>>& stany);

private:
    QVariant dane(const TWierszKarty& w, int role) const override;
};

// Where a row's elements go. Every text has a box of its own: the title its two lines left of
// the road marker, the bottom line's texts side by side, the Id and the road wide enough for
// their longest realistic values ("12345", "DW 728"), the JNI taking what is left.
struct TUkladWiersza {
    QRect Tytul, Znak, Id, Stan, Jni, Inicjal, Kiedy, Droga, More;
    QRect Konflikt;  // the word "konflikt", at the title's right (empty when not asked for)
};

// Paints a row 75 units high with its elements in their places.
class TCardListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int WysokoscWiersza = 75;

    // The boxes of a row drawn in `row` with the texts' font `fm` and the initials' font `small`.
    // Where the device keeps a copy: `idW` is the width a card's label needs ("nowa 3"), `stanW`
    // its state sign's, right of the label (none when 0), for which the JNI gives up the room;
    // `konfliktW` the word "konflikt"'s, which the title gives up.
    static TUkladWiersza Uklad(const QRect& row, const QFontMetrics& fm, const QFontMetrics& small, int idW = 0,
                               int stanW = 0, int konfliktW = 0);
    // The title as painted: wrapped to `width`, at most two lines, the second elided when more follows.
    static QStringList LinieTytulu(const QString& text, const QFontMetrics& fm, int width);
    // The font of the initials ("size 11") for a row font.
    static QFont CzcionkaInicjalow(const QFont& base);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
