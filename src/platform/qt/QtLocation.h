#pragma once

#include "Location.h"

#include <QObject>

class QGeoPositionInfoSource;
class QThread;

// Qt Positioning: the system's default source, or an NMEA log replayed at its recorded pace
// when one is set (PlikNmea). The log is read on a thread of its own (a long run of sentences
// with one timestamp is read in one go) and only its sound sentences are replayed
// (TFiltrNmea). A desktop has no permission service: requests are granted.
class TQtLocation final : public QObject, public ILocation {
public:
    explicit TQtLocation(QObject* parent = nullptr);
    ~TQtLocation() override;

    void PoprosOUprawnienia(const TOdpowiedz& odpowiedz) override;
    void Aktywuj(const TZmiana& zmiana) override;
    bool Aktywny() const override { return FAktywny; }

private:
    QGeoPositionInfoSource* FZrodlo = nullptr;
    QThread* FWatekNmea = nullptr;  // the replay's thread, when a log is replayed
    bool FAktywny = false;
    TPozycja FOstatnia;
};
