/*
 * Keeps the process-wide share sheet in one pointer: installers set it and restore the previous
 * one on destruction, and ShareSheet throws while it is null.
 */
#include "ShareSheet.h"

#include "PlatformError.h"

namespace {
IShareSheet* g_shareSheet = nullptr;
}

IShareSheet& ShareSheet()
{
    if (!g_shareSheet)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: udostępnianie"));
    return *g_shareSheet;
}

TShareSheetInstaller::TShareSheetInstaller(IShareSheet* sheet) : FPrevious(g_shareSheet) { g_shareSheet = sheet; }

TShareSheetInstaller::~TShareSheetInstaller() { g_shareSheet = FPrevious; }
