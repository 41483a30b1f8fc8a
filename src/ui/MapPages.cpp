#include "MapPages.h"

#include "FormToDo.h"
#include "Page.h"

#include <QVBoxLayout>

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {
QComboBox* wyborMapy(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems({QStringLiteral("   Mapa"), QStringLiteral("Street View"), QStringLiteral("   Satelita")});
    c->setCurrentIndex(-1);
    return c;
}
}  // namespace

TMapPages::TMapPages(TFormToDo& form) : QObject(&form), FForm(form)
{
    TbiGPS = new TPage(QStringLiteral("TbiGPS"), QString(), false);
    SpeedButton22 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton22"), QStringLiteral("Wstecz"));
    TbiGPS->GornyPasek->dodajLewy(SpeedButton22);
    LblGPSPusty = new QLabel(TbiGPS->GornyPasek);
    LblGPSPusty->setObjectName(QStringLiteral("LblGPSPusty"));
    TbiGPS->GornyPasek->dodajLewy(LblGPSPusty);
    cmbMapType = wyborMapy(QStringLiteral("cmbMapType"), TbiGPS->GornyPasek);
    TbiGPS->GornyPasek->dodajPrawy(cmbMapType);
    TbiGPS->CialoUklad->addStretch(1);

    TbiGPSZRM = new TPage(QStringLiteral("TbiGPSZRM"), QString(), false);
    SpeedButton50 = PrzyciskIkona(TIkona::Wstecz, QStringLiteral("SpeedButton50"), QStringLiteral("Wstecz"));
    TbiGPSZRM->GornyPasek->dodajLewy(SpeedButton50);
    cmbMapType2 = wyborMapy(QStringLiteral("cmbMapType2"), TbiGPSZRM->GornyPasek);
    TbiGPSZRM->GornyPasek->dodajPrawy(cmbMapType2);
    TbiGPSZRM->CialoUklad->addStretch(1);
}
