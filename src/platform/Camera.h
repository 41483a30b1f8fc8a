// The device's camera: whether it has one and taking one photo of a requested size.
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

class QWidget;

struct TZadanieZdjecia {
    QSize Rozdzielczosc;          // required width × height in pixels
    QWidget* Kotwica = nullptr;   // control the camera's own window is placed by
    bool Edytowalne = true;       // the user may crop before the photo is returned
    bool ZapiszDoAlbumu = true;   // also keep the photo in the device's album
};

class ICamera {
public:
    virtual ~ICamera() = default;
    virtual bool available() const = 0;
    // Takes one photo; `done` runs on the caller's thread with the picture, and is not called
    // when the user gives up or the camera fails.
    virtual void takePhoto(const TZadanieZdjecia& request, std::function<void(const QImage&)> done) = 0;
};

// The process-wide camera. Throws TPlatformError when none is installed.
ICamera& Camera();

class TCameraInstaller {
public:
    explicit TCameraInstaller(ICamera* camera);
    ~TCameraInstaller();
    TCameraInstaller(const TCameraInstaller&) = delete;
    TCameraInstaller& operator=(const TCameraInstaller&) = delete;

private:
    ICamera* FPrevious;
};

// For tests: records every request and answers at once with `FZdjecie` (none when it is null).
class TFakeCamera final : public ICamera {
public:
    bool available() const override { return FDostepny; }
    void takePhoto(const TZadanieZdjecia& request, std::function<void(const QImage&)> done) override
    {
        FZadania.append(request);
        if (!FZdjecie.isNull() && done)
            done(FZdjecie);
    }
    bool FDostepny = true;
    QImage FZdjecie;
    QList<TZadanieZdjecia> FZadania;
};
