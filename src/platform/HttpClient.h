// One HTTP exchange over libcurl. Used by the table and blob clients, public downloads
// and the update check. Bodies can come from memory without a copy and go to a device,
// so large blobs stream instead of being buffered twice.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QIODevice;

struct THttpRequest {
    QByteArray method = "GET";
    QByteArray url;  // already percent-encoded
    QList<QPair<QByteArray, QByteArray>> headers;
    // Request body: either `body` or, when set, `bodyData`/`bodySize` (not copied, must outlive the call).
    QByteArray body;
    const char* bodyData = nullptr;
    qint64 bodySize = 0;
    bool sendBody = false;  // send a body (with Content-Length) even when it is empty
    // Response body goes to `sink` when set, else into THttpResponse::body.
    QIODevice* sink = nullptr;
    long connectTimeoutMs = 10000;
    long timeoutMs = 0;          // whole transfer; 0 = no limit (large blobs)
    long lowSpeedSeconds = 60;   // abort when under 1 byte/s for this long (a dead peer)
    // Called while the response body arrives: (bytes so far, total or -1). Returning false aborts.
    std::function<bool(qint64, qint64)> progress;
};

struct THttpResponse {
    bool transportOk = false;  // a status line was received
    QString transportError;    // curl's message when !transportOk
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased
    QByteArray body;

    QByteArray header(const QByteArray& lowerName) const;
};

THttpResponse HttpPerform(const THttpRequest& req);

// Percent-encodes UTF-8 bytes, keeping unreserved characters A-Z a-z 0-9 - _ . ! ~ * ' ( )
// and every character in `keep`.
QByteArray PercentEncode(const QString& text, const QByteArray& keep = {});

// Opens a TCP connection to host:port and closes it; true when it was accepted in time.
bool TcpProbe(const QString& host, int port, long timeoutMs);
