/*
 * Keeps the process-wide opener in one pointer: each installer sets it, its destructor puts back
 * the one it replaced, and OpenWith throws while the pointer is null.
 */
#include "OpenWith.h"

#include "PlatformError.h"

namespace {
IOpenWith* g_openWith = nullptr;
}

IOpenWith& OpenWith()
{
    if (!g_openWith)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: otwieranie plików"));
    return *g_openWith;
}

TOpenWithInstaller::TOpenWithInstaller(IOpenWith* opener) : FPrevious(g_openWith) { g_openWith = opener; }

TOpenWithInstaller::~TOpenWithInstaller() { g_openWith = FPrevious; }
