/*
 * Switches pages at once and animates only a snapshot. The old page is grabbed into a pixmap, the
 * new page is made current, and then a mouse-transparent label holding the pixmap slides left or
 * right over it. FZdjecie and FAnimacja track the running slide, so a new switch first stops it
 * and removes its picture.
 */
#include "PageControl.h"

#include <QLabel>
#include <QPropertyAnimation>

TPageControl::TPageControl(QWidget* parent) : QStackedWidget(parent) { setObjectName(QStringLiteral("TbctrlMain")); }

void TPageControl::zakonczPrzejscie()
{
    if (FAnimacja)
        FAnimacja->stop();
    // The animation is a child of the label, so deleting the label also deletes it. Both pointers
    // become null once the finished slide has deleted the label, and deleting null does nothing.
    delete FZdjecie;
}

void TPageControl::SetActiveTabWithTransition(QWidget* page)
{
    QWidget* old = currentWidget();
    if (!page || page == old)
        return;
    zakonczPrzejscie();
    // There is no slide when nothing was shown before, or when the control is hidden or has no
    // width.
    const bool animate = old && isVisible() && width() > 0;
    // A later page in the stack slides the picture left, an earlier one right. With width 400, a
    // forward move ends the label at (-400, 0).
    const bool forward = indexOf(page) > indexOf(old);
    QPixmap picture;
    // The grab must happen before setCurrentWidget, while the old page is still the one shown.
    if (animate)
        picture = old->grab();
    setCurrentWidget(page);
    if (!animate)
        return;
    // The picture of the old page lies over the new one and slides away; it takes no clicks.
    auto* shot = new QLabel(this);
    shot->setAttribute(Qt::WA_TransparentForMouseEvents);
    shot->setPixmap(picture);
    shot->setGeometry(0, 0, width(), height());
    shot->show();
    shot->raise();
    auto* anim = new QPropertyAnimation(shot, "pos", shot);
    anim->setDuration(CzasPrzejsciaMs);
    anim->setStartValue(QPoint(0, 0));
    anim->setEndValue(QPoint(forward ? -width() : width(), 0));
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QPropertyAnimation::finished, shot, &QObject::deleteLater);
    FZdjecie = shot;
    FAnimacja = anim;
    anim->start();
}
