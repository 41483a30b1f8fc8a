/*
 * Builds the page skeleton. TPage stacks a top TToolBar, a body widget with its own vertical
 * layout for page content, and an optional bottom tool bar, all with zero margins and spacing.
 * Each part's object name is the page's name plus a suffix, so parts can be found by name.
 * TTytulStrony is the title label placed in the top bar's centre group. It reports a small minimum
 * width so the layout can squeeze it, and it paints its own single elided line. The Przycisk
 * functions create buttons with the shared icons and yellow tint.
 */
#include "Page.h"

#include "Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TToolBar::TToolBar(const QString& objectName, QWidget* parent) : QFrame(parent)
{
    setObjectName(objectName);
    Wyglad::JakoPasek(this);
    setFixedHeight(Wyglad::WysokoscPaska);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(4);
    FLewy = new QHBoxLayout;
    FSrodek = new QHBoxLayout;
    FPrawy = new QHBoxLayout;
    for (QHBoxLayout* g : {FLewy, FSrodek, FPrawy})
        g->setSpacing(4);
    l->addLayout(FLewy);
    // Equal stretches split the spare room around the centre group, so the title sits midway
    // between the left and right groups.
    l->addStretch(1);
    l->addLayout(FSrodek);
    l->addStretch(1);
    l->addLayout(FPrawy);
}

void TToolBar::dodajLewy(QWidget* w) { FLewy->addWidget(w); }
void TToolBar::dodajSrodek(QWidget* w) { FSrodek->addWidget(w); }
// insertWidget with -1 appends after the others; 0 puts the button first.
void TToolBar::dodajPrawy(QWidget* w, int pozycja) { FPrawy->insertWidget(pozycja, w); }

TTytulStrony::TTytulStrony(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

namespace {
QString jednaLinia(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return t;
}
}  // namespace

QString TTytulStrony::WidocznyTekst() const
{
    // Uses the contents width, so margins never count as room for text.
    return fontMetrics().elidedText(jednaLinia(text()), Qt::ElideRight, contentsRect().width());
}

QSize TTytulStrony::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    // The hint is the full one-line width, so a title with line breaks asks for the room of its
    // blanks, not for several lines.
    return QSize(fm.horizontalAdvance(jednaLinia(text())) + m.left() + m.right() + 2,
                 fm.height() + m.top() + m.bottom());
}

QSize TTytulStrony::minimumSizeHint() const
{
    const QSize full = sizeHint();
    // The minimum is the width of a few letters and an ellipsis, or the whole title when it is
    // shorter. This lets the layout squeeze a long title instead of widening the page.
    const int room = fontMetrics().horizontalAdvance(QStringLiteral("Mmm…"));
    return QSize(qMin(full.width(), room), full.height());
}

void TTytulStrony::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // QLabel's own painting is replaced entirely, so the shown text is always WidocznyTekst and
    // never wraps.
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), WidocznyTekst(),
                          foregroundRole());
}

TPage::TPage(const QString& objectName, const QString& title, bool bottomBar, QWidget* parent) : QWidget(parent)
{
    setObjectName(objectName);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    GornyPasek = new TToolBar(objectName + QStringLiteral("_GornyPasek"), this);
    // Parented to the top bar, whose layout holds it.
    Tytul = new TTytulStrony(title, GornyPasek);
    Tytul->setObjectName(objectName + QStringLiteral("_Tytul"));
    Wyglad::JakoTytul(Tytul);
    Tytul->setAlignment(Qt::AlignCenter);
    GornyPasek->dodajSrodek(Tytul);
    l->addWidget(GornyPasek);
    Cialo = new QWidget(this);
    Cialo->setObjectName(objectName + QStringLiteral("_Cialo"));
    CialoUklad = new QVBoxLayout(Cialo);
    CialoUklad->setContentsMargins(0, 0, 0, 0);
    CialoUklad->setSpacing(0);
    // Stretch 1 gives the body all the height the fixed-height bars leave.
    l->addWidget(Cialo, 1);
    // Without a bottom bar DolnyPasek stays nullptr, so callers must check it before adding
    // buttons.
    if (bottomBar) {
        DolnyPasek = new TToolBar(objectName + QStringLiteral("_DolnyPasek"), this);
        l->addWidget(DolnyPasek);
    }
}

QToolButton* PrzyciskIkona(TIkona ikona, const QString& objectName, const QString& podpowiedz, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setToolTip(podpowiedz);
    b->setAutoRaise(true);
    // At 28, the 56-unit design box is drawn at a scale of 0.5.
    b->setIconSize(QSize(28, 28));
    b->setMinimumSize(40, 40);
    b->setIcon(Wyglad::Ikona(ikona));
    return b;
}

QToolButton* PrzyciskOpisany(const QString& tekst, const QString& objectName, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(tekst);
    Wyglad::JakoPrzyciskOpisany(b);
    return b;
}

QPushButton* PrzyciskStrony(const QString& tekst, const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(tekst, parent);
    b->setObjectName(objectName);
    Wyglad::JakoPrzyciskOpisany(b);
    return b;
}
