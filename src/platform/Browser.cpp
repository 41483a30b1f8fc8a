/*
 * Holds the process-wide map browser factory in one global pointer. BrowserFactory throws while it
 * is null, and each installer restores the factory it replaced.
 */
#include "Browser.h"

#include "PlatformError.h"

namespace {
IBrowserFactory* g_browserFactory = nullptr;
}

IBrowserFactory& BrowserFactory()
{
    if (!g_browserFactory)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: przeglądarka map"));
    return *g_browserFactory;
}

TBrowserFactoryInstaller::TBrowserFactoryInstaller(IBrowserFactory* factory) : FPrevious(g_browserFactory)
{
    g_browserFactory = factory;
}

TBrowserFactoryInstaller::~TBrowserFactoryInstaller() { g_browserFactory = FPrevious; }
