// The dictionary's whole-file operations, apart from the entry operations of IToDoData: the
// reload from the text file, the copies of mosty.db out to the shared downloads folder and back
// in, and the count of entries. The settings page's maintenance actions use them.
#pragma once

#include "PlatformError.h"

#include <QString>

// The two ends of a whole-file copy of mosty.db, shown to the user before the copy runs.
struct TMostyDbKopia {
    QString Zrodlo;
    QString Cel;
    // Source path, a line break, destination path.
    QString Opis() const { return Zrodlo + QLatin1Char('\n') + Cel; }
};

// A refused or failed whole-file copy: message() is the text to show, reason() says why.
class TMostyDbKopiaError : public TAppError {
public:
    TMostyDbKopiaError(const QString& message, const QString& reason) : TAppError(message), FReason(reason) {}
    const QString& reason() const noexcept { return FReason; }

private:
    QString FReason;
};

class IZRMFiles {
public:
    virtual ~IZRMFiles() = default;

    // Replaces the entries with the lines of zrm.txt and returns how many there were; on any
    // failure the dictionary stays as it was and a TAppError says why.
    virtual int ImportZRMzTxt() = 0;
    // Each returns the message to show; on failure both files stay as they were and
    // TMostyDbKopiaError carries what to show.
    virtual QString EksportMostyDb() = 0;
    virtual QString ImportMostyDb() = 0;
    // The number of entries, counted by the database without reading them.
    virtual int Count() = 0;
};
