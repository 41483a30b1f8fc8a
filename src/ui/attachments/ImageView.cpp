/*
 * Shows one image fitted into the widget's size with its proportions kept, centred. It caches a
 * smooth, scaled-down copy that setObraz and resizeEvent discard. When enlarging, it draws only
 * the exposed part straight from the image.
 */
#include "ImageView.h"

#include <QPaintEvent>
#include <QPainter>

TObrazWidok::TObrazWidok(QWidget* parent) : QWidget(parent) {}

void TObrazWidok::setObraz(const QImage& obraz)
{
    FObraz = obraz;
    // Drop the cached copy so the next paint scales the new image.
    FSkalowany = QPixmap();
    update();
}

void TObrazWidok::resizeEvent(QResizeEvent* event)
{
    FSkalowany = QPixmap();
    QWidget::resizeEvent(event);
}

void TObrazWidok::paintEvent(QPaintEvent* event)
{
    if (FObraz.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSize s = FObraz.size().scaled(size(), Qt::KeepAspectRatio);
    if (s.isEmpty())
        return;
    const QRect cel(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    QPainter p(this);
    // The cached copy is used only when shrinking or at the same size. Enlarging it would cost
    // memory in proportion to the zoom.
    if (s.width() <= FObraz.width()) {
        if (FSkalowany.isNull())
            FSkalowany = QPixmap::fromImage(FObraz.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.drawPixmap(cel.topLeft(), FSkalowany);
        return;
    }
    // Zoomed past the photo's own pixels: only the part in view is drawn, so a deep zoom costs
    // no more memory or time than the view itself.
    const QRect widoczny = cel & event->rect();
    if (widoczny.isEmpty())
        return;
    // For example, a 400x300 image in 1600x1200 gives skala 0.25. A 100x100 exposed area 200 px
    // into cel then reads source (50,50,25,25).
    const double skala = double(FObraz.width()) / s.width();
    const QRectF zrodlo((widoczny.x() - cel.x()) * skala, (widoczny.y() - cel.y()) * skala, widoczny.width() * skala,
                        widoczny.height() * skala);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(widoczny), FObraz, zrodlo);
}
