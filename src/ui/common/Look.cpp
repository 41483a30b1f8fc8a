/*
 * Applies the shared look by editing copies of widget palettes and fonts, and builds tool-bar
 * icons whose shapes are painted on demand rather than loaded from files. Each styling function
 * reads the widget's current palette or font, changes one role or attribute and sets it back, so
 * changes made by earlier calls survive. Ikona wraps a TIkonaEngine in a QIcon. The engine calls
 * rysuj whenever Qt asks for the icon at some size or mode, so one QIcon serves any size and greys
 * its strokes when disabled.
 */
#include "Look.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace Wyglad {

namespace {
// Works on a copy of the palette and sets the whole copy back, so only `role` changes and roles
// set by earlier calls on the same widget are kept.
void kolor(QWidget* w, QPalette::ColorRole role, QRgb c)
{
    QPalette p = w->palette();
    p.setColor(role, QColor::fromRgba(c));
    w->setPalette(p);
}

// Draws the icon's shape into `r`, in a 56-unit design box scaled to it.
void rysuj(QPainter& p, const QRectF& r, TIkona ikona, bool wylaczona)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    // Example: a 28×28 rect gives a scale of 0.5, so design point (28, 28) lands at (14, 14) from
    // the rect's corner, its centre.
    p.scale(r.width() / 56.0, r.height() / 56.0);
    const QColor c = wylaczona ? QColor(0xa0, 0xa0, 0xa0) : QColor(0x20, 0x20, 0x20);
    // The pen width is in design units, so the stroke grows and shrinks with the icon; at 28×28 it
    // is 2.5 pixels wide.
    const QPen pen(c, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (ikona) {
    case TIkona::Wstecz:
        p.drawPolyline(QPolygonF({QPointF(32, 12), QPointF(16, 28), QPointF(32, 44)}));
        break;
    case TIkona::Dalej:
        p.drawPolyline(QPolygonF({QPointF(24, 12), QPointF(40, 28), QPointF(24, 44)}));
        break;
    case TIkona::Dodaj:
        p.drawLine(QPointF(28, 12), QPointF(28, 44));
        p.drawLine(QPointF(12, 28), QPointF(44, 28));
        break;
    case TIkona::Odswiez:
        // Qt arc angles are in sixteenths of a degree. The arc starts at 60° and sweeps 280°,
        // which leaves an 80° gap, and the filled triangle is drawn near the arc's start at the
        // upper right.
        p.drawArc(QRectF(12, 12, 32, 32), 60 * 16, 280 * 16);
        // The brush is changed only inside save/restore, so it never reaches painting outside this
        // function.
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(36, 6), QPointF(44, 18), QPointF(30, 18)}));
        break;
    case TIkona::Info:
        p.drawEllipse(QRectF(8, 8, 40, 40));
        p.drawLine(QPointF(28, 25), QPointF(28, 39));
        // With the round cap, a point drawn by the 5-unit pen shows as a dot.
        p.drawPoint(QPointF(28, 17));
        break;
    case TIkona::Zapisz:
        p.drawRoundedRect(QRectF(12, 12, 32, 32), 3, 3);
        p.drawRect(QRectF(20, 12, 16, 10));
        p.drawLine(QPointF(18, 34), QPointF(38, 34));
        break;
    case TIkona::Usun:
        p.drawLine(QPointF(12, 16), QPointF(44, 16));
        p.drawLine(QPointF(23, 10), QPointF(33, 10));
        p.drawPolyline(QPolygonF({QPointF(16, 16), QPointF(19, 46), QPointF(37, 46), QPointF(40, 16)}));
        break;
    case TIkona::Ustawienia:
        for (int y : {16, 28, 40})
            p.drawLine(QPointF(12, y), QPointF(44, y));
        break;
    case TIkona::Udostepnij:
        p.drawLine(QPointF(16, 28), QPointF(40, 14));
        p.drawLine(QPointF(16, 28), QPointF(40, 42));
        p.setBrush(c);
        for (const QPointF& k : {QPointF(16, 28), QPointF(40, 14), QPointF(40, 42)})
            p.drawEllipse(k, 5, 5);
        break;
    }
    p.restore();
}

// Paints the shape when the button is painted, at the size and pixel density asked for.
class TIkonaEngine final : public QIconEngine {
public:
    explicit TIkonaEngine(TIkona ikona) : FIkona(ikona) {}
    // Disabled is the only mode that changes the drawing; every other mode, and every state,
    // paints the same dark shape.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        rysuj(*painter, rect, FIkona, mode == QIcon::Disabled);
    }
    // Each call draws a fresh transparent pixmap of exactly `size` through paint, so disabled
    // pixmaps also come out grey.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // The copy needs only the shape, since the engine holds no other state.
    QIconEngine* clone() const override { return new TIkonaEngine(FIkona); }

private:
    TIkona FIkona;
};
}  // namespace

// A plain widget paints its Window colour only with auto-fill on; without it the palette change
// would not show.
void JakoPasek(QWidget* bar)
{
    bar->setAutoFillBackground(true);
    kolor(bar, QPalette::Window, ZielenPasow);
}

void JakoPrzyciskOpisany(QWidget* button) { kolor(button, QPalette::Button, ZoltyPrzycisk); }
void JakoTekstDanych(QWidget* field) { kolor(field, QPalette::Text, TekstDanych); }
void JakoInicjaly(QWidget* field) { kolor(field, QPalette::Text, Inicjaly); }

void JakoTytul(QWidget* label)
{
    QFont f = label->font();
    f.setBold(true);
    // Scales the label's current size, so calling this twice on one label grows the font by 1.44.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label->setFont(f);
}

void JakoPodpowiedz(QWidget* label)
{
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 0.8);
    label->setFont(f);
    // The font shrinks to 0.8 of its current size, and only the label's text colour role changes.
    kolor(label, QPalette::WindowText, 0xFF606060);
}

// The QIcon takes ownership of the engine it is given.
QIcon Ikona(TIkona ikona) { return QIcon(new TIkonaEngine(ikona)); }

}  // namespace Wyglad
