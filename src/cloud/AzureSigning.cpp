/*
 * Builds the parts of Shared Key authorisation for Blob requests: the date header, encoded path
 * and query values, the string-to-sign, its signature and the decoded account key. The
 * string-to-sign is the method, a fixed list of standard header values, the sorted x-ms- headers,
 * then "/account" plus path and the sorted query pairs. AzureSignature signs it with the key from
 * AzureDecodeKey; no function keeps state.
 */
#include "AzureSigning.h"

#include "HttpClient.h"
#include "PlatformError.h"

#include <QMessageAuthenticationCode>
#include <algorithm>

QByteArray AzureHttpDate(const QDateTime& moment)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Built by hand: QDateTime/QLocale formatting would follow the user's (Polish) locale.
    const QDateTime utc = moment.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    char buf[40];
    // dayOfWeek runs 1 (Monday) to 7 (Sunday) and month 1 to 12, so both subtract one to index the
    // tables; a Sunday gives 7, hence "Sun".
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[d.dayOfWeek() - 1], d.day(),
                  months[d.month() - 1], d.year(), t.hour(), t.minute(), t.second());
    return QByteArray(buf);
}

QByteArray AzureEncodePath(const QString& blobName)
{
    return PercentEncode(blobName, "/");
}

QByteArray AzureEncodeQueryValue(const QString& value)
{
    return PercentEncode(value);
}

namespace {

QByteArray headerValue(const THeaderList& headers, const QByteArray& lowerName)
{
    // Names are compared lower-cased and the first match wins; an absent header yields an empty
    // value, signed as an empty line.
    for (const auto& h : headers)
        if (h.first.toLower() == lowerName)
            return h.second;
    return {};
}

}  // namespace

QByteArray AzureBlobStringToSign(const QByteArray& method, const THeaderList& headers, const QString& account,
                                 const QByteArray& path, const TQueryList& query)
{
    QByteArray s = method;
    s += '\n';
    // Each name adds exactly one line, even when empty, so the service sees the same fixed
    // positions.
    static const QByteArray standard[] = {"content-encoding", "content-language", "content-length",
                                          "content-md5",      "content-type",     "date",
                                          "if-modified-since", "if-match",        "if-none-match",
                                          "if-unmodified-since", "range"};
    for (const QByteArray& name : standard) {
        QByteArray v = headerValue(headers, name);
        // A zero length is signed as an empty field (the service rejects "0").
        if (name == "content-length" && v == "0")
            v.clear();
        s += v;
        s += '\n';
    }

    QList<QPair<QByteArray, QByteArray>> ms;
    for (const auto& h : headers) {
        const QByteArray name = h.first.toLower();
        // Values are trimmed and names lower-cased before sorting, so "X-MS-Date" sorts and is
        // signed as "x-ms-date".
        if (name.startsWith("x-ms-"))
            ms.append({name, h.second.trimmed()});
    }
    std::sort(ms.begin(), ms.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& h : ms)
        s += h.first + ':' + h.second + '\n';

    // For example, account "acct" and path "/c/b" give "/acct/c/b".
    s += '/' + account.toUtf8() + path;

    QList<QPair<QByteArray, QByteArray>> q;
    for (const auto& p : query)
        q.append({p.first.toLower(), p.second.toUtf8()});
    std::sort(q.begin(), q.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& p : q)
        s += '\n' + p.first + ':' + p.second;
    return s;
}

QByteArray AzureSignature(const QByteArray& key, const QByteArray& stringToSign)
{
    return QMessageAuthenticationCode::hash(stringToSign, key, QCryptographicHash::Sha256).toBase64();
}

QByteArray AzureDecodeKey(const QString& accountKeyBase64)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(accountKeyBase64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Both a decoding error and an empty result throw.
    if (!decoded || decoded.decoded.isEmpty())
        throw TAppError(QStringLiteral("Klucz konta magazynu Azure jest pusty lub nieprawidłowy."));
    return decoded.decoded;
}
