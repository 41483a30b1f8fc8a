#include "QtLocation.h"

#include <QFile>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>
#include <QThread>
#include <QTimer>

TQtLocation::TQtLocation(QObject* parent) : QObject(parent) {}

TQtLocation::~TQtLocation()
{
    if (FWatekNmea) {
        // The replay source is deleted on its own thread when that thread ends.
        FWatekNmea->quit();
        FWatekNmea->wait();
    }
}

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
    // Errors (no fix, no service) leave the last position shown; there is nothing to tell.
    const auto naPozycje = [this, zmiana](const QGeoPositionInfo& info) {
        if (!info.isValid() || !zmiana)
            return;
        const TPozycja nowa{info.coordinate().latitude(), info.coordinate().longitude()};
        const TPozycja stara = FOstatnia;
        FOstatnia = nowa;
        zmiana(stara, nowa);
    };
    const QString nmea = PlikNmea();
    if (!nmea.isEmpty()) {
        auto* file = new QFile(nmea);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return;  // no file, no position: nothing to show
        }
        auto* src = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        src->setDevice(new TFiltrNmea(file, src));
        FWatekNmea = new QThread(this);
        src->moveToThread(FWatekNmea);
        connect(FWatekNmea, &QThread::finished, src, &QObject::deleteLater);
        // Positions come back to this object's (the window's) thread as queued signals.
        connect(src, &QGeoPositionInfoSource::positionUpdated, this, naPozycje);
        FWatekNmea->start();
        QMetaObject::invokeMethod(src, [src] { src->startUpdates(); }, Qt::QueuedConnection);
        return;
    }
    FZrodlo = QGeoPositionInfoSource::createDefaultSource(this);
    if (!FZrodlo)
        return;
    connect(FZrodlo, &QGeoPositionInfoSource::positionUpdated, this, naPozycje);
    FZrodlo->startUpdates();
}
