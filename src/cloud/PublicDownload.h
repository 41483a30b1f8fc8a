// Downloads of public files (container blobs read anonymously, the installer from the update
// server) straight into a local file. The body streams into a temporary file beside the target,
// which replaces the target only when the whole body arrived with a success status and passed
// its kind's check: an error page is never saved as the file, and a failed transfer leaves the
// earlier file as it was.
#pragma once

#include <QString>
#include <functional>

// The most each kind of public download may bring; a body past it ends the transfer. The large
// kinds can be set when building (AZRM_DOWNLOAD_LIMIT_MIB).
#ifndef AZRM_DOWNLOAD_LIMIT_MIB
#define AZRM_DOWNLOAD_LIMIT_MIB 512
#endif
inline constexpr qint64 LimitPlikuWersji = 4 * 1024;
inline constexpr qint64 LimitPobrania = qint64(AZRM_DOWNLOAD_LIMIT_MIB) * 1024 * 1024;

struct TPobranie {
    bool Ok = false;
    int Status = 0;        // HTTP status; 0 when no reply came
    qint64 Bajty = 0;      // bytes written on success
    QString Komunikat;     // Polish reason when !Ok
};

struct TOpcjePobrania {
    qint64 MaksBajtow = LimitPobrania;
    long ConnectTimeoutMs = 10000;
    // Looks at the whole body (the temporary file) before it replaces the target: an empty
    // string accepts it, else the Polish reason it is not what was asked for.
    std::function<QString(const QString& sciezkaTymczasowa)> Sprawdz;
};

// progress(bytes so far, total or -1) is called from the calling thread as blocks arrive and
// about once a second while none do; returning false cancels the transfer.
TPobranie PobierzDoPliku(const QString& url, const QString& target,
                         const std::function<bool(qint64, qint64)>& progress = {}, const TOpcjePobrania& opcje = {});

// The options of the version file: a few KiB whose first line must be a version number.
TOpcjePobrania OpcjePlikuWersji();
// The options of the installer from `url`: it must start as a Windows program does ("MZ") and,
// where the server publishes `url` + ".sha256", match that digest.
TOpcjePobrania OpcjeInstalatora(const QString& url);

// The version number in the first line of a version file's bytes ("1.88", "v.2.0.1"), without a
// "v."; empty when that line is no version number.
QString NumerWersji(const QByteArray& bytes);
