/*
 * Keeps the process-wide camera in one global pointer; Camera throws while none is set, and each
 * installer restores the previous one.
 */
#include "Camera.h"

#include "PlatformError.h"

namespace {
ICamera* g_camera = nullptr;
}

ICamera& Camera()
{
    if (!g_camera)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: aparat"));
    return *g_camera;
}

TCameraInstaller::TCameraInstaller(ICamera* camera) : FPrevious(g_camera) { g_camera = camera; }

TCameraInstaller::~TCameraInstaller() { g_camera = FPrevious; }
