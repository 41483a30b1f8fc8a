/*
 * Owns the single TPlatform, created on first use, and hands out each facility by reference,
 * throwing TPlatformError when that field is still null.
 */
#include "Platform.h"

#include "PlatformError.h"

namespace {
// One null check shared by every accessor below; `what` is the TPlatform field's name, shown in
// the message.
template <class T>
T& need(T* p, const char* what)
{
    if (!p)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: %1").arg(QLatin1String(what)));
    return *p;
}
}  // namespace

TPlatform& Platform()
{
    static TPlatform instance;
    return instance;
}

IClock& Clock() { return need(Platform().clock, "clock"); }
IRandom& Random() { return need(Platform().random, "random"); }
IPerUserStore& UserStore() { return need(Platform().userStore, "userStore"); }
IKnownFolders& KnownFolders() { return need(Platform().folders, "folders"); }
ILocaleFormats& LocaleFormats() { return need(Platform().locale, "locale"); }
