#include "HttpClient.h"

#include <QIODevice>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureGlobal()
{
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
    thread_local std::unique_ptr<CURL, CurlDeleter> handle;
    if (!handle)
        handle.reset(curl_easy_init());
    else
        curl_easy_reset(handle.get());
    return handle.get();
}

struct Exchange {
    const THttpRequest* req;
    THttpResponse* resp;
    const char* upData;
    qint64 upSize;
    qint64 upPos = 0;
    qint64 received = 0;
    qint64 total = -1;
    bool sinkFailed = false;
};

size_t onRead(char* buf, size_t size, size_t n, void* user)
{
    auto* ex = static_cast<Exchange*>(user);
    const qint64 left = ex->upSize - ex->upPos;
    const qint64 k = qMin<qint64>(left, static_cast<qint64>(size * n));
    if (k > 0) {
        std::memcpy(buf, ex->upData + ex->upPos, static_cast<size_t>(k));
        ex->upPos += k;
    }
    return static_cast<size_t>(k);
}

size_t onWrite(char* data, size_t size, size_t n, void* user)
{
    auto* ex = static_cast<Exchange*>(user);
    const size_t len = size * n;
    if (ex->req->sink && ex->resp->status >= 200 && ex->resp->status < 300) {
        if (ex->req->sink->write(data, static_cast<qint64>(len)) != static_cast<qint64>(len)) {
            ex->sinkFailed = true;
            return 0;
        }
    } else {
        ex->resp->body.append(data, static_cast<qsizetype>(len));
    }
    ex->received += static_cast<qint64>(len);
    if (ex->req->progress && ex->resp->status >= 200 && ex->resp->status < 300)
        if (!ex->req->progress(ex->received, ex->total))
            return 0;
    return len;
}

size_t onHeader(char* data, size_t size, size_t n, void* user)
{
    auto* ex = static_cast<Exchange*>(user);
    const size_t len = size * n;
    QByteArray line(data, static_cast<qsizetype>(len));
    line = line.trimmed();
    if (line.startsWith("HTTP/")) {
        // A new response (after 100 Continue or a redirect): start over.
        ex->resp->headers.clear();
        const QList<QByteArray> parts = line.split(' ');
        ex->resp->status = parts.size() > 1 ? parts[1].toInt() : 0;
        const int sp = line.indexOf(' ', line.indexOf(' ') + 1);
        ex->resp->reason = sp > 0 ? line.mid(sp + 1) : QByteArray();
        ex->total = -1;
    } else {
        const int colon = line.indexOf(':');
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

    Exchange ex{&req, &resp, req.bodyData ? req.bodyData : req.body.constData(),
                req.bodyData ? req.bodySize : req.body.size()};

    curl_slist* raw = nullptr;
    for (const auto& h : req.headers) {
        const QByteArray line = h.first + ": " + h.second;
        raw = curl_slist_append(raw, line.constData());
    }
    // libcurl would add these on its own and change what was signed.
    raw = curl_slist_append(raw, "Expect:");
    std::unique_ptr<curl_slist, SlistDeleter> headers(raw);

    const QByteArray url = req.url;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Loopback (the emulator, local test peers) never goes through a proxy from the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    if (req.timeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, req.timeoutMs);
    if (req.lowSpeedSeconds > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, req.lowSpeedSeconds);
    }
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &ex);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &ex);

    const bool hasBody = req.sendBody || ex.upSize > 0;
    if (req.method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else if (hasBody) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
        curl_easy_setopt(c, CURLOPT_READDATA, &ex);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(ex.upSize));
        if (req.method != "PUT")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.constData());
    } else if (req.method != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.constData());
    }

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        resp.transportOk = false;
        if (ex.sinkFailed)
            resp.transportError = QStringLiteral("Błąd zapisu pobieranych danych.");
        else if (rc == CURLE_WRITE_ERROR)
            resp.transportError = QStringLiteral("Przerwano pobieranie.");
        else
            resp.transportError = QString::fromUtf8(curl_easy_strerror(rc));
        return resp;
    }
    resp.transportOk = resp.status != 0;
    if (!resp.transportOk)
        resp.transportError = QStringLiteral("Brak odpowiedzi serwera.");
    return resp;
}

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
    std::unique_ptr<CURL, CurlDeleter> c(curl_easy_init());
    if (!c)
        return false;
    const QByteArray url = "http://" + host.toUtf8() + ':' + QByteArray::number(port) + '/';
    curl_easy_setopt(c.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(c.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c.get(), CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT_MS, timeoutMs);
    return curl_easy_perform(c.get()) == CURLE_OK;
}
