#include "ImageView.h"

#include <QPainter>

TObrazWidok::TObrazWidok(QWidget* parent) : QWidget(parent) {}

void TObrazWidok::setObraz(const QImage& obraz)
{
    FObraz = obraz;
    FSkalowany = QPixmap();
    update();
}

void TObrazWidok::resizeEvent(QResizeEvent* event)
{
    FSkalowany = QPixmap();
    QWidget::resizeEvent(event);
}

void TObrazWidok::paintEvent(QPaintEvent*)
{
    if (FObraz.isNull() || width() <= 0 || height() <= 0)
        return;
    if (FSkalowany.isNull())
        FSkalowany = QPixmap::fromImage(FObraz.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPainter p(this);
    p.drawPixmap((width() - FSkalowany.width()) / 2, (height() - FSkalowany.height()) / 2, FSkalowany);
}
