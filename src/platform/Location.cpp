#include "Location.h"

namespace {
QString& plikNmea()
{
    static QString path;
    return path;
}
}  // namespace

void UstawPlikNmea(const QString& path) { plikNmea() = path; }

QString PlikNmea() { return plikNmea(); }
