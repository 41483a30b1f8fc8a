#include "AzureRequest.h"

QByteArray AzureBlobBase(const TStorageConnection& conn)
{
    QByteArray base = conn.blobBase().toUtf8();
    // The protocol text may be "HTTPS" (as the client mirrors it); the scheme is sent in lower case.
    const int sep = base.indexOf("://");
    if (sep > 0)
        base = base.left(sep).toLower() + base.mid(sep);
    return base;
}

THttpRequest AzureBuildRequest(const TStorageConnection& conn, int timeoutSeconds, const TAzureCall& call,
                               const QDateTime& now)
{
    const QByteArray key = AzureDecodeKey(conn.AccountKey);
    const QByteArray base = AzureBlobBase(conn);

    // Path-style endpoints (the emulator) carry the account in their own path; it is signed too.
    QByteArray basePath;
    const int sep = base.indexOf("://");
    const int slash = base.indexOf('/', sep < 0 ? 0 : sep + 3);
    if (slash >= 0)
        basePath = base.mid(slash);
    QByteArray urlPath = call.Path;
    QByteArray path = basePath + call.Path;
    if (path.isEmpty()) {  // account-level request on a host-style endpoint
        urlPath = "/";
        path = "/";
    }

    TQueryList query = call.Query;
    if (timeoutSeconds > 0)
        query.append({"timeout", QString::number(timeoutSeconds)});

    THttpRequest req;
    req.method = call.Method;
    req.url = base + urlPath;
    for (int i = 0; i < query.size(); ++i)
        req.url += (i == 0 ? '?' : '&') + query[i].first + '=' + AzureEncodeQueryValue(query[i].second);

    req.headers = call.Headers;
    req.headers.append({QByteArray("x-ms-date"), AzureHttpDate(now)});
    req.headers.append({QByteArray("x-ms-version"), QByteArray(AzureBlobApiVersion)});

    const QByteArray sts = AzureBlobStringToSign(req.method, req.headers, conn.AccountName, path, query);
    req.headers.append({QByteArray("Authorization"), "SharedKey " + conn.AccountName.toUtf8() + ':' + AzureSignature(key, sts)});
    return req;
}
