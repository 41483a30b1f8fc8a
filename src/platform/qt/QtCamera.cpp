/*
 * Takes one still photo with the default camera: a capture session joins the camera and an image
 * capture, the capture fires once it reports ready, and the image goes to the callback or an error
 * message is shown; either way the camera stops and all three objects are freed.
 */
#include "QtCamera.h"

#include "Dialogs.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QObject>

bool TQtCamera::available() const { return !QMediaDevices::videoInputs().isEmpty(); }

void TQtCamera::takePhoto(const TZadanieZdjecia& request, std::function<void(const QImage&)> done)
{
    // The session lives until the one capture ends, whichever way it ends.
    auto* session = new QMediaCaptureSession;
    auto* camera = new QCamera(QMediaDevices::defaultVideoInput());
    auto* capture = new QImageCapture;
    session->setCamera(camera);
    session->setImageCapture(capture);
    capture->setResolution(request.Rozdzielczosc);
    // Capture and camera are deleted later because finish runs inside a signal emitted by the
    // capture; the session emits nothing here and is deleted at once.
    auto finish = [session, camera, capture] {
        camera->stop();
        capture->deleteLater();
        camera->deleteLater();
        delete session;
    };
    QObject::connect(capture, &QImageCapture::imageCaptured, capture,
                     [done, finish](int, const QImage& image) {
                         if (done)
                             done(image);
                         finish();
                     });
    QObject::connect(capture, &QImageCapture::errorOccurred, capture,
                     [finish](int, QImageCapture::Error, const QString& text) {
                         // The camera is stopped and released before the modal message opens.
                         finish();
                         Dialogs().ShowMessage(QStringLiteral("Aparat nie zrobił zdjęcia: %1").arg(text));
                     });
    // Capturing waits for readiness after camera->start() below; without this handler no image
    // would be taken.
    QObject::connect(capture, &QImageCapture::readyForCaptureChanged, capture, [capture](bool ready) {
        if (ready)
            capture->capture();
    });
    camera->start();
}
