/*
 * Supplies each card row's values to the view by role and paints the row from them. The model
 * answers roles straight from the row values, and ustawStany rewrites every row's send state in
 * place, then tells the view that only the state and tooltip roles changed. The delegate's paint
 * reads those roles back through the index, asks Uklad for one box per element, wraps the title
 * with LinieTytulu and draws each text in its own box. sizeHint gives every row the same fixed
 * height.
 */
#include "CardListModel.h"

#include "Look.h"
#include "OutboxTexts.h"
#include "SendMarks.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

QVariant TCardListModel::dane(const TWierszKarty& w, int role) const
{
    // Each custom role maps to one field of the row or to a value derived from its Id; any other
    // role gets an empty QVariant.
    switch (role) {
    case Qt::DisplayRole: return w.Temat;
    case IdRole: return w.Id;
    case JniRole: return w.Jni;
    case InicjalRole: return w.Inicjal;
    case KiedyRole: return w.Kiedy;
    case DrogaRole: return w.Droga;
    case ZnakRole: return QVariant::fromValue<uint>(w.Znak);
    case EtykietaRole: return NumerKarty(w.Id);
    // -1 stands for "no state" (no local copy); paint reads a negative value as no sign and gives
    // the sign no width.
    case StanRole: return w.Wysylka ? static_cast<int>(w.Wysylka->Stan) : -1;
    case Qt::ToolTipRole: return w.Wysylka ? PodpowiedzKarty(w.Id, *w.Wysylka) : QVariant();
    default: return {};
    }
}

// With no hash given there are no marks at all, so the result is nullopt; an Id missing from a
// given hash gets a default TStanKarty instead of nullopt.
std::optional<TStanKarty> TCardListModel::stanKarty(int id, const std::optional<QHash<int, TStanKarty>>& stany)
{
    if (!stany)
        return std::nullopt;
    return stany->value(id, TStanKarty{});
}

void TCardListModel::ustawStany(const std::optional<QHash<int, TStanKarty>>& stany)
{
    // Rows are changed in place, not replaced through a reset, so the view keeps its selection and
    // scroll position.
    for (TWierszKarty& w : FWiersze)
        w.Wysylka = stanKarty(w.Id, stany);
    // An empty list is skipped because index(-1, 0) would be an invalid end for the changed range.
    if (!FWiersze.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(FWiersze.size()) - 1, 0),
                           {StanRole, Qt::ToolTipRole});
}

QSize TCardListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The index is ignored: every card row has the same height, which is what the view's uniform
    // row sizes rely on.
    return RozmiarWiersza(option, WysokoscWiersza);
}

QFont TCardListDelegate::CzcionkaInicjalow(const QFont& base)
{
    QFont small = base;
    small.setPointSizeF(11 * 0.75);  // size 11 units, in points
    return small;
}

// Boxes are placed from the right edge inwards. For a row at (0,0) 347 wide: More spans x
// 329..344, Znak x 287..326 and y 2..37, and the title starts at x 4 with width 277. The bottom
// line starts 40 down and is 33 high, so it ends at 72 inside the 75-high row.
TUkladWiersza TCardListDelegate::Uklad(const QRect& r, const QFontMetrics& fm, const QFontMetrics& small, int idW,
                                       int stanW, int konfliktW)
{
    constexpr int odstep = 6;  // between neighbouring boxes
    TUkladWiersza u;
    u.More = QRect(r.right() - 17, r.top(), 16, r.height());
    // The marker stays above the bottom line so the road under it is never covered.
    u.Znak = QRect(u.More.left() - 2 - 40, r.top() + 2, 40, 36);
    const int liniaTytulu = fm.lineSpacing();
    // Capping the height at 38 makes the title end at top+40, where the bottom line begins, even
    // when the font's two lines would be taller.
    u.Tytul = QRect(r.left() + 4, r.top() + 2, u.Znak.left() - odstep - (r.left() + 4),
                    qMin(2 * liniaTytulu, 38));
    if (konfliktW > 0) {
        u.Konflikt = QRect(u.Znak.left() - odstep - konfliktW, u.Tytul.top(), konfliktW, liniaTytulu);
        // setRight leaves a gap of exactly odstep between the title and the conflict word.
        u.Tytul.setRight(u.Konflikt.left() - odstep - 1);
    }
    const int top = r.top() + 40;
    const int h = 33;
    // Widths are measured on fixed sample strings, not on the row's own text, so the bottom-line
    // columns line up from row to row.
    const int drogaW = qMax(fm.horizontalAdvance(QStringLiteral("DW 7288")), 40);
    u.Droga = QRect(u.More.left() - 2 - drogaW, top, drogaW, h);
    const int kiedyW = fm.horizontalAdvance(QStringLiteral("00.00.00000"));
    u.Kiedy = QRect(u.Droga.left() - odstep - kiedyW, top, kiedyW, h);
    const int inicjalW = small.horizontalAdvance(QStringLiteral("WW")) + 2;
    u.Inicjal = QRect(u.Kiedy.left() - odstep - inicjalW, top, inicjalW, h);
    u.Id = QRect(r.left() + 4, top, qMax(idW, fm.horizontalAdvance(QStringLiteral("000000"))), h);
    u.Stan = QRect(u.Id.right() + 1, top, stanW, h);
    // The JNI box starts after the state sign when there is one, else after the Id; qMax keeps its
    // width from going negative in a narrow row.
    const int jniLeft = (stanW > 0 ? u.Stan.right() + 1 : u.Id.right() + 1) + odstep;
    u.Jni = QRect(jniLeft, top, qMax(0, u.Inicjal.left() - odstep - jniLeft), h);
    return u;
}

QStringList TCardListDelegate::LinieTytulu(const QString& text, const QFontMetrics& fm, int width)
{
    QString t = text;
    // CRLF is turned into LF first, so splitting on LF leaves no stray carriage return at a line's
    // end.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out;
    const QStringList akapity = t.split(QLatin1Char('\n'));
    for (int a = 0; a < akapity.size() && out.size() < 2; ++a) {
        QString reszta = akapity[a];
        do {
            if (out.size() == 1) {
                // The last line: whatever does not fit ends in an ellipsis.
                QString ostatnia = reszta;
                for (int b = a + 1; b < akapity.size(); ++b)
                    ostatnia += QLatin1Char(' ') + akapity[b];
                out << fm.elidedText(ostatnia.trimmed(), Qt::ElideRight, width);
                return out;
            }
            // Fit as many words as the width takes; a single word too long is cut by characters.
            int koniec = reszta.size();
            // Shrinks to the last space before the current end while the text is too wide. A space
            // at index 0 does not count, so the step falls back to dropping one character. For
            // "abc defgh" with room only for "abc de", the end goes from 9 to 3 and "abc" becomes
            // the line.
            while (koniec > 0 && fm.horizontalAdvance(reszta.left(koniec)) > width) {
                const int spacja = reszta.lastIndexOf(QLatin1Char(' '), koniec - 1);
                koniec = spacja > 0 ? spacja : koniec - 1;
            }
            // Even when one character is too wide, one is taken, so the rest always gets shorter
            // and the loop ends; an empty paragraph yields one empty line this way.
            if (koniec == 0)
                koniec = 1;
            out << reszta.left(koniec).trimmed();
            reszta = reszta.mid(koniec).trimmed();
        } while (!reszta.isEmpty() && out.size() < 2);
    }
    return out;
}

void TCardListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    // save/restore keeps this row's pen, font and render hints from carrying over to the next row
    // painted.
    p->save();
    TloWiersza(p, option);

    const QColor text = option.palette.text().color();
    const QColor teal = QColor::fromRgba(Wyglad::TekstDanych);
    const int line = JednaLiniaWiersza;

    QFont base = option.font;
    const QFont small = CzcionkaInicjalow(base);
    const QFontMetrics fm(base);
    const QString etykieta = index.data(TCardListModel::EtykietaRole).toString();
    const int stan = index.data(TCardListModel::StanRole).toInt();
    const bool konflikt = stan == static_cast<int>(TStanWysylki::Konflikt);
    const TUkladWiersza u = Uklad(r, fm, QFontMetrics(small), fm.horizontalAdvance(etykieta),
                                  stan < 0 ? 0 : ZnakiWysylki::kSzerokosc,
                                  konflikt ? ZnakiWysylki::SzerokoscSlowa(base) : 0);
    p->setFont(base);
    auto elided = [&](const QString& s, const QRect& box) { return fm.elidedText(s, Qt::ElideRight, box.width()); };
    const QStringList linie = LinieTytulu(index.data(Qt::DisplayRole).toString(), fm, u.Tytul.width());
    // Each title line gets its own box, one lineSpacing below the previous one.
    for (int i = 0; i < linie.size(); ++i)
        TekstWiersza(p, QRect(u.Tytul.left(), u.Tytul.top() + i * fm.lineSpacing(), u.Tytul.width(), fm.lineSpacing()),
                     text, linie[i], Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);

    // The road marker: a blank tinted button.
    const QColor znak = QColor::fromRgba(index.data(TCardListModel::ZnakRole).toUInt());
    QPainterPath button;
    button.addRoundedRect(QRectF(u.Znak).adjusted(2, 2, -2, -2), 5, 5);
    // Antialiasing is on only for the rounded marker and is switched off again before the texts
    // are drawn.
    p->setRenderHint(QPainter::Antialiasing, true);
    p->fillPath(button, znak);
    p->setPen(QColor(0x90, 0x90, 0x90));
    p->drawPath(button);
    p->setRenderHint(QPainter::Antialiasing, false);

    TekstWiersza(p, u.Id, text, elided(etykieta, u.Id), line);
    if (stan >= 0)
        ZnakiWysylki::Rysuj(p, u.Stan, static_cast<TStanWysylki>(stan));
    if (konflikt)
        ZnakiWysylki::RysujSlowo(p, u.Konflikt, base);
    TekstWiersza(p, u.Jni, teal, elided(index.data(TCardListModel::JniRole).toString(), u.Jni), line);
    TekstWiersza(p, u.Kiedy, teal, elided(index.data(TCardListModel::KiedyRole).toString(), u.Kiedy), line);
    TekstWiersza(p, u.Droga, text, elided(index.data(TCardListModel::DrogaRole).toString(), u.Droga), line);
    // The initials are elided with their own smaller font's metrics, because fm measures the base
    // font.
    p->setFont(small);
    TekstWiersza(p, u.Inicjal, QColor::fromRgba(Wyglad::Inicjaly),
                 QFontMetrics(small).elidedText(index.data(TCardListModel::InicjalRole).toString(), Qt::ElideRight,
                                                u.Inicjal.width()),
                 line);

    // The disclosure mark at the row's right end.
    p->setFont(base);
    TekstWiersza(p, u.More, QColor(0x80, 0x80, 0x80), QStringLiteral("›"), Qt::AlignCenter);
    p->restore();
}
