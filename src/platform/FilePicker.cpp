/*
 * Keeps the process-wide file picker in one global pointer; FilePicker throws while it is null,
 * and each installer restores the previous picker.
 */
#include "FilePicker.h"

#include "PlatformError.h"

namespace {
IFilePicker* g_picker = nullptr;
}

IFilePicker& FilePicker()
{
    if (!g_picker)
        throw TPlatformError(QStringLiteral("Brak usługi platformy: wybór pliku"));
    return *g_picker;
}

TFilePickerInstaller::TFilePickerInstaller(IFilePicker* picker) : FPrevious(g_picker) { g_picker = picker; }

TFilePickerInstaller::~TFilePickerInstaller() { g_picker = FPrevious; }
