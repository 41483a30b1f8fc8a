#pragma once

#include "Location.h"

#include <QObject>

class QGeoPositionInfoSource;

// Qt Positioning: the system's default source, or an NMEA log replayed at its recorded pace
// when one is set (PlikNmea). A desktop has no permission service: requests are granted.
class TQtLocation final : public QObject, public ILocation {
public:
    explicit TQtLocation(QObject* parent = nullptr);
    ~TQtLocation() override;

    void PoprosOUprawnienia(const TOdpowiedz& odpowiedz) override;
    void Aktywuj(const TZmiana& zmiana) override;
    bool Aktywny() const override { return FAktywny; }

private:
    QGeoPositionInfoSource* FZrodlo = nullptr;
    bool FAktywny = false;
    TPozycja FOstatnia;
};
