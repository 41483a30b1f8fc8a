/*
 * Runs one HTTP exchange through a per-thread libcurl handle. HttpPerform sets the options and
 * points every callback at one Exchange record on its stack, which holds the request, the response
 * being filled and the counters the callbacks share. onHeader parses status lines and headers,
 * onWrite sends body bytes to memory or the sink within their bounds, onRead feeds the upload, and
 * onProgress applies the stall and average-rate limits and polls the caller. When curl stops, the
 * flags the callbacks set decide the Polish message, taking precedence over curl's own result
 * code.
 */
#include "HttpClient.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <curl/curl.h>
#include <cstring>
#include <deque>
#include <memory>

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureGlobal()
{
    // A function-local static is built once, on the first call, even when threads race, so each
    // entry point calls this before creating a handle.
    static CurlGlobal g;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Reuse one handle per thread: keeps connections alive between requests to the same service.
CURL* threadHandle()
{
    // A libcurl handle must not be shared between threads, so each thread keeps its own, freed
    // when the thread ends. Resetting clears the previous request's options but keeps its
    // connections. If creation fails, null is returned and the next call tries again.
    thread_local std::unique_ptr<CURL, CurlDeleter> handle;
    if (!handle)
        handle.reset(curl_easy_init());
    else
        curl_easy_reset(handle.get());
    return handle.get();
}

// Headers beyond this are no service's answer; they would only fill memory.
constexpr qint64 kHeaderLimit = 256 * 1024;

// Every callback receives a pointer to this record; it lives only for one HttpPerform call.
struct Exchange {
    const THttpRequest* req;
    THttpResponse* resp;
    const char* upData;
    qint64 upSize;
    qint64 upPos = 0;
    qint64 received = 0;
    // -1 until a Content-Length header is seen; each new status line resets it.
    qint64 total = -1;
    qint64 headerBytes = 0;
    bool sinkFailed = false;
    bool tooLarge = false;     // a successful body past its bound
    bool errorBodyCut = false; // an error reply's body past HttpErrorBodyLimit: the status stands
    bool cancelled = false;    // the caller's progress callback said stop
    // Progress: bytes moved either way, and when the last HttpProgressBytes of them were.
    qint64 stallMs = 0;
    qint64 moved = 0;
    qint64 markBytes = 0;
    qint64 markMs = 0;
    bool stalled = false;
    // The average-rate guard: (time, bytes moved) samples reaching one window back.
    std::deque<std::pair<qint64, qint64>> samples;
    bool tooSlow = false;
    qint64 lastProgressMs = 0;
    QElapsedTimer clock{};

    bool success() const { return resp->status >= 200 && resp->status < 300; }
    // Moves the stall mark in steps of HttpProgressBytes, counting headers, body and upload alike:
    // after 500 bytes the mark stays put, and after a further 600 (1100 in all) it moves to 1100
    // at the current time.
    void count(qint64 n)
    {
        moved += n;
        if (moved - markBytes >= HttpProgressBytes) {
            markBytes = moved;
            markMs = clock.elapsed();
        }
    }
};

// Copies as much of the caller's memory as curl's buffer holds; returning 0 tells curl the upload
// is complete.
size_t onRead(char* buf, size_t size, size_t n, void* user)
{
    auto* ex = static_cast<Exchange*>(user);
    const qint64 left = ex->upSize - ex->upPos;
    const qint64 k = qMin<qint64>(left, static_cast<qint64>(size * n));
    if (k > 0) {
        std::memcpy(buf, ex->upData + ex->upPos, static_cast<size_t>(k));
        ex->upPos += k;
        ex->count(k);
    }
    return static_cast<size_t>(k);
}

// Returning fewer bytes than curl offered aborts the transfer with a write error, so each refusal
// first sets a flag that HttpPerform uses to choose the message.
size_t onWrite(char* data, size_t size, size_t n, void* user)
{
    auto* ex = static_cast<Exchange*>(user);
    const size_t len = size * n;
    ex->count(static_cast<qint64>(len));
    if (!ex->success()) {
        // An error reply is read for its reason only; one that goes on is cut, its status kept.
        const qint64 room = HttpErrorBodyLimit - ex->resp->body.size();
        if (static_cast<qint64>(len) > room) {
            ex->resp->body.append(data, static_cast<qsizetype>(qMax<qint64>(room, 0)));
            ex->errorBodyCut = true;
            return 0;
        }
        ex->resp->body.append(data, static_cast<qsizetype>(len));
        return len;
    }
    const qint64 limit = ex->req->sink ? ex->req->maxSinkBytes : ex->req->maxBodyBytes;
    // A Content-Length already above the bound refuses the very first chunk, before anything
    // reaches the sink; otherwise the running count is checked chunk by chunk.
    if (limit > 0 && (ex->received + static_cast<qint64>(len) > limit || ex->total > limit)) {
        ex->tooLarge = true;
        return 0;
    }
    if (ex->req->sink) {
        if (ex->req->sink->write(data, static_cast<qint64>(len)) != static_cast<qint64>(len)) {
            ex->sinkFailed = true;
            return 0;
        }
    } else {
        ex->resp->body.append(data, static_cast<qsizetype>(len));
    }
    ex->received += static_cast<qint64>(len);
    if (ex->req->progress) {
        // Recording the time here keeps onProgress from calling the caller again within 500 ms
        // while the body flows.
        ex->lastProgressMs = ex->clock.elapsed();
        if (!ex->req->progress(ex->received, ex->total)) {
            ex->cancelled = true;
            return 0;
        }
    }
    return len;
}

// True when the bytes moved over the last full window fall below the least average rate.
bool belowRate(Exchange* ex, qint64 now)
{
    const qint64 rate = ex->req->minRateBytesPerSecond;
    const qint64 window = ex->req->minRateWindowMs;
    if (rate <= 0 || window <= 0)
        return false;
    if (ex->samples.empty() || now - ex->samples.back().first >= 100)
        ex->samples.emplace_back(now, ex->moved);
    // Keep one sample at or before the window's start, none older.
    while (ex->samples.size() > 1 && ex->samples[1].first <= now - window)
        ex->samples.pop_front();
    const auto& [since, movedThen] = ex->samples.front();
    // No verdict until the oldest sample is a full window old, so the first window of a transfer
    // is never judged.
    if (now - since < window)
        return false;
    return (ex->moved - movedThen) * 1000 < rate * (now - since);
}

// Called by libcurl while it waits as well as while data moves (at least about once a second).
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes curl abort the transfer. The stall check runs first, then the rate
    // check, then the caller. markMs starts at 0, so a peer that never sends anything stalls as
    // well.
    auto* ex = static_cast<Exchange*>(user);
    const qint64 now = ex->clock.elapsed();
    if (ex->stallMs > 0 && now - ex->markMs >= ex->stallMs) {
        ex->stalled = true;
        return 1;
    }
    if (belowRate(ex, now)) {
        ex->tooSlow = true;
        return 1;
    }
    // Ask the caller whether to go on even when no body moves; not on every call while it does.
    if (ex->req->progress && now - ex->lastProgressMs >= 500) {
        ex->lastProgressMs = now;
        // While the upload is unfinished, the caller sees upload position and size; after that it
        // sees the download counts.
        const bool sending = ex->upSize > 0 && ex->upPos < ex->upSize;
        if (!(sending ? ex->req->progress(ex->upPos, ex->upSize) : ex->req->progress(ex->received, ex->total))) {
            ex->cancelled = true;
            return 1;
        }
    }
    return 0;
}

// curl calls this once per header line of every response, redirects included. headerBytes is never
// reset, so the cap applies to all of them together.
size_t onHeader(char* data, size_t size, size_t n, void* user)
{
    auto* ex = static_cast<Exchange*>(user);
    const size_t len = size * n;
    ex->count(static_cast<qint64>(len));
    ex->headerBytes += static_cast<qint64>(len);
    if (ex->headerBytes > kHeaderLimit) {
        ex->tooLarge = true;
        return 0;
    }
    QByteArray line(data, static_cast<qsizetype>(len));
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response (after 100 Continue or a redirect): start over.
        ex->resp->headers.clear();
        ex->resp->body.clear();
        // "HTTP/1.1 404 Not Found" gives status 404 and reason "Not Found"; "HTTP/2 200" has no
        // second space, so the reason stays empty.
        const QList<QByteArray> parts = line.split(' ');
        ex->resp->status = parts.size() > 1 ? parts[1].toInt() : 0;
        const int sp = line.indexOf(' ', line.indexOf(' ') + 1);
        ex->resp->reason = sp > 0 ? line.mid(sp + 1) : QByteArray();
        ex->total = -1;
    } else {
        const int colon = line.indexOf(':');
        // A colon at position 0 or no colon at all (such as the blank line ending the headers)
        // stores nothing.
        if (colon > 0) {
            QByteArray name = line.left(colon).trimmed().toLower();
            QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                ex->total = value.toLongLong();
            ex->resp->headers.append({name, value});
        }
    }
    return len;
}

}  // namespace

// Returns the first match, or an empty array, which looks the same as a header present with an
// empty value.
QByteArray THttpResponse::header(const QByteArray& lowerName) const
{
    for (const auto& h : headers)
        if (h.first == lowerName)
            return h.second;
    return {};
}

THttpResponse HttpPerform(const THttpRequest& req)
{
    ensureGlobal();
    THttpResponse resp;
    CURL* c = threadHandle();
    if (!c) {
        resp.transportError = QStringLiteral("Nie można utworzyć połączenia sieciowego.");
        return resp;
    }

    // bodyData, when set, takes precedence over body, and neither is copied.
    Exchange ex{&req, &resp, req.bodyData ? req.bodyData : req.body.constData(),
                req.bodyData ? req.bodySize : req.body.size()};

    curl_slist* raw = nullptr;
    for (const auto& h : req.headers) {
        const QByteArray line = h.first + ": " + h.second;
        raw = curl_slist_append(raw, line.constData());
    }
    // libcurl would add these on its own and change what was signed.
    raw = curl_slist_append(raw, "Expect:");
    // The list must stay alive until curl_easy_perform returns; the unique_ptr frees it on every
    // return path.
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw);

    const QByteArray url = req.url;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // The path is sent exactly as given, without libcurl collapsing "/../" or "/./" segments.
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Loopback (the emulator, local test peers) never goes through a proxy from the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    if (req.timeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, req.timeoutMs);
    // libcurl's own low-speed guard averages over seconds and is satisfied by a byte a second;
    // the progress callback below asks for real progress within the limit instead.
    ex.stallMs = req.stallTimeoutMs > 0 ? req.stallTimeoutMs : req.lowSpeedSeconds * 1000L;
    ex.clock.start();
    // Sample (0, 0) lets belowRate measure its first window from the start of the transfer.
    ex.samples.emplace_back(0, 0);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ex);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &ex);

    // sendBody makes even an empty body go out as an upload, with a Content-Length of 0.
    const bool hasBody = req.sendBody || ex.upSize > 0;
    if (req.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (hasBody) {
        // libcurl's upload mode sends PUT by default, so any other method is named explicitly
        // below.
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(c, CURLOPT_READDATA, &ex);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(ex.upSize));
        // Large bodies (photos, documents) go in larger pieces: fewer calls, fuller packets.
        if (ex.upSize > 1024 * 1024)
            curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 1024L * 1024L);
        if (req.method != "PUT")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.constData());
    } else if (req.method != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.constData());
    }

    const CURLcode rc = curl_easy_perform(c);
    // Checked before the general failure path: a cut error body still returns its status with
    // transportOk set.
    if (rc != CURLE_OK && ex.errorBodyCut && resp.status != 0) {
        // The status line of a refusal is the answer; its endless body is not needed.
        resp.transportOk = true;
        return resp;
    }
    if (rc != CURLE_OK) {
        resp.transportOk = false;
        resp.body.clear();
        if (ex.sinkFailed) {
            // The writer's reason ("brak miejsca na dysku") is what the user can act on.
            const QString why = req.sink ? req.sink->errorString() : QString();
            // "Unknown error" is QIODevice's default text when a writer gives no reason, so it is
            // not shown.
            resp.transportError = why.isEmpty() || why == QLatin1String("Unknown error")
                                      ? QStringLiteral("Błąd zapisu pobieranych danych.")
                                      : QStringLiteral("Błąd zapisu pobieranych danych: %1.").arg(why);
        } else if (ex.tooLarge) {
            // Example: 64 MiB (67108864) is at least 1<<20 and shows as "64 MiB"; a limit of 500
            // shifts to 0 and is shown as "1 KiB".
            const qint64 limit = req.sink ? req.maxSinkBytes : req.maxBodyBytes;
            resp.transportError =
                QStringLiteral("Odpowiedź serwera jest większa, niż program może przyjąć (ponad %1).")
                    .arg(limit >= (1 << 20) ? QStringLiteral("%1 MiB").arg(limit >> 20)
                                            : QStringLiteral("%1 KiB").arg(qMax<qint64>(1, limit >> 10)));
        } else if (ex.stalled) {
            resp.timedOut = true;
            resp.transportError =
                QStringLiteral("Serwer przestał przesyłać dane: przez %1 s nie nadeszło nic więcej, więc przerwano "
                               "połączenie.")
                    .arg(QString::number(ex.stallMs / 1000.0, 'g', 3));
        } else if (ex.tooSlow) {
            resp.timedOut = true;
            resp.transportError =
                QStringLiteral("Serwer przesyła dane zbyt wolno: przez %1 s nadchodziło średnio mniej niż %2 B/s, więc "
                               "przerwano połączenie.")
                    .arg(QString::number(req.minRateWindowMs / 1000.0, 'g', 3))
                    .arg(req.minRateBytesPerSecond);
        } else if (ex.cancelled) {
            resp.transportError = QStringLiteral("Przerwano pobieranie.");
        } else {
            // Only curl's own time limits count as a time-out here; the stall and rate cases were
            // handled above.
            resp.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            resp.transportError = TransportErrorText(rc, QString::fromUtf8(curl_easy_strerror(rc)));
        }
        return resp;
    }
    // curl succeeded but no status line was parsed, so the response counts as failed.
    resp.transportOk = resp.status != 0;
    if (!resp.transportOk)
        resp.transportError = QStringLiteral("Brak odpowiedzi serwera.");
    return resp;
}

// Groups curl codes into fixed sentences; curl's reason goes in parentheses, and the sentence
// always ends with a full stop.
QString TransportErrorText(int curlCode, const QString& reason)
{
    QString text;
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Brak połączenia z serwerem: serwer nie przyjmuje połączeń albo jest niedostępny");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = QStringLiteral("Serwer nie odpowiedział w wyznaczonym czasie");
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        text = QStringLiteral("Nie znaleziono serwera o podanej nazwie (sprawdź połączenie z Internetem)");
        break;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        text = QStringLiteral("Serwer odrzucił logowanie (nazwa użytkownika lub hasło)");
        break;
    case CURLE_USE_SSL_FAILED:
        text = QStringLiteral("Serwer nie zapewnia szyfrowanego połączenia, więc hasło nie zostało wysłane");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        text = QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia z serwerem (TLS)");
        break;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("Połączenie z serwerem zostało przerwane");
        break;
    default:
        text = QStringLiteral("Błąd połączenia sieciowego");
        break;
    }
    return reason.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(" (") + reason + QStringLiteral(").");
}

// Each byte outside the kept set becomes %XX in upper-case hex: "ą" is UTF-8 C4 85, so it becomes
// "%C4%85", and a space becomes "%20". Reserving three times the input size covers the worst case.
QByteArray PercentEncode(const QString& text, const QByteArray& keep)
{
    static const QByteArray unreserved = "-_.!~*'()";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            unreserved.contains(ch) || keep.contains(ch)) {
            out.append(ch);
        } else {
            out.append('%');
            out.append(hex[b >> 4]);
            out.append(hex[b & 15]);
        }
    }
    return out;
}

bool TcpProbe(const QString& host, int port, long timeoutMs)
{
    ensureGlobal();
    // A fresh handle, not the thread's shared one, so the probe does not reset options on a handle
    // HttpPerform is reusing.
    std::unique_ptr<CURL, CurlDeleter> c(curl_easy_init());
    if (!c)
        return false;
    const QByteArray url = "http://" + host.toUtf8() + ':' + QByteArray::number(port) + '/';
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    // The connection is opened and then dropped: no request is sent, and the http scheme only
    // gives curl a URL to parse. Proxies are skipped for every host, so the check is against the
    // host itself.
    curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
    return curl_easy_perform(c.get()) == CURLE_OK;
}
