// Shared Key authorisation for the Blob service, kept free of any I/O so the exact text
// that gets signed can be checked against known answers.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

using THeaderList = QList<QPair<QByteArray, QByteArray>>;
using TQueryList = QList<QPair<QByteArray, QString>>;  // names and plain (not encoded) values

// RFC 1123 date with English names whatever the locale ("Mon, 01 Jan 2024 00:00:00 GMT").
QByteArray AzureHttpDate(const QDateTime& moment);

// Blob-name path: UTF-8 bytes percent-encoded, "/" kept, space as %20.
QByteArray AzureEncodePath(const QString& blobName);

// Query value as it goes into the address (everything but unreserved characters encoded).
QByteArray AzureEncodeQueryValue(const QString& value);

// The string-to-sign of a Blob-service request.
//   headers: the request headers as sent (any case); the standard ones are looked up by name
//   account: the storage account name
//   path:    the request path exactly as sent (percent-encoded, starting with "/")
//   query:   the query parameters with their plain values
QByteArray AzureBlobStringToSign(const QByteArray& method, const THeaderList& headers, const QString& account,
                                 const QByteArray& path, const TQueryList& query);

// Base64(HMAC-SHA256(key, stringToSign)); `key` is the decoded account key.
QByteArray AzureSignature(const QByteArray& key, const QByteArray& stringToSign);

// Decodes the account key; throws TAppError when it is not Base64 or is empty.
QByteArray AzureDecodeKey(const QString& accountKeyBase64);
