#include "QtLocation.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QTimer>

TQtLocation::TQtLocation(QObject* parent) : QObject(parent) {}

TQtLocation::~TQtLocation() = default;

void TQtLocation::PoprosOUprawnienia(const TOdpowiedz& odpowiedz)
{
    // The answer comes later, as from a permission service.
    QTimer::singleShot(0, this, [odpowiedz] {
        if (odpowiedz)
            odpowiedz({TStatusUprawnienia::Przyznane});
    });
}

void TQtLocation::Aktywuj(const TZmiana& zmiana)
{
    if (FAktywny)
        return;
    FAktywny = true;
    const QString nmea = PlikNmea();
    if (!nmea.isEmpty()) {
        auto* file = new QFile(nmea, this);
        if (!file->open(QIODevice::ReadOnly))
            return;  // no file, no position: nothing to show
        auto* src = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
        src->setDevice(file);
        FZrodlo = src;
    } else {
        FZrodlo = QGeoPositionInfoSource::createDefaultSource(this);
    }
    if (!FZrodlo)
        return;
    // Errors (no fix, no service) leave the last position shown; there is nothing to tell.
    connect(FZrodlo, &QGeoPositionInfoSource::positionUpdated, this, [this, zmiana](const QGeoPositionInfo& info) {
        if (!info.isValid() || !zmiana)
            return;
        const TPozycja nowa{info.coordinate().latitude(), info.coordinate().longitude()};
        const TPozycja stara = FOstatnia;
        FOstatnia = nowa;
        zmiana(stara, nowa);
    });
    FZrodlo->startUpdates();
}
