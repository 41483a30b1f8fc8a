// Downloads of public files (container blobs read anonymously, the installer from the update
// server) straight into a local file. The body streams into a temporary file beside the target,
// which replaces the target only when the whole body arrived with a success status: an error
// page is never saved as the file, and a failed transfer leaves the earlier file as it was.
#pragma once

#include <QString>
#include <functional>

struct TPobranie {
    bool Ok = false;
    int Status = 0;        // HTTP status; 0 when no reply came
    qint64 Bajty = 0;      // bytes written on success
    QString Komunikat;     // Polish reason when !Ok
};

// progress(bytes so far, total or -1) is called from the calling thread as blocks arrive;
// returning false cancels the transfer.
TPobranie PobierzDoPliku(const QString& url, const QString& target,
                         const std::function<bool(qint64, qint64)>& progress = {},
                         long connectTimeoutMs = 10000);
