#include "Location.h"

namespace {
QString& plikNmea()
{
    static QString path;
    return path;
}

ILocation* g_location = nullptr;
}  // namespace

void UstawPlikNmea(const QString& path) { plikNmea() = path; }

QString PlikNmea() { return plikNmea(); }

ILocation* Lokalizacja() { return g_location; }

TLocationInstaller::TLocationInstaller(ILocation* source) : FPrevious(g_location) { g_location = source; }

TLocationInstaller::~TLocationInstaller() { g_location = FPrevious; }
