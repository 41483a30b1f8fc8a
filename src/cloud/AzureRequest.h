// Turns one Blob-service operation into a signed HTTP request for an account's endpoint.
#pragma once

#include "AzureSigning.h"
#include "Config.h"
#include "HttpClient.h"

#include <QDateTime>

struct TAzureCall {
    QByteArray Method = "GET";
    QByteArray Path;      // below the account, already encoded: "", "/container" or "/container/blob"
    TQueryList Query;     // plain values; encoded into the address and signed decoded
    THeaderList Headers;  // operation headers (x-ms-blob-type, x-ms-copy-source...)
};

// Service version every request speaks.
inline constexpr char AzureBlobApiVersion[] = "2021-08-06";

// Base address of the blob endpoint, scheme in lower case, no trailing "/".
QByteArray AzureBlobBase(const TStorageConnection& conn);

// Builds the signed request: address, x-ms-date (from `now`), x-ms-version, Authorization.
// `timeoutSeconds` > 0 adds the service's "timeout" parameter. Throws TAppError on a bad key.
THttpRequest AzureBuildRequest(const TStorageConnection& conn, int timeoutSeconds, const TAzureCall& call,
                               const QDateTime& now);
