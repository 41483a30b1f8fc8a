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
    // The longest time without progress, in seconds: a transfer that moves fewer than
    // HttpProgressBytes in that time ends, so neither a dead peer nor a drip keeps it going.
    long lowSpeedSeconds = 60;
    long stallTimeoutMs = 0;     // the same limit in milliseconds; wins over lowSpeedSeconds when set
    // The least average rate over any `minRateWindowMs` of the exchange (0 = none): a drip of a
    // few bytes a second passes the stall limit above but would take days for a photo.
    qint64 minRateBytesPerSecond = 0;
    long minRateWindowMs = 30000;
    // The most a successful body may hold in memory (THttpResponse::body), and the most that
    // may go to `sink` (0 = bounded by the sink itself, e.g. a file). A body past its bound
    // ends the request with an error. Error replies are never held beyond HttpErrorBodyLimit.
    qint64 maxBodyBytes = 64LL * 1024 * 1024;
    qint64 maxSinkBytes = 0;
    // Called while the body moves: (bytes so far, total or -1), for the response body, or for the
    // request body while one is sent. Also called about once a second while nothing moves, so a
    // caller that returns false ends even a silent transfer within about a second.
    std::function<bool(qint64, qint64)> progress;
};

// What counts as progress within the time limit, and how much of an error reply is kept.
inline constexpr qint64 HttpProgressBytes = 1024;
inline constexpr qint64 HttpErrorBodyLimit = 64 * 1024;

struct THttpResponse {
    bool transportOk = false;  // a status line was received and the body was read whole
    QString transportError;    // a Polish sentence with the technical reason in parentheses
    bool timedOut = false;     // ended by a time limit (no connection in time, no progress)
    int status = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased
    QByteArray body;

    QByteArray header(const QByteArray& lowerName) const;
};

THttpResponse HttpPerform(const THttpRequest& req);

// The Polish sentence for a libcurl result code, with curl's own reason in parentheses:
// no connection, time-out, unknown server name, refused login, TLS failure, refused address...
QString TransportErrorText(int curlCode, const QString& reason);

// Percent-encodes UTF-8 bytes, keeping unreserved characters A-Z a-z 0-9 - _ . ! ~ * ' ( )
// and every character in `keep`.
QByteArray PercentEncode(const QString& text, const QByteArray& keep = {});

// Opens a TCP connection to host:port and closes it; true when it was accepted in time.
bool TcpProbe(const QString& host, int port, long timeoutMs);
