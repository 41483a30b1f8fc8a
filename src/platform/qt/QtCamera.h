#pragma once

#include "Camera.h"

// The system's camera through Qt Multimedia: one still capture at the requested resolution.
class TQtCamera final : public ICamera {
public:
    bool available() const override;
    void takePhoto(const TZadanieZdjecia& request, std::function<void(const QImage&)> done) override;
};
